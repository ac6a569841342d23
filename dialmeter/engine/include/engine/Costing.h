#pragma once

#include "engine/Money.h"
#include "engine/Tariff.h"
#include "logformat/Calendar.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The tariff values one search prices with, read once when it starts.
struct CostInputs {
    Money phoneMonthlyFee;        // per calendar month; 0 when the field is empty
    int64_t phoneFreeSeconds = 0; // free at the start of every call
    Money phoneDialFee;           // per dial attempt
    Money ispDialFee;             // per connection
    int64_t ispFreeMinutes = 0;   // per calendar month
    int decimals = 0;             // DecNumber, 0 to 4
    double periodDays = 0;        // end date minus start date
    // The monthly fee charged for each configured account 1..Count at a change of month (the fee
    // of the first account carrying its name). Empty when no account is configured, which also
    // means calls carry no ISP cost.
    std::vector<Money> accountMonthlyFees;
};

struct Totals {
    // The four totals each rounded to the decimals (halves to even) from their exact sums, added.
    Money period;
    // Each rounded to the decimals, halves to even.
    Money phoneMonthly, phoneUsage, ispMonthly, ispUsage;
    int64_t totalSeconds = 0;
    int64_t calls = 0;
    std::string hours; // total seconds as "hh:mm:ss"
};

// The running amounts of one search. The search calls it at each line it processes; it keeps the
// exact (four-decimal) sums and rounds only where a displayed figure is taken from them.
class CostCalculator {
public:
    CostCalculator(CostInputs inputs, CallRates& rates);

    // Phone cost of a closed session: the rate of the band of its start time in the day category
    // of its end date, for the whole session, times the seconds beyond the free time. Exact.
    Money sessionPhoneCost(TimeOfDay connect, Date end, int64_t seconds);
    // ISP cost of the session just priced by sessionPhoneCost, at hourlyCharge per hour, after the
    // month's free minutes (granted only for a period of at least 27 days). fee × seconds ÷ 3600
    // rounded once to four decimals, halves to even. 0 without accounts.
    Money sessionIspCost(int64_t seconds, Money hourlyCharge);
    // At a dial line: the phone dial fee added to the phone usage, or 0 when there is none.
    Money dialFee();
    // At a connect line: counts the call and adds the ISP dial fee to the ISP usage; answers that
    // fee, or 0 when there is none.
    Money connectionFee();
    // After each processed line: when the month number differs from the last one, the monthly fees
    // are added (the running monthly totals are first rounded as they are written, halves away
    // from zero) and the ISP free time starts again. Answers whether the month changed.
    bool monthChange(unsigned month);

    // The total of one row: the two amounts as they are written (decimals, halves away from
    // zero), added.
    Money rowTotal(Money phone, Money isp) const;
    Totals finalTotals() const;

    const CostInputs& inputs() const { return m_inputs; }
    int64_t calls() const { return m_calls; }
    int64_t totalSeconds() const { return m_totalSeconds; }
    Money phoneMonthlyTotal() const { return m_phoneMonthly; }
    Money phoneUsageTotal() const { return m_phoneUsage; }
    Money ispMonthlyTotal() const { return m_ispMonthly; }
    Money ispUsageTotal() const { return m_ispUsage; }
    unsigned currentMonth() const { return m_currentMonth; }

private:
    CostInputs m_inputs;
    CallRates* m_rates;

    int64_t m_calls = 0;
    int64_t m_totalSeconds = 0;
    Money m_phoneMonthly, m_phoneUsage, m_ispMonthly, m_ispUsage;
    unsigned m_currentMonth = 0;
    int64_t m_secondsBeforeThisMonth = 0;
    int64_t m_secondsThisMonth = 0;
};

} // namespace engine
