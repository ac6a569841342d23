#pragma once

#include "engine/Costing.h"
#include "logformat/Calendar.h"
#include "search/MonthMeter.h"
#include "search/PeriodCommands.h"
#include "search/PeriodSearch.h"
#include "search/RowTable.h"
#include "settings/Money.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace search {

// A chart of a period's costs has a bar per day when the period lies within one calendar month,
// otherwise a bar per month.
enum class ChartSpan { Days, Months };
ChartSpan chartSpan(Period period);

struct ChartBar {
    // The day, or the days of the month that lie in the period.
    logformat::Date first, last;
    // Exact, four decimals: the rows of the bar's days (a row counts on the date the list shows it
    // on, the day its call began) and, per month, the monthly fees charged in the month.
    settings::Money phone, isp;
    int64_t calls = 0;
    int64_t seconds = 0; // of the calls closed
    settings::Money total() const { return phone + isp; }
};

// The data behind a chart of costs, taken from the search of its period, so that its bars add up
// to what the search charged: the phone parts of all bars and `feesPhone` make the phone's monthly
// and usage totals exactly, the provider parts and `feesIsp` the provider's.
struct CostChart {
    ChartSpan span = ChartSpan::Days;
    Period period{};
    std::vector<ChartBar> bars;
    // Per day, the monthly fees belong to no one day: they are kept apart from the bars (and from
    // the days' scale). Per month they are in the bar of the month whose line charged them, a
    // month after the period (a call closed after its end) in the last bar; these stay 0.
    settings::Money feesPhone, feesIsp;
    // The budget's share of one bar: the monthly budget divided among the days of the month,
    // four decimals, halves to even (per day), or the monthly budget (per month). Nothing
    // without a budget.
    std::optional<settings::Money> budgetLine;
    // The period's totals as the Cost page shows them, and how the search writes amounts.
    engine::Totals totals;
    engine::AmountWriter amounts;
};

// Builds a chart from a search's rows as they become final, so that a search that gives back its
// rows as it goes (PeriodSearch::releaseRowsBefore) can be charted too.
class CostChartBuilder {
public:
    CostChartBuilder(Period period, const Budget& budget);
    // Rows from..to-1 of the search, each once, in order, once they no longer change.
    void addRows(const RowTable& rows, std::size_t from, std::size_t to);
    // When the search has finished and all its rows were added: its monthly fees and totals.
    CostChart finish(const PeriodSearch& search);

private:
    std::size_t barOf(logformat::Date date) const;
    CostChart m_chart;
};

// The chart of a finished search that kept its rows.
CostChart costChart(const PeriodSearch& search, const Budget& budget);

} // namespace search
