#pragma once

#include "engine/LocaleConventions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// What the usage report is made of, as the Cost page shows it after a search.
struct ReportValues {
    std::string from, to; // the period's dates, already written (formatShortDate)
    int64_t calls = 0;
    std::string hours; // "hh:mm:ss"
    // The texts of the five total labels, written with FormatNumber (the total with the currency
    // format); the report reads them back and writes them in the currency format.
    std::string phoneMonthly, phoneUsage, ispMonthly, ispUsage, total;
    int decimals = 0; // DecNumber
};

// The on-screen report: CR LF before every line, none after the last, each line indented by
// four blanks. An empty amount label counts as 0; one that is not a number is RuntimeError 13.
std::string reportText(const ReportValues& values, const LocaleConventions& locale);

// The 15 lines of the saved report (no indentation, no hours line). An empty or non-numeric
// amount label is RuntimeError 13.
std::vector<std::string> reportFileLines(const ReportValues& values, const LocaleConventions& locale);

// Writes the saved report to fileName, each line ending in CR LF, replacing the file if it
// exists. The file is written beside its final place and then moved over it, so a failure leaves
// any old file as it was. A failure is thrown as winglue::RuntimeError (75 access error, 76 path
// not found, 61 disk full, 52 empty name, 13 unreadable amount) naming the file.
void SaveReport(const std::string& fileName, const ReportValues& values, const LocaleConventions& locale);

} // namespace engine
