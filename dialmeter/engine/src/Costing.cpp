#include "engine/Costing.h"

#include "engine/DayCategory.h"
#include "winglue/RuntimeError.h"

namespace engine {

using settings::Money;
using settings::SettingKey;
using settings::Settings;
namespace keys = settings::keys;

namespace {
constexpr int64_t kSecondsPerHour = 3600;

// Runs an amount computation; an amount beyond the range of amounts becomes error 6 naming what
// was being computed and the setting it came from. The message is built only when it is needed:
// these run for every priced line.
template <typename Compute> auto named(const char* what, Compute compute) {
    try {
        return compute();
    } catch (const winglue::RuntimeError& error) {
        if (error.number() != 6)
            throw;
        throw winglue::RuntimeError(6, std::string("Overflow: ") + what + " leaves the range of amounts");
    }
}
// The same for an amount a setting adds: "[Phone] PreConnectFee added to the phone usage".
template <typename Compute> auto named(SettingKey setting, const char* added, Compute compute) {
    try {
        return compute();
    } catch (const winglue::RuntimeError& error) {
        if (error.number() != 6)
            throw;
        throw winglue::RuntimeError(6, "Overflow: " + setting.name() + " added " + added +
                                           " leaves the range of amounts");
    }
}

constexpr double kMonthlyFreeTimeDays = 27; // shortest period that earns the month's free time
} // namespace

AmountWriter::AmountWriter(std::string_view formatNumber, std::string_view shortNumber, int decimals,
                           const LocaleConventions& locale)
    : m_formatNumber(formatNumber, locale), m_shortNumber(shortNumber, locale), m_decimals(decimals),
      m_locale(locale) {}

Money AmountWriter::asWritten(const NumberFormat& format, Money value) const {
    if (format.writesPlainNumber())
        return format.rounded(value);
    // A text that does not read back (a hand-made format with words in it) keeps the amount.
    return readNumber(format.write(value), m_locale).value_or(value);
}

Money AmountWriter::rowTotal(Money phone, Money isp) const {
    return asWritten(phone).roundHalfEven(m_decimals) + asWritten(isp).roundHalfEven(m_decimals);
}

CostCalculator::CostCalculator(CostInputs inputs, CallRates& rates)
    : m_inputs(std::move(inputs)), m_rates(&rates),
      m_writer(m_inputs.formatNumber.value_or(Settings::formatNumberFor(m_inputs.decimals)),
               m_inputs.shortNumber.value_or(Settings::shortNumberFor(m_inputs.decimals)), m_inputs.decimals,
               m_inputs.locale) {}

Money CostCalculator::sessionPhoneCost(TimeOfDay connect, Date end, int64_t seconds) {
    m_running.totalSeconds += seconds;
    Money rate = m_rates->rate(end, connect);
    if (rate.isZero())
        return Money();
    int64_t billable = seconds - m_inputs.phoneFreeSeconds;
    Money cost;
    try {
        cost = rate * (billable < 0 ? 0 : billable);
    } catch (const winglue::RuntimeError&) {
        const std::string setting = m_rates->rateSetting(end, connect);
        throw winglue::RuntimeError(6, "Overflow: " + (setting.empty() ? std::string("the rate") : setting) +
                                           " (per second) over a call of " + std::to_string(seconds) +
                                           " seconds leaves the range of amounts");
    }
    named("the phone usage total", [&] { return m_running.phoneUsage += cost; });
    return cost;
}

Money CostCalculator::sessionIspCost(int64_t seconds, Money hourlyCharge) {
    if (m_inputs.accountMonthlyFees.empty())
        return Money();
    const int64_t freeMinutes = m_inputs.ispFreeMinutes;
    const int64_t freeSeconds = freeMinutes * 60;
    const int64_t usedBefore = freeMinutes > 0 ? m_running.secondsThisMonth : 0;
    // The session was already counted in the total by sessionPhoneCost.
    m_running.secondsThisMonth = m_running.totalSeconds - m_running.secondsBeforeThisMonth;
    const int64_t usedAfter = m_running.secondsThisMonth;
    const bool monthlyPeriod = m_inputs.periodDays >= kMonthlyFreeTimeDays;

    Money cost;
    if (!monthlyPeriod || usedAfter >= freeSeconds || freeMinutes == 0) {
        // Only the part beyond the free time is charged when this session used it up.
        int64_t charged = monthlyPeriod && usedBefore <= freeSeconds && freeMinutes > 0
                              ? seconds - (freeSeconds - usedBefore)
                              : seconds;
        try {
            cost = hourlyCharge.mulDiv(charged, kSecondsPerHour);
        } catch (const winglue::RuntimeError&) {
            throw winglue::RuntimeError(6, "Overflow: the account's Charges (per hour) over a call of " +
                                               std::to_string(charged) +
                                               " seconds leaves the range of amounts");
        }
    }
    named("the provider usage total", [&] { return m_running.ispUsage += cost; });
    return cost;
}

Money CostCalculator::dialFee() {
    if (m_inputs.phoneDialFee <= Money())
        return Money();
    named(keys::PhonePreConnectFee, "to the phone usage",
          [&] { return m_running.phoneUsage += m_inputs.phoneDialFee; });
    return m_inputs.phoneDialFee;
}

Money CostCalculator::connectionFee() {
    ++m_running.calls;
    if (m_inputs.ispDialFee <= Money())
        return Money();
    named(keys::IspPreConnectFee, "to the provider usage",
          [&] { return m_running.ispUsage += m_inputs.ispDialFee; });
    return m_inputs.ispDialFee;
}

bool CostCalculator::monthChange(unsigned month) {
    if (month == m_running.currentMonth)
        return false;
    m_running.currentMonth = month;
    m_running.phoneMonthly = named(keys::PhoneMonthly, "for each month", [&] {
        return m_writer.asWrittenShort(m_running.phoneMonthly) + m_inputs.phoneMonthlyFee;
    });
    for (Money fee : m_inputs.accountMonthlyFees)
        m_running.ispMonthly = named("an account's Monthly added for each month",
                                     [&] { return m_writer.asWrittenShort(m_running.ispMonthly) + fee; });
    m_running.secondsBeforeThisMonth += m_running.secondsThisMonth;
    m_running.secondsThisMonth = 0;
    return true;
}

Money CostCalculator::rowTotal(Money phone, Money isp) const {
    return named("the total of a row", [&] { return m_writer.rowTotal(phone, isp); });
}

RowTexts CostCalculator::rowTexts(Money phone, Money isp) const {
    return {writeAmount(phone), writeAmount(isp), writeAmount(rowTotal(phone, isp))};
}

Totals CostCalculator::finalTotals() const {
    const int decimals = m_inputs.decimals;
    Totals totals;
    totals.phoneMonthly = m_running.phoneMonthly.roundHalfEven(decimals);
    totals.phoneUsage = m_running.phoneUsage.roundHalfEven(decimals);
    totals.ispMonthly = m_running.ispMonthly.roundHalfEven(decimals);
    totals.ispUsage = m_running.ispUsage.roundHalfEven(decimals);
    totals.period = periodTotal();
    totals.totalSeconds = m_running.totalSeconds;
    totals.calls = m_running.calls;
    totals.hours = FormatHMS(m_running.totalSeconds);
    return totals;
}

Money CostCalculator::periodTotal() const {
    const int decimals = m_inputs.decimals;
    return named("the total of the period", [&] {
        return m_running.phoneMonthly.roundHalfEven(decimals) + m_running.phoneUsage.roundHalfEven(decimals) +
               m_running.ispMonthly.roundHalfEven(decimals) + m_running.ispUsage.roundHalfEven(decimals);
    });
}

TotalTexts CostCalculator::totalTexts() const {
    Totals totals = finalTotals();
    return {writeAmount(totals.phoneMonthly),
            writeAmount(totals.phoneUsage),
            writeAmount(totals.ispMonthly),
            writeAmount(totals.ispUsage),
            formatCurrency(totals.period, m_inputs.decimals, m_inputs.locale),
            totals.hours};
}

} // namespace engine
