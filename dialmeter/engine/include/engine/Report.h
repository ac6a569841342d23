#pragma once

#include "engine/LocaleConventions.h"
#include "settings/Money.h"

#include <cstdint>
#include <string>
#include <vector>

namespace winglue {
class WriteSteps;
}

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

// The two forms of the report.
enum class ReportForm {
    OnScreen, // the text box of the report page: with the hours line
    File,     // SaveReport: without it
};

// The report's values: the amounts as numbers (the search's totals, see search::PeriodSearch),
// the rest as the report shows them.
struct ReportFigures {
    std::string from, to; // the period's dates, already written (formatShortDate)
    int64_t calls = 0;
    std::string hours; // "hh:mm:ss"
    settings::Money phoneMonthly, phoneUsage, ispMonthly, ispUsage, total;
    int decimals = 0; // DecNumber
};

// The total labels read back as numbers, as the report reads them: in the on-screen form an
// empty label counts as 0; a label that is not a number (or, in the file form, is empty) is
// RuntimeError 13.
ReportFigures reportFigures(const ReportValues& values, const LocaleConventions& locale, ReportForm form);

// The report's lines, without line ends or indentation: 16 on screen, 15 in the file. The
// amounts are written in the currency format with the decimals.
std::vector<std::string> reportLines(const ReportFigures& figures, const LocaleConventions& locale,
                                     ReportForm form);

// The on-screen text of reportLines: CR LF before every line, none after the last, each text
// line indented by four blanks.
std::string reportText(const ReportFigures& figures, const LocaleConventions& locale);

// The on-screen report: CR LF before every line, none after the last, each line indented by
// four blanks. An empty amount label counts as 0; one that is not a number is RuntimeError 13.
std::string reportText(const ReportValues& values, const LocaleConventions& locale);

// The 15 lines of the saved report (no indentation, no hours line). An empty or non-numeric
// amount label is RuntimeError 13.
std::vector<std::string> reportFileLines(const ReportValues& values, const LocaleConventions& locale);

// The saved report as its file holds it: the 15 lines of the file form, each ending in CR LF.
std::string reportFileText(const ReportFigures& figures, const LocaleConventions& locale);

// Writes the saved report to fileName, each line ending in CR LF, replacing the file if it
// exists, under the programs' one rule for replacing a file (winglue::writeOutputFile): a failure
// leaves any old file as it was, the file keeps its mode, a link to it stays a link; a FIFO or a
// character device (a terminal, /dev/null) is written straight into and never replaced. A failure is thrown
// as winglue::RuntimeError (75 access error, 76 path not found, 61 disk full, 52 empty name, 13 unreadable
// amount) naming the file; as root, a way through another user's folder or link is 75 with its reason.
// `steps` lets a test stop the write.
void SaveReport(const std::string& fileName, const ReportValues& values, const LocaleConventions& locale,
                winglue::WriteSteps* steps = nullptr);
// The same from values; only the file can fail.
void SaveReport(const std::string& fileName, const ReportFigures& figures, const LocaleConventions& locale,
                winglue::WriteSteps* steps = nullptr);

} // namespace engine
