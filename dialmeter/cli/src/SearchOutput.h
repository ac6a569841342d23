#pragma once

#include "logformat/Calendar.h"
#include "search/PeriodSearch.h"
#include "search/RowTable.h"

#include <iosfwd>
#include <string>

namespace cli {

// What a search printed by dialmeter-cli shows besides its rows.
struct Summary {
    std::string from, to; // in the locale's short date form
    logformat::Date fromDate, toDate;
    int64_t calls;
    const search::SearchTotals& totals;
    const search::PassedOverLines& passed;
};

// The session list and the totals as aligned columns, as CSV (RFC 4180, CR LF) or as JSON (UTF-8;
// each row with its cell texts and, under "values", the values behind them).
void printText(std::ostream& out, const search::RowTable& rows, const Summary& summary);
void printCsv(std::ostream& out, const search::RowTable& rows, const Summary& summary);
void printJson(std::ostream& out, const search::RowTable& rows, const Summary& summary);

// A date as YYYY-MM-DD.
std::string isoDate(logformat::Date date);

} // namespace cli
