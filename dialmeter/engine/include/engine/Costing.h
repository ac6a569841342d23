#pragma once

#include "engine/IspAccounts.h"
#include "engine/LocaleConventions.h"
#include "engine/NumberFormat.h"
#include "engine/Tariff.h"
#include "logformat/Calendar.h"
#include "settings/Money.h"
#include "settings/Settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The tariff values one search prices with, read once when it starts.
struct CostInputs {
    settings::Money phoneMonthlyFee; // per calendar month; 0 when the field is empty
    int64_t phoneFreeSeconds = 0;    // free at the start of every call
    settings::Money phoneDialFee;    // per dial attempt
    settings::Money ispDialFee;      // per connection
    int64_t ispFreeMinutes = 0;      // per calendar month
    int decimals = 0;                // DecNumber, 0 to 4
    double periodDays = 0;           // end date minus start date
    // The monthly fee charged for each configured account 1..Count at a change of month (the fee
    // of the first account carrying its name). Empty when no account is configured, which also
    // means calls carry no ISP cost.
    std::vector<settings::Money> accountMonthlyFees;
    // The FormatNumber and ShortNumber settings; unset, they are derived from decimals the way
    // the general page writes them. An empty text writes the general form, which does not round.
    std::optional<std::string> formatNumber, shortNumber;
    LocaleConventions locale;
};

struct Totals {
    // The four totals each rounded to the decimals (halves to even) from their exact sums, added.
    settings::Money period;
    // Each rounded to the decimals, halves to even.
    settings::Money phoneMonthly, phoneUsage, ispMonthly, ispUsage;
    int64_t totalSeconds = 0;
    int64_t calls = 0;
    std::string hours; // total seconds as "hh:mm:ss"
};

// The texts of the total labels: the four totals with FormatNumber, the period total in the
// currency form, the hours "hh:mm:ss".
struct TotalTexts {
    std::string phoneMonthly, phoneUsage, ispMonthly, ispUsage, total, hours;
};

// The three amount cells of a session row.
struct RowTexts {
    std::string phone, isp, total;
};

// How the amounts of one search are written: FormatNumber for the cells and labels, ShortNumber
// for plain number text, and the row total made of the two amounts as their cells show them.
class AmountWriter {
public:
    AmountWriter() = default;
    AmountWriter(std::string_view formatNumber, std::string_view shortNumber, int decimals,
                 const LocaleConventions& locale);

    std::string write(settings::Money value) const { return m_formatNumber.write(value); }
    void write(settings::Money value, std::string& out) const { m_formatNumber.writeTo(out, value); }
    std::string writeShort(settings::Money value) const { return m_shortNumber.write(value); }
    // The two amounts as their cells show them (FormatNumber rounds halves away from zero), each
    // rounded to the decimals, added.
    settings::Money rowTotal(settings::Money phone, settings::Money isp) const;
    // The value an amount has once written with FormatNumber (or ShortNumber) and read back.
    settings::Money asWritten(settings::Money value) const { return asWritten(m_formatNumber, value); }
    settings::Money asWrittenShort(settings::Money value) const { return asWritten(m_shortNumber, value); }
    int decimals() const { return m_decimals; }

private:
    settings::Money asWritten(const NumberFormat& format, settings::Money value) const;

    NumberFormat m_formatNumber;
    NumberFormat m_shortNumber;
    int m_decimals = 0;
    LocaleConventions m_locale;
};

// The running amounts of one search. The search calls it at each line it processes; it keeps the
// exact (four-decimal) sums and rounds only where a displayed figure is taken from them.
class CostCalculator {
public:
    CostCalculator(CostInputs inputs, CallRates& rates);

    // Phone cost of a closed session: the rate of the band of its start time in the day category
    // of its end date, for the whole session, times the seconds beyond the free time. Exact.
    settings::Money sessionPhoneCost(TimeOfDay connect, Date end, int64_t seconds);
    // ISP cost of the session just priced by sessionPhoneCost, at hourlyCharge per hour, after the
    // month's free minutes (granted only for a period of at least 27 days). fee × seconds ÷ 3600
    // rounded once to four decimals, halves to even. 0 without accounts.
    settings::Money sessionIspCost(int64_t seconds, settings::Money hourlyCharge);
    // At a dial line: the phone dial fee added to the phone usage, or 0 when there is none.
    settings::Money dialFee();
    // At a connect line: counts the call and adds the ISP dial fee to the ISP usage; answers that
    // fee, or 0 when there is none.
    settings::Money connectionFee();
    // After each processed line: when the month number differs from the last one, the monthly fees
    // are added (the running monthly totals are first rounded as they are written, halves away
    // from zero) and the ISP free time starts again. Answers whether the month changed.
    bool monthChange(unsigned month);

    // The total of one row: the two amounts as their cells show them (FormatNumber rounds halves
    // away from zero), each rounded to the decimals, added.
    settings::Money rowTotal(settings::Money phone, settings::Money isp) const;
    RowTexts rowTexts(settings::Money phone, settings::Money isp) const;
    Totals finalTotals() const;
    // The period total of finalTotals alone.
    settings::Money periodTotal() const;

    // The running amounts alone. A calculator set to another's running amounts (of the same
    // inputs) goes on from where that one stands, without copying the inputs.
    struct Running {
        int64_t calls = 0, totalSeconds = 0;
        settings::Money phoneMonthly, phoneUsage, ispMonthly, ispUsage;
        unsigned currentMonth = 0;
        int64_t secondsBeforeThisMonth = 0, secondsThisMonth = 0;
    };
    Running running() const { return m_running; }
    void setRunning(const Running& running) { m_running = running; }
    TotalTexts totalTexts() const;

    // An amount written with FormatNumber or ShortNumber.
    std::string writeAmount(settings::Money value) const { return m_writer.write(value); }
    std::string writeShort(settings::Money value) const { return m_writer.writeShort(value); }
    const AmountWriter& writer() const { return m_writer; }

    const CostInputs& inputs() const { return m_inputs; }
    int64_t calls() const { return m_running.calls; }
    int64_t totalSeconds() const { return m_running.totalSeconds; }
    settings::Money phoneMonthlyTotal() const { return m_running.phoneMonthly; }
    settings::Money phoneUsageTotal() const { return m_running.phoneUsage; }
    settings::Money ispMonthlyTotal() const { return m_running.ispMonthly; }
    settings::Money ispUsageTotal() const { return m_running.ispUsage; }
    unsigned currentMonth() const { return m_running.currentMonth; }

private:
    CostInputs m_inputs;
    CallRates* m_rates;
    AmountWriter m_writer;

    Running m_running;
};

} // namespace engine
