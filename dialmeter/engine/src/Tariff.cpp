/*
 * Builds the price table for calls from the settings and finds the rate that applies to a call.
 * Fee entries are grouped by day category into time bands, holiday texts become sorted day numbers
 * and special weekdays become bit masks. A lookup first classifies the date, then picks a band by
 * the start time. Two front ends share this: one works on a fixed tariff and remembers its last
 * answer, the other rebuilds its tariff when the generation number of the settings has moved. The
 * first holds only a pointer, so its tariff must outlive it.
 */
#include "engine/Tariff.h"
#include "winglue/Text.h"

#include "engine/DayCategory.h"
#include "winglue/RuntimeError.h"

#include <algorithm>
#include <charconv>

namespace engine {

using settings::FeeEntry;
using settings::Money;
using settings::Settings;
using settings::throwAmountOverflow;
namespace keys = settings::keys;

namespace {

// Indexed by the value of DayKind, so the order has to follow the enum.
constexpr std::string_view kCategoryTexts[] = {"", "Default", "Sunday", "Holiday", "Special Day"};

// A field of one or two figures, at most `limit`.
std::optional<int> clockField(std::string_view field, int limit) {
    // "7" and "07" both give 7, "007" is too long, and "24" fails a limit of 23. Checking the
    // length first also keeps the value from overflowing.
    if (field.empty() || field.size() > 2)
        return std::nullopt;
    int value = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > limit)
        return std::nullopt;
    return value;
}

// One or two figures (day, month) or exactly four (year); nothing else.
std::optional<int> dateField(std::string_view text, size_t minFigures, size_t maxFigures) {
    // With at most four figures the value cannot pass 9999. Signs and inner blanks fail the digit
    // test below.
    if (text.size() < minFigures || text.size() > maxFigures)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A holiday entry read as a date: day, month and year (one or two, one or two, and four figures)
// separated twice by the same separator, which is "/", "." or "-" or the locale's own, blanks
// around the entry ignored. The list is then compared by date, so an entry written under one
// locale stays a holiday under every other.
std::optional<Date> holidayDate(std::string_view text, std::string_view localeSeparator) {
    text = winglue::trimBlanks(text);
    const std::string_view separators[] = {"/", ".", "-", localeSeparator};
    // For "17.8.2000" the "/" is not found, then "." splits at positions 2 and 4 into 17, 8 and
    // 2000. Mixed separators, as in "17.8/2000", match none of the splits.
    for (std::string_view separator : separators) {
        // An empty separator would be found at position 0 of every text.
        if (separator.empty())
            continue;
        const size_t first = text.find(separator);
        if (first == std::string_view::npos)
            continue;
        // The search resumes after the whole separator, since the locale's own may be longer than
        // one character.
        const size_t second = text.find(separator, first + separator.size());
        if (second == std::string_view::npos)
            continue;
        const auto day = dateField(text.substr(0, first), 1, 2);
        const auto month =
            dateField(text.substr(first + separator.size(), second - first - separator.size()), 1, 2);
        const auto year = dateField(text.substr(second + separator.size()), 4, 4);
        if (!day || !month || !year)
            continue;
        // A split that is no real date, such as 31/2/2000, moves on to the next separator and in
        // the end gives no date.
        if (auto date = logformat::validDate(*year, *month, *day))
            return date;
    }
    return std::nullopt;
}

// The lenient reading is used only for what the strict one refuses. Errors are left to build,
// which knows the entry the text came from.
Money feeCost(std::string_view text) {
    if (auto exact = Money::parse(text))
        return *exact;
    return Money::parseLenient(text);
}

} // namespace

std::string_view categoryText(DayKind kind) {
    return kCategoryTexts[size_t(kind)];
}

DayKind categoryFromText(std::string_view text) {
    // Starts at 1 so that an empty name falls through to None. The match is exact, case included.
    for (size_t i = 1; i < std::size(kCategoryTexts); ++i) {
        if (text == kCategoryTexts[i])
            return DayKind(i);
    }
    return DayKind::None;
}

std::optional<TimeOfDay> parseClockTime(std::string_view text) {
    text = winglue::trimBlanks(text);
    size_t first = text.find(':');
    if (first == std::string_view::npos)
        return std::nullopt;
    size_t second = text.find(':', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    // "7:5:09" reads as 07:05:09, while "07:05" was already refused for its missing second colon.
    // A third colon ends up in the seconds and fails there.
    auto hours = clockField(text.substr(0, first), 23);
    auto minutes = clockField(text.substr(first + 1, second - first - 1), 59);
    auto seconds = clockField(text.substr(second + 1), 59);
    if (!hours || !minutes || !seconds)
        return std::nullopt;
    return logformat::makeTime(*hours, *minutes, *seconds);
}

Tariff Tariff::build(const std::vector<FeeEntry>& entries, const std::vector<std::string>& holidays,
                     const std::vector<std::string>& specialDays, bool optHoliday0, bool optSpcDay0,
                     std::string_view dateSeparator) {
    Tariff tariff;
    int number = 0;
    for (const FeeEntry& entry : entries) {
        // Counted before the category test, so skipped entries use up a number too and band.entry
        // keeps matching the entry's settings section.
        ++number;
        DayKind kind = categoryFromText(entry.name);
        if (kind == DayKind::None)
            continue;
        // Set even if the times below turn out unreadable.
        tariff.m_present |= 1u << unsigned(kind);
        FeeBand band;
        auto from = parseClockTime(entry.tf);
        auto to = parseClockTime(entry.tt);
        // A band with unreadable times is still stored, so code walking the bands must test this
        // flag before using from and to.
        band.readable = from && to;
        if (band.readable) {
            band.from = *from;
            band.to = *to;
        }
        band.entry = number;
        try {
            band.cost = feeCost(entry.cost);
        } catch (const winglue::RuntimeError& error) {
            // Only an overflow is reported again with the section and key of the entry; other
            // errors pass through unchanged.
            if (error.number() != 6)
                throw;
            throwAmountOverflow({keys::feeSection(number), keys::FeeCost}, entry.cost);
        }
        tariff.m_bands[size_t(kind)].push_back(band);
    }
    tariff.m_optHoliday0 = optHoliday0;
    tariff.m_optSpcDay0 = optSpcDay0;

    // Parsed once here, so that the per-call test is a search among day numbers.
    for (const std::string& text : holidays) {
        // Texts that are no date are dropped without an error. Duplicates may stay, as the search
        // only asks whether a day is present.
        if (auto date = holidayDate(text, dateSeparator))
            tariff.m_holidayDays.push_back(int32_t(date->time_since_epoch().count()));
    }
    // The binary search in isHoliday needs ascending order.
    std::sort(tariff.m_holidayDays.begin(), tariff.m_holidayDays.end());

    // Names are looked for in both languages, with one mask each: index 0 for English, 1 for
    // Indonesian. Weekday n sets bit n, so bits 1 to 7 just fit the uint8_t.
    for (unsigned weekday = 1; weekday <= 7; ++weekday) {
        for (UiLanguage language : {UiLanguage::English, UiLanguage::Indonesian}) {
            std::string_view name = weekdayText(int(100 + weekday), language);
            if (std::find(specialDays.begin(), specialDays.end(), name) != specialDays.end())
                tariff.m_specialMask[language == UiLanguage::Indonesian ? 1 : 0] |= uint8_t(1u << weekday);
        }
    }
    return tariff;
}

Tariff Tariff::fromSettings(Settings& settings, std::string_view dateSeparator) {
    std::vector<FeeEntry> entries = settings.feeEntries();
    std::vector<std::string> holidays = settings.holidays();
    std::vector<std::string> specialDays = settings.specialDays();
    bool optHoliday0 = settings.flag(keys::optHoliday0);
    bool optSpcDay0 = settings.flag(keys::optSpcDay0);
    return build(entries, holidays, specialDays, optHoliday0, optSpcDay0, dateSeparator);
}

bool Tariff::isHoliday(Date date) const {
    return std::binary_search(m_holidayDays.begin(), m_holidayDays.end(),
                              int32_t(date.time_since_epoch().count()));
}

SnapshotRates::SnapshotRates(const Tariff& tariff, LocaleConventions locale)
    : m_tariff(&tariff), m_locale(std::move(locale)) {}

// Remembers one date, which spares the classification when calls in a row fall on the same day.
DayKind SnapshotRates::dayKind(Date date) {
    if (m_lastDate != date) {
        m_lastKind = classifyDay(*m_tariff, date, m_locale);
        m_lastDate = date;
    }
    return m_lastKind;
}

// Keeps the last rate with its day kind and the span of seconds in which it holds. This relies on
// the tariff staying unchanged while this object is in use.
Money SnapshotRates::rate(Date endDate, TimeOfDay startTime) {
    constexpr int64_t kLastSecond = 86399;
    const DayKind kind = dayKind(endDate);
    const int64_t t = startTime.count();
    // The remembered span lies within one day, so a time outside it is priced directly.
    if (t < 0 || t > kLastSecond)
        return engine::BandRate(*m_tariff, kind, startTime);
    if (!m_haveRate || kind != m_rateKind || t < m_rateFrom || t > m_rateTo) {
        m_rate = engine::BandRate(*m_tariff, kind, startTime);
        // Which bands contain a time changes only where one starts or where one has ended.
        m_rateFrom = 0;
        m_rateTo = kLastSecond;
        // Without a category there are no band edges to look at, and the span stays the whole day.
        if (kind != DayKind::None)
            for (const FeeBand& band : m_tariff->bands(kind)) {
                if (!band.readable)
                    continue;
                // `to` is inclusive, so a band has ended one second later, and 23:59:59 wraps
                // round to 0. With bands 00:00:00-07:59:59 and 08:00:00-23:59:59, the edges are 0
                // and 28800: a call at 09:00:00 (32400) gets the span 28800 to 86399, one at
                // 07:00:00 gets 0 to 28799.
                for (int64_t edge : {band.from.count(), (band.to.count() + 1) % (kLastSecond + 1)}) {
                    if (edge <= t)
                        m_rateFrom = std::max(m_rateFrom, edge);
                    else
                        m_rateTo = std::min(m_rateTo, edge - 1);
                }
            }
        m_rateKind = kind;
        m_haveRate = true;
    }
    return m_rate;
}

namespace {
// Gives the setting a rate comes from, such as "[2] Cost", or an empty string when no band
// applies. It looks the band up afresh, because the remembered rate does not record its band.
std::string bandSetting(const Tariff& tariff, Date endDate, TimeOfDay startTime,
                        const LocaleConventions& locale) {
    const FeeBand* band = RateBand(tariff, classifyDay(tariff, endDate, locale), startTime);
    return band ? "[" + std::to_string(band->entry) + "] Cost" : std::string();
}
} // namespace

std::string SnapshotRates::rateSetting(Date endDate, TimeOfDay startTime) {
    return bandSetting(*m_tariff, endDate, startTime, m_locale);
}

TariffCache::TariffCache(Settings& settings, LocaleConventions locale)
    : m_settings(&settings), m_ini(&settings.ini()), m_locale(std::move(locale)) {}

// The reference is to a member that the next rebuild overwrites, so it should not be kept across
// calls.
const Tariff& TariffCache::current() {
    // Taken before the reads, so that a write landing during them is picked up by the next call.
    uint64_t generation = m_ini->generation();
    if (!m_built || generation != m_generation) {
        m_tariff = Tariff::fromSettings(*m_settings, m_locale.dateSeparator);
        m_generation = generation;
        m_built = true;
    }
    return m_tariff;
}

std::string_view TariffCache::DayCategory(Date date) {
    // The engine:: prefix is needed because the member of the same name hides the free function.
    return engine::DayCategory(current(), date, m_locale);
}

Money TariffCache::BandRate(std::string_view category, TimeOfDay time) {
    return engine::BandRate(current(), category, time);
}

std::string TariffCache::rateSetting(Date endDate, TimeOfDay startTime) {
    return bandSetting(current(), endDate, startTime, m_locale);
}

Money TariffCache::rate(Date endDate, TimeOfDay startTime) {
    // Fetched once, so that the category and the price come from the same tariff.
    const Tariff& tariff = current();
    return engine::BandRate(tariff, classifyDay(tariff, endDate, m_locale), startTime);
}

} // namespace engine
