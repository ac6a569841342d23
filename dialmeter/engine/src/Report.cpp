/*
 * Turns the values of a usage report into text, for the screen or for a file, and writes that
 * file. Label texts are first read back into amounts, one shared routine lays the figures out as
 * lines, and the lines are then joined with the breaks each form needs. The form is passed along
 * the whole way because it decides both whether a blank label is accepted and whether the hours
 * are printed. Saving finishes all reading and layout before the disk is touched, and failures
 * surface as numbered runtime errors.
 */
#include "engine/Report.h"

#include "engine/NumberFormat.h"
#include "winglue/FileReplace.h"
#include "winglue/RuntimeError.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace engine {

using settings::Money;

namespace {

const char* const kRule = "---------------------------------";

// A label of nothing but spaces and tabs counts as zero on screen, while the file form refuses it
// with error 13, the same as a label that cannot be read.
Money amount(const std::string& label, const LocaleConventions& locale, ReportForm form) {
    std::optional<Money> value = readNumber(label, locale);
    if (!value) {
        if (form == ReportForm::OnScreen && label.find_first_not_of(" \t") == std::string::npos)
            return Money();
        throw winglue::RuntimeError(13);
    }
    return *value;
}

// The report's own numbers for a system error: 76 path not found, 61 disk full, 75 for the rest.
[[noreturn]] void fail(int error, const std::string& fileName) {
    // 75 is the fallback. Any number other than 61 that fileErrorNumber returns is dropped, so
    // callers have just three numbers to handle.
    int number = 75;
    if (error == ENOENT || error == ENOTDIR)
        number = 76;
    else if (winglue::fileErrorNumber(error) == 61)
        number = 61;
    throw winglue::RuntimeError(number, winglue::RuntimeError::standardDescription(number) + ": " + fileName);
}

} // namespace

// The first label that cannot be read throws, so a caller gets complete figures or none.
ReportFigures reportFigures(const ReportValues& v, const LocaleConventions& locale, ReportForm form) {
    // The braces fill the members by position: the five empty ones hold the amounts set by name
    // below, and decimals comes last. A member added or moved in ReportFigures must be matched
    // here.
    ReportFigures figures{v.from, v.to, v.calls, v.hours, {}, {}, {}, {}, {}, v.decimals};
    figures.phoneMonthly = amount(v.phoneMonthly, locale, form);
    figures.phoneUsage = amount(v.phoneUsage, locale, form);
    figures.ispMonthly = amount(v.ispMonthly, locale, form);
    figures.ispUsage = amount(v.ispUsage, locale, form);
    figures.total = amount(v.total, locale, form);
    return figures;
}

// The total is printed as passed in, not summed from the fees above it, so rounding can make it
// differ from their sum.
std::vector<std::string> reportLines(const ReportFigures& f, const LocaleConventions& locale,
                                     ReportForm form) {
    auto money = [&](Money value) { return formatCurrency(value, f.decimals, locale); };
    std::vector<std::string> lines = {
        "PHONE USAGE REPORT.",
        kRule,
        "Periode: " + f.from + " to " + f.to,
        "",
        "Total call: " + std::to_string(f.calls),
    };
    if (form == ReportForm::OnScreen)
        lines.push_back("Total Hour: " + f.hours);
    lines.insert(lines.end(), {
                                  "",
                                  "PHONE.",
                                  "Monthly fee: " + money(f.phoneMonthly),
                                  "Usage fee:   " + money(f.phoneUsage),
                                  "",
                                  "ISP.",
                                  "Monthly fee: " + money(f.ispMonthly),
                                  "Usage fee:   " + money(f.ispUsage),
                                  "",
                                  "T O T A L:   " + money(f.total),
                              });
    return lines;
}

std::string reportText(const ReportFigures& figures, const LocaleConventions& locale) {
    // A line break before every line, each text line indented by four blanks.
    std::string text;
    // The text starts with a break and ends without one. Blank lines get no indent, which keeps
    // them free of trailing blanks.
    for (const std::string& line : reportLines(figures, locale, ReportForm::OnScreen))
        text += line.empty() ? "\r\n" : "\r\n    " + line;
    return text;
}

std::string reportText(const ReportValues& v, const LocaleConventions& locale) {
    return reportText(reportFigures(v, locale, ReportForm::OnScreen), locale);
}

std::vector<std::string> reportFileLines(const ReportValues& v, const LocaleConventions& locale) {
    return reportLines(reportFigures(v, locale, ReportForm::File), locale, ReportForm::File);
}

std::string reportFileText(const ReportFigures& figures, const LocaleConventions& locale) {
    std::string bytes;
    // Here the break follows each line, the last one included, and nothing is indented.
    for (const std::string& line : reportLines(figures, locale, ReportForm::File))
        bytes += line + "\r\n";
    return bytes;
}

void SaveReport(const std::string& fileName, const ReportValues& values, const LocaleConventions& locale,
                winglue::WriteSteps* steps) {
    // Tested before the labels are read, so an empty name together with a bad label reports 52 and
    // not 13.
    if (fileName.empty())
        throw winglue::RuntimeError(52, winglue::RuntimeError::standardDescription(52) + ": \"\"");
    // Every amount is read before the file is touched, so an unreadable label leaves no
    // half-written report behind.
    SaveReport(fileName, reportFigures(values, locale, ReportForm::File), locale, steps);
}

void SaveReport(const std::string& fileName, const ReportFigures& figures, const LocaleConventions& locale,
                winglue::WriteSteps* steps) {
    // Repeated because this overload can be called directly with figures that are already read.
    if (fileName.empty())
        throw winglue::RuntimeError(52, winglue::RuntimeError::standardDescription(52) + ": \"\"");

    const std::string bytes = reportFileText(figures, locale);

    // The test is made on the path writeTarget returns, but the message carries the name the
    // caller gave. If the test itself fails, the error lands in ec and the path counts as no
    // directory, which leaves it to the write to report the cause.
    if (std::error_code ec; std::filesystem::is_directory(winglue::writeTarget(fileName), ec))
        fail(EISDIR, fileName);
    // Translates a FileError into the report's own numbers. A system error of 0 leaves nothing to
    // map, so the reason text goes into the message instead.
    try {
        winglue::writeOutputFile(fileName, bytes, "the report", steps);
    } catch (const winglue::FileError& error) {
        // Not a file that can be written (a socket, a block device), or root refused another user's way.
        if (error.systemError() == 0)
            throw winglue::RuntimeError(75, winglue::RuntimeError::standardDescription(75) + ": " + fileName +
                                                " (" + error.reason() + ")");
        fail(error.systemError(), fileName);
    }
}

} // namespace engine
