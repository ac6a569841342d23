/*
 * Works out what the current month has cost so far, also while a call is still up, and grades an
 * amount against the budget. The meter searches the store once, when it is built; later moments
 * are priced from that result without reading the store again. The budget functions stand apart:
 * the caller hands them the amount spent.
 */
#include "search/MonthMeter.h"

#include "winglue/RuntimeError.h"

namespace search {

using settings::Money;

Budget readBudget(settings::Settings& settings) {
    Budget budget;
    // An amount of zero or less leaves monthly empty, which budgetLevel() reports as None. One
    // that raises an error does too, but its text is kept and the other settings are still read.
    try {
        Money monthly = settings.fee(settings::keys::BudgetMonthly);
        if (monthly > Money())
            budget.monthly = monthly;
    } catch (const winglue::RuntimeError& error) {
        budget.unreadable = error.description();
    }
    int percent = settings.integer(settings::keys::BudgetWarnAt);
    budget.warnPercent = percent >= 1 && percent <= 100 ? percent : 80;
    budget.hangUp = settings.flag(settings::keys::BudgetHangUp);
    budget.showCallCost = settings.flag(settings::keys::BudgetShowCallCost);
    return budget;
}

Money warningAmount(const Budget& budget) {
    return budget.monthly ? budget.monthly->mulDiv(budget.warnPercent, 100) : Money();
}

BudgetLevel budgetLevel(const Budget& budget, Money spent) {
    if (!budget.monthly)
        return BudgetLevel::None;
    // Tested first because a used-up budget also passes the warning test: with 50 a month and 80
    // percent, 50 is UsedUp, 40 is Warning and 39 is Under.
    if (spent >= *budget.monthly)
        return BudgetLevel::UsedUp;
    if (spent >= warningAmount(budget))
        return BudgetLevel::Warning;
    return BudgetLevel::Under;
}

MonthMeter::MonthMeter(SearchSnapshot snapshot, const std::filesystem::path& store, logformat::Date today,
                       engine::LocaleConventions locale)
    : m_period(currentMonthPeriod(today)) {
    // Copied before the move below, as the second search needs a snapshot of its own.
    SearchSnapshot before = snapshot;
    m_month = std::make_unique<PeriodSearch>(std::move(snapshot), store, m_period, locale);
    m_month->makeNoRows();
    m_month->run();
    if (!m_month->openCall() && m_month->calls() == 0) {
        // A call that began last month and is still up is priced by last month's search.
        m_before = std::make_unique<PeriodSearch>(std::move(before), store, previousMonthPeriod(m_period.to),
                                                  locale);
        m_before->makeNoRows();
        m_before->run();
    }
}

MonthMeter::~MonthMeter() = default;

Money MonthMeter::total() const {
    return m_month->totalValues().period;
}

const std::optional<OpenCall>& MonthMeter::openCall() const {
    return m_before && !m_month->openCall() ? m_before->openCall() : m_month->openCall();
}

MonthMeter::Reading MonthMeter::at(logformat::LocalDateTime now) const {
    const bool before = m_before && m_before->openCall();
    if (!m_month->openCall() && !before)
        return {total(), std::nullopt};
    HangUpAt month = m_month->hangUpAt(now.date, now.time);
    Reading reading{month.period, std::nullopt};
    // If the month closes no call, the early return has already ensured that m_before exists and
    // holds the open one.
    if (month.closesCall)
        reading.call = month;
    else
        reading.call = m_before->hangUpAt(now.date, now.time);
    return reading;
}

} // namespace search
