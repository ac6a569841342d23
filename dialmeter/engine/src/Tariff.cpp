#include "engine/Tariff.h"
#include "settings/TextTrim.h"

#include "engine/DayCategory.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {

constexpr std::string_view kCategoryTexts[] = {"", "Default", "Sunday", "Holiday", "Special Day"};

// A field of one or two figures, at most `limit`.
std::optional<int> clockField(std::string_view field, int limit) {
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

std::optional<int> figures(std::string_view text) {
    bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// The date whose holiday text with this separator is exactly `text`, if there is one. The
// candidate is read by position and then written back, so a text is accepted only when the
// per-call comparison of texts would have matched it.
std::optional<Date> holidayDate(std::string_view text, std::string_view separator) {
    size_t sep = separator.size();
    if (text.size() < 4 + 2 * sep + 1 || text.substr(2, sep) != separator ||
        text.substr(4 + sep, sep) != separator)
        return std::nullopt;
    auto day = figures(text.substr(0, 2));
    auto month = figures(text.substr(2 + sep, 2));
    auto year = figures(text.substr(4 + 2 * sep));
    if (!day || !month || !year)
        return std::nullopt;
    auto date = logformat::validDate(*year, *month, *day);
    if (!date || holidayText(*date, separator) != text)
        return std::nullopt;
    return date;
}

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
    for (size_t i = 1; i < std::size(kCategoryTexts); ++i) {
        if (text == kCategoryTexts[i])
            return DayKind(i);
    }
    return DayKind::None;
}

std::optional<TimeOfDay> parseClockTime(std::string_view text) {
    text = trimBlanks(text);
    size_t first = text.find(':');
    if (first == std::string_view::npos)
        return std::nullopt;
    size_t second = text.find(':', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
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
    for (const FeeEntry& entry : entries) {
        DayKind kind = categoryFromText(entry.name);
        if (kind == DayKind::None)
            continue;
        tariff.m_present |= 1u << unsigned(kind);
        FeeBand band;
        auto from = parseClockTime(entry.tf);
        auto to = parseClockTime(entry.tt);
        band.readable = from && to;
        if (band.readable) {
            band.from = *from;
            band.to = *to;
        }
        band.cost = feeCost(entry.cost);
        tariff.m_bands[size_t(kind)].push_back(band);
    }
    tariff.m_optHoliday0 = optHoliday0;
    tariff.m_optSpcDay0 = optSpcDay0;

    tariff.m_holidaySeparator = std::string(dateSeparator);
    for (const std::string& text : holidays) {
        tariff.m_holidayTexts.insert(text);
        if (auto date = holidayDate(text, dateSeparator))
            tariff.m_holidayDays.push_back(int32_t(date->time_since_epoch().count()));
    }
    std::sort(tariff.m_holidayDays.begin(), tariff.m_holidayDays.end());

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

bool Tariff::isHoliday(Date date, std::string_view dateSeparator) const {
    if (dateSeparator == m_holidaySeparator)
        return std::binary_search(m_holidayDays.begin(), m_holidayDays.end(),
                                  int32_t(date.time_since_epoch().count()));
    return m_holidayTexts.contains(holidayText(date, dateSeparator));
}

SnapshotRates::SnapshotRates(const Tariff& tariff, LocaleConventions locale)
    : m_tariff(&tariff), m_locale(std::move(locale)) {}

Money SnapshotRates::rate(Date endDate, TimeOfDay startTime) {
    return engine::BandRate(*m_tariff, classifyDay(*m_tariff, endDate, m_locale), startTime);
}

TariffCache::TariffCache(Settings& settings, LocaleConventions locale)
    : m_settings(&settings), m_ini(&settings.ini()), m_locale(std::move(locale)) {}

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
    return engine::DayCategory(current(), date, m_locale);
}

Money TariffCache::BandRate(std::string_view category, TimeOfDay time) {
    return engine::BandRate(current(), category, time);
}

Money TariffCache::rate(Date endDate, TimeOfDay startTime) {
    const Tariff& tariff = current();
    return engine::BandRate(tariff, classifyDay(tariff, endDate, m_locale), startTime);
}

} // namespace engine
