#pragma once

#include "engine/LocaleConventions.h"
#include "logformat/Calendar.h"
#include "settings/Money.h"
#include "settings/Settings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using logformat::Date;
using logformat::TimeOfDay;

// The four day categories of the phone tariff. The texts are what the fee entries and the callers
// use; the enum only saves comparing texts on every priced call.
enum class DayKind : uint8_t { None, Default, Sunday, Holiday, SpecialDay };

// "Default", "Sunday", "Holiday", "Special Day", or "" for None.
std::string_view categoryText(DayKind kind);
// The category a fee entry name stands for; anything but the four exact texts is None.
DayKind categoryFromText(std::string_view text);

// A clock time "hh:mm:ss" (or "h:mm:ss", blanks around allowed); nothing when it is not a valid
// time of one day.
std::optional<TimeOfDay> parseClockTime(std::string_view text);

// One band of a category: from and to are both inclusive; from >= to runs across midnight.
struct FeeBand {
    TimeOfDay from{};
    TimeOfDay to{};
    settings::Money cost; // per second
    // False when TF or TT is not a clock time: such a band never matches.
    bool readable = true;
    int entry = 0; // the number of its fee entry (section [n]), 1 for the first
};

// Everything the day classification and the band lookup read from the settings, taken at one
// moment: the band tables in fee list order, which categories have entries, the holiday list,
// the special days and the two advanced options.
class Tariff {
public:
    Tariff() = default;

    // Holiday entries are read as dates (day, month, year separated by "/", "." or "-", or by
    // dateSeparator, the locale's) and kept as day numbers; an entry that is no such date is
    // never a holiday.
    static Tariff build(const std::vector<settings::FeeEntry>& entries,
                        const std::vector<std::string>& holidays, const std::vector<std::string>& specialDays,
                        bool optHoliday0, bool optSpcDay0, std::string_view dateSeparator);
    static Tariff fromSettings(settings::Settings& settings, std::string_view dateSeparator);

    const std::vector<FeeBand>& bands(DayKind kind) const { return m_bands[size_t(kind)]; }
    // Whether at least one fee entry names this category, whatever its band.
    bool hasCategory(DayKind kind) const { return (m_present >> unsigned(kind)) & 1u; }
    bool optHoliday0() const { return m_optHoliday0; }
    bool optSpcDay0() const { return m_optSpcDay0; }

    // Whether the date is one of the holiday list's dates.
    bool isHoliday(Date date) const;
    // Whether the weekday's name (1 = Sunday) in this language is in the special days list.
    bool isSpecialDay(unsigned weekday, UiLanguage language) const {
        return (unsigned(m_specialMask[language == UiLanguage::Indonesian ? 1 : 0]) >> weekday) & 1u;
    }

private:
    std::array<std::vector<FeeBand>, 5> m_bands;
    unsigned m_present = 0;
    bool m_optHoliday0 = true;
    bool m_optSpcDay0 = true;

    // The holiday list's dates as day numbers, sorted.
    std::vector<int32_t> m_holidayDays;
    // Bit w set when weekday w's name (1 = Sunday) is a special day, per language.
    std::array<uint8_t, 2> m_specialMask{};
};

// The rate of a call: the band rate of its start time in the day category of its end date.
class CallRates {
public:
    virtual ~CallRates() = default;
    virtual settings::Money rate(Date endDate, TimeOfDay startTime) = 0;
    // The setting that rate() took its amount from, as a message names it ("[2] Cost"), or ""
    // when no band applies or the source is not a settings file.
    virtual std::string rateSetting(Date endDate, TimeOfDay startTime) {
        (void)endDate;
        (void)startTime;
        return {};
    }
};

// Rates from a snapshot the caller holds; no settings are read.
class SnapshotRates : public CallRates {
public:
    SnapshotRates(const Tariff& tariff, LocaleConventions locale);
    settings::Money rate(Date endDate, TimeOfDay startTime) override;
    std::string rateSetting(Date endDate, TimeOfDay startTime) override;

private:
    DayKind dayKind(Date date);

    const Tariff* m_tariff;
    LocaleConventions m_locale;
    // Calls come in runs of one day: the category of the last date asked for is kept.
    std::optional<Date> m_lastDate;
    DayKind m_lastKind = DayKind::None;
    // And at times near each other: the rate of the last call is kept with the seconds of the
    // day around its start in which no band of its category starts or ends.
    bool m_haveRate = false;
    DayKind m_rateKind = DayKind::None;
    int64_t m_rateFrom = 0, m_rateTo = -1;
    settings::Money m_rate;
};

// The tariff as the settings file holds it now. The snapshot is rebuilt only when the file may have
// changed (the Ini's generation moved on), so every change by either program or by hand is seen by
// the next call while an unchanged file is never read again.
class TariffCache : public CallRates {
public:
    TariffCache(settings::Settings& settings, LocaleConventions locale);

    const Tariff& current();
    std::string_view DayCategory(Date date);
    settings::Money BandRate(std::string_view category, TimeOfDay time);
    settings::Money rate(Date endDate, TimeOfDay startTime) override;
    std::string rateSetting(Date endDate, TimeOfDay startTime) override;

private:
    settings::Settings* m_settings;
    winglue::Ini* m_ini;
    LocaleConventions m_locale;
    Tariff m_tariff;
    uint64_t m_generation = 0;
    bool m_built = false;
};

} // namespace engine
