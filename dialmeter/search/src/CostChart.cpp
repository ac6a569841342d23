/*
 * Gathers a search's rows into chart bars, one for each day when the period lies within one
 * calendar month and otherwise one for each month. The constructor lays out the bars in date
 * order, so days without calls have one too and barOf can compute a place instead of searching.
 * addRows may then be called for successive ranges of rows. finish adds the monthly fees and
 * totals and moves the chart out, so it is called once, last.
 */
#include "search/CostChart.h"

#include <algorithm>

namespace search {

using logformat::Date;
using settings::Money;

namespace {
// Counts months on one scale, so neighbours differ by 1 across a new year: December 2023 is 24287
// and January 2024 is 24288.
int monthNumber(Date date) {
    auto ymd = logformat::ymd(date);
    return int(ymd.year()) * 12 + int(unsigned(ymd.month())) - 1;
}
Date firstOfMonth(int number) {
    return logformat::makeDate(number / 12, unsigned(number % 12 + 1), 1);
}
} // namespace

ChartSpan chartSpan(Period period) {
    return monthNumber(period.from) == monthNumber(period.to) ? ChartSpan::Days : ChartSpan::Months;
}

CostChartBuilder::CostChartBuilder(Period period, const Budget& budget) {
    m_chart.span = chartSpan(period);
    m_chart.period = period;
    if (m_chart.span == ChartSpan::Days) {
        for (Date day = period.from; day <= period.to; day += std::chrono::days{1})
            m_chart.bars.push_back({day, day, {}, {}, 0, 0});
        if (budget.monthly) {
            auto ymd = logformat::ymd(period.from);
            // The daily line divides by the whole month's length even when the period covers part
            // of it: a budget of 62 in March gives 2 a day.
            m_chart.budgetLine = budget.monthly->mulDiv(
                1, logformat::daysInMonth(int(unsigned(ymd.month())), int(ymd.year())));
        }
    } else {
        for (int month = monthNumber(period.from); month <= monthNumber(period.to); ++month) {
            // Bars are clipped to the period: 15 March to 10 May gives 15 to 31 March, all of
            // April, and 1 to 10 May.
            Date first = firstOfMonth(month), last = firstOfMonth(month + 1) - std::chrono::days{1};
            m_chart.bars.push_back({std::max(first, period.from), std::min(last, period.to), {}, {}, 0, 0});
        }
        m_chart.budgetLine = budget.monthly;
    }
}

std::size_t CostChartBuilder::barOf(Date date) const {
    // A monthly charge can be dated after the period, when a later disconnect line closed the last
    // call; it then counts in the last bar.
    date = std::clamp(date, m_chart.period.from, m_chart.period.to);
    if (m_chart.span == ChartSpan::Days)
        return std::size_t((date - m_chart.period.from).count());
    return std::size_t(monthNumber(date) - monthNumber(m_chart.period.from));
}

void CostChartBuilder::addRows(const RowTable& rows, std::size_t from, std::size_t to) {
    // Rows come in runs of one day: the bar is looked up again only when the date changes.
    Date lastDate{};
    ChartBar* bar = nullptr;
    for (std::size_t row = from; row < to; ++row) {
        const RowValues values = rows.values(row);
        if (bar == nullptr || values.date != lastDate) {
            lastDate = values.date;
            bar = &m_chart.bars[barOf(values.date)];
        }
        if (values.kind != RowKind::ConnectFee)
            ++bar->calls;
        if (values.seconds)
            bar->seconds += *values.seconds;
        if (values.phone)
            bar->phone += *values.phone;
        if (values.isp)
            bar->isp += *values.isp;
    }
}

CostChart CostChartBuilder::finish(const PeriodSearch& search) {
    for (const MonthlyCharge& charge : search.monthlyCharges()) {
        // A monthly fee belongs to no single day, so a chart of days sums it apart from the bars.
        if (m_chart.span == ChartSpan::Days) {
            m_chart.feesPhone += charge.phone;
            m_chart.feesIsp += charge.isp;
        } else {
            ChartBar& bar = m_chart.bars[barOf(charge.date)];
            bar.phone += charge.phone;
            bar.isp += charge.isp;
        }
    }
    m_chart.totals = search.totalValues();
    m_chart.amounts = search.amounts();
    return std::move(m_chart);
}

CostChart costChart(const PeriodSearch& search, const Budget& budget) {
    CostChartBuilder builder(search.period(), budget);
    builder.addRows(search.rows(), 0, search.rows().size());
    return builder.finish(search);
}

} // namespace search
