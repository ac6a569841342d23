#include "cli/Cli.h"

#include "dialwatch/SessionStore.h"
#include "engine/DateText.h"
#include "engine/Report.h"
#include "engine/Settings.h"
#include "search/PeriodCommands.h"
#include "search/PeriodSearch.h"
#include "winglue/DialupFactory.h"
#include "winglue/FileVersion.h"
#include "winglue/Ini.h"
#include "winglue/RuntimeError.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>

namespace cli {

namespace fs = std::filesystem;
using logformat::Date;

namespace {

constexpr std::string_view kUsage = R"(Usage: dialmeter-cli COMMAND --dir DIR [OPTIONS]

Meters what dial-up Internet use costs, from the session store and the tariffs that
the dialmeter and dialwatch programs keep in DIR.

Commands:
  search     list the calls of a period with their costs, then the totals
  report     print the usage report of a period
  capture    copy new dial, connect and hang-up lines of the modem log into the
             session store and prune it to the kept months, as dialwatch does

Options:
  --dir DIR          directory holding Dialmeter.ini and Modem.dat (required)
  --from DATE        first day of the period, YYYY-MM-DD (with --to)
  --to DATE          last day of the period, YYYY-MM-DD (with --from)
  --period NAME      today, yesterday, this-week, current-month, previous-month
                     or all-months (instead of --from and --to)
  --format FORMAT    how search prints: text (default), csv or json
  --save FILE        report: also write the report to FILE
  --log FILE         capture: the modem log to read (default: LogFile of the settings)
  -h, --help         show this help and exit

Amounts, dates and separators follow the locale (LC_ALL, LC_NUMERIC, LC_MONETARY,
LC_TIME, LANG). Exit status: 0 done, 1 failed while working, 2 bad command line.
)";

// A bad command line: reported as one line, exit status 2.
struct UsageError {
    std::string message;
};

struct Options {
    std::string command;
    fs::path dir;
    std::optional<Date> from, to;
    std::string period;
    std::string format = "text";
    std::string save;
    std::string log;
    bool help = false;
};

std::optional<Date> parseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    auto number = [&](size_t at, size_t length) -> std::optional<int> {
        int value = 0;
        auto [end, error] = std::from_chars(text.data() + at, text.data() + at + length, value);
        if (error != std::errc() || end != text.data() + at + length)
            return std::nullopt;
        return value;
    };
    auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (!year || !month || !day)
        return std::nullopt;
    return logformat::validDate(*year, *month, *day);
}

std::string isoDate(Date date) {
    auto ymd = logformat::ymd(date);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()));
    return text;
}

Options parseArguments(const std::vector<std::string>& arguments) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= arguments.size())
                throw UsageError{"option " + argument + " needs a value"};
            return arguments[++i];
        };
        if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "--dir") {
            options.dir = value();
        } else if (argument == "--from" || argument == "--to") {
            std::string text = value();
            std::optional<Date> date = parseIsoDate(text);
            if (!date)
                throw UsageError{"'" + text + "' is not a date of the form YYYY-MM-DD"};
            (argument == "--from" ? options.from : options.to) = date;
        } else if (argument == "--period") {
            options.period = value();
        } else if (argument == "--format") {
            options.format = value();
        } else if (argument == "--save") {
            options.save = value();
        } else if (argument == "--log") {
            options.log = value();
        } else if (argument.starts_with("-")) {
            throw UsageError{"unknown option " + argument};
        } else if (options.command.empty()) {
            options.command = argument;
        } else {
            throw UsageError{"unexpected argument '" + argument + "'"};
        }
    }
    return options;
}

void requireDirectory(const Options& options) {
    if (options.dir.empty())
        throw UsageError{"--dir DIR is required"};
    std::error_code error;
    if (!fs::is_directory(options.dir, error))
        throw UsageError{"'" + options.dir.string() + "' is not a directory"};
}

search::Period choosePeriod(const Options& options, const Environment& env, std::string_view dateFormat,
                            const fs::path& store) {
    bool dates = options.from || options.to;
    if (dates && !options.period.empty())
        throw UsageError{"give either --period or --from and --to, not both"};
    if (dates) {
        if (!options.from || !options.to)
            throw UsageError{"--from and --to go together"};
        if (*options.from > *options.to)
            throw UsageError{"--from " + isoDate(*options.from) + " is after --to " + isoDate(*options.to)};
        return {*options.from, *options.to};
    }
    Date today = env.clock.today();
    const std::string& name = options.period;
    if (name.empty())
        throw UsageError{"give a period: --period NAME, or --from DATE --to DATE"};
    if (name == "today")
        return search::todayPeriod(today);
    if (name == "yesterday")
        return search::yesterdayPeriod(today);
    if (name == "this-week")
        return search::thisWeekPeriod(today, env.locale.firstDayOfWeek);
    if (name == "current-month")
        return search::currentMonthPeriod(today);
    if (name == "previous-month")
        return search::previousMonthPeriod(today);
    if (name == "all-months") {
        if (!fs::exists(store))
            throw UsageError{"there is no session store " + store.string()};
        return search::allMonthsPeriod(today, store, dateFormat);
    }
    throw UsageError{"unknown period '" + name +
                     "' (today, yesterday, this-week, current-month, previous-month, all-months)"};
}

// The cells are bytes as the store holds them; JSON wants UTF-8, so a cell that is not valid
// UTF-8 is taken as Windows-1252, the code page the modem logs of the time were written in.
std::string toUtf8(std::string_view text) {
    static const char16_t kHigh[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                       0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    auto validUtf8 = [](std::string_view t) {
        for (size_t i = 0; i < t.size();) {
            unsigned char c = static_cast<unsigned char>(t[i]);
            size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
            if (extra == 9 || i + extra >= t.size() + (extra ? 0 : 1))
                return false;
            for (size_t k = 1; k <= extra; ++k)
                if ((static_cast<unsigned char>(t[i + k]) >> 6) != 2)
                    return false;
            i += extra + 1;
        }
        return true;
    };
    if (validUtf8(text))
        return std::string(text);
    std::string out;
    for (char byte : text) {
        unsigned c = static_cast<unsigned char>(byte);
        unsigned code = c >= 0x80 && c < 0xA0 ? unsigned(kHigh[c - 0x80]) : c;
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    return out;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : toUtf8(text)) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Characters a terminal shows for the text (UTF-8 continuation bytes take no room).
size_t displayWidth(std::string_view text) {
    return size_t(std::count_if(text.begin(), text.end(),
                                [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

struct Summary {
    std::string from, to; // in the locale's short date form
    Date fromDate, toDate;
    int64_t calls;
    const search::SearchTotals& totals;
    const search::PassedOverLines& passed;
};

// Label and value pairs of the totals, in the Cost page's order.
std::vector<std::pair<std::string, std::string>> totalLines(const Summary& summary) {
    return {{"Total call", std::to_string(summary.calls)},
            {"Total hour", summary.totals.totalHour},
            {"Phone monthly fee", summary.totals.telponMonthly},
            {"Phone usage fee", summary.totals.telponUsage},
            {"ISP monthly fee", summary.totals.ispMonthly},
            {"ISP usage fee", summary.totals.ispUsage},
            {"T O T A L", summary.totals.total}};
}

void printText(std::ostream& out, const search::RowTable& rows, const Summary& summary) {
    std::array<size_t, search::ColumnCount> widths{};
    for (size_t c = 0; c < search::ColumnCount; ++c) {
        widths[c] = displayWidth(search::kColumnHeaders[c]);
        for (size_t r = 0; r < rows.size(); ++r)
            widths[c] = std::max(widths[c], displayWidth(rows.cell(r, int(c))));
    }
    // Amounts and speeds read best right-aligned, the rest left-aligned.
    auto rightAligned = [](size_t column) {
        return column == search::col::Speed || column >= search::col::PhoneCost;
    };
    auto printRow = [&](auto cellOf) {
        std::string line;
        for (size_t c = 0; c < search::ColumnCount; ++c) {
            std::string cell(cellOf(c));
            std::string pad(widths[c] - displayWidth(cell), ' ');
            if (c)
                line += "  ";
            line += rightAligned(c) ? pad + std::string(cell)
                                    : std::string(cell) + (c + 1 < search::ColumnCount ? pad : "");
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out << line << '\n';
    };
    printRow([&](size_t c) { return std::string(search::kColumnHeaders[c]); });
    for (size_t r = 0; r < rows.size(); ++r)
        printRow([&](size_t c) { return rows.cell(r, int(c)); });
    out << "\nPeriod: " << summary.from << " to " << summary.to << '\n';
    for (const auto& [label, value] : totalLines(summary))
        out << label << ':' << std::string(19 - label.size(), ' ') << value << '\n';
}

void printCsv(std::ostream& out, const search::RowTable& rows, const Summary& summary) {
    for (size_t c = 0; c < search::ColumnCount; ++c)
        out << (c ? "," : "") << csvField(search::kColumnHeaders[c]);
    out << "\r\n";
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < search::ColumnCount; ++c)
            out << (c ? "," : "") << csvField(rows.cell(r, int(c)));
        out << "\r\n";
    }
    out << "\r\n" << csvField("Period") << ',' << csvField(summary.from + " to " + summary.to) << "\r\n";
    for (const auto& [label, value] : totalLines(summary))
        out << csvField(label) << ',' << csvField(value) << "\r\n";
}

void printJson(std::ostream& out, const search::RowTable& rows, const Summary& summary) {
    static constexpr std::string_view kKeys[] = {"date",  "timeStart", "timeLong", "account",
                                                 "speed", "phoneCost", "ispCost",  "total"};
    out << "{\n  \"from\": " << jsonString(isoDate(summary.fromDate))
        << ",\n  \"to\": " << jsonString(isoDate(summary.toDate)) << ",\n  \"rows\": [";
    for (size_t r = 0; r < rows.size(); ++r) {
        out << (r ? ",\n    {" : "\n    {");
        for (size_t c = 0; c < search::ColumnCount; ++c)
            out << (c ? ", " : "") << '"' << kKeys[c] << "\": " << jsonString(rows.cell(r, int(c)));
        out << '}';
    }
    const search::SearchTotals& t = summary.totals;
    out << (rows.empty() ? "],\n" : "\n  ],\n") << "  \"calls\": " << summary.calls
        << ",\n  \"totals\": {\"phoneMonthly\": " << jsonString(t.telponMonthly)
        << ", \"phoneUsage\": " << jsonString(t.telponUsage)
        << ", \"ispMonthly\": " << jsonString(t.ispMonthly) << ", \"ispUsage\": " << jsonString(t.ispUsage)
        << ", \"total\": " << jsonString(t.total) << ", \"hours\": " << jsonString(t.totalHour)
        << "},\n  \"passedOverLines\": " << summary.passed.count << "\n}\n";
}

void warnPassedOver(std::ostream& err, const search::PassedOverLines& passed, const fs::path& store) {
    if (passed.count == 0)
        return;
    err << "dialmeter-cli: " << passed.count << (passed.count == 1 ? " line" : " lines") << " of "
        << store.string() << " could not be read and " << (passed.count == 1 ? "was" : "were")
        << " passed over (first: line " << passed.firstLineNumber << ", \"" << passed.firstLine << "\")\n";
}

int searchOrReport(const Options& options, std::ostream& out, std::ostream& err, const Environment& env) {
    if (options.command == "search" && options.format != "text" && options.format != "csv" &&
        options.format != "json")
        throw UsageError{"unknown format '" + options.format + "' (text, csv, json)"};
    winglue::Ini ini;
    ini.setIniName((options.dir / "Dialmeter.ini").string());
    engine::Settings settings(ini);
    fs::path store = options.dir / "Modem.dat";
    search::SearchInput input = search::RefreshVar(settings, search::readDllVersion(settings));
    search::Period period = choosePeriod(options, env, input.dateFormat, store);

    search::PeriodSearch run(settings, input, store, period, env.locale);
    run.run();
    warnPassedOver(err, run.passedOver(), store);
    Summary summary{engine::formatShortDate(period.from, env.locale),
                    engine::formatShortDate(period.to, env.locale),
                    period.from,
                    period.to,
                    run.calls(),
                    run.totals(),
                    run.passedOver()};

    if (options.command == "search") {
        if (options.format == "csv")
            printCsv(out, run.rows(), summary);
        else if (options.format == "json")
            printJson(out, run.rows(), summary);
        else
            printText(out, run.rows(), summary);
        return 0;
    }
    const search::SearchTotals& t = run.totals();
    engine::ReportValues values{summary.from,  summary.to,   run.calls(), t.totalHour, t.telponMonthly,
                                t.telponUsage, t.ispMonthly, t.ispUsage,  t.total,     input.decNumber};
    std::string text = engine::reportText(values, env.locale);
    // The report is built for a text box: CR LF between lines and an empty first line.
    std::string plain;
    for (char c : text.substr(text.starts_with("\r\n") ? 2 : 0))
        if (c != '\r')
            plain += c;
    out << plain << '\n';
    if (!options.save.empty())
        engine::SaveReport(options.save, values, env.locale);
    return 0;
}

int capture(const Options& options, std::ostream& out, std::ostream& err, const Environment& env) {
    winglue::Ini ini;
    ini.setIniName((options.dir / "Dialmeter.ini").string());
    engine::Settings settings(ini);
    std::unique_ptr<winglue::DialupService> dialup = winglue::makeDialupService(options.dir);
    // Like the tray monitor at its start, record the Internet library's version for the search.
    int32_t version = winglue::FileVersion(*dialup).GetFileVersion(winglue::internetLibraryName)[2];
    settings.write(engine::keys::DllVersion, int64_t(version));

    dialwatch::SettingsSnapshot snapshot;
    snapshot.logFile = options.log.empty() ? settings.text(engine::keys::LogFile) : options.log;
    if (snapshot.logFile.empty())
        throw UsageError{"no modem log: give --log FILE or set LogFile in " + ini.IniName()};
    snapshot.DateFormat = settings.text(engine::keys::DateFormat);
    snapshot.ConnectString = settings.text(engine::keys::ConnectString);
    snapshot.DisconnectString = settings.text(engine::keys::DisconnectString);
    snapshot.PreConnect = settings.text(engine::keys::PreConnect);
    snapshot.InternetMajorVersion = version;
    snapshot.KeepLast = settings.text(engine::keys::KeepLast);
    if (!fs::exists(snapshot.logFile))
        err << "dialmeter-cli: the modem log " << snapshot.logFile
            << " does not exist; only the store is pruned\n";

    ConsoleDesktop desktop(err);
    dialwatch::SessionStore sessions(options.dir, env.clock, *dialup, desktop);
    dialwatch::TrayState state;
    sessions.Get_Log_Contents(snapshot, state);
    sessions.Keep_The_Last_Months(snapshot);
    if (state.Status == "Error")
        return 1;
    std::optional<std::string> stored =
        dialwatch::readFileIfExists(sessions.storePath(), "the session store");
    size_t lines = stored ? size_t(std::count(stored->begin(), stored->end(), '\n')) : 0;
    out << sessions.storePath().string() << ": " << lines << (lines == 1 ? " line\n" : " lines\n");
    return 0;
}

} // namespace

winglue::MsgResult ConsoleDesktop::messageBox(const winglue::Message& message) {
    m_err << "dialmeter-cli: " << message.title << ": " << message.text << '\n';
    return message.buttons == winglue::MsgButtons::YesNo ||
                   message.buttons == winglue::MsgButtons::YesNoCancel
               ? winglue::MsgResult::Yes
               : winglue::MsgResult::Ok;
}

bool ConsoleDesktop::startProgram(const std::string&, const std::vector<std::string>&) {
    return false;
}

int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           const Environment& env) {
    try {
        Options options = parseArguments(arguments);
        if (options.help || arguments.empty()) {
            out << kUsage;
            return 0;
        }
        if (options.command != "search" && options.command != "report" && options.command != "capture")
            throw UsageError{options.command.empty() ? "no command given (search, report, capture)"
                                                     : "unknown command '" + options.command + "'"};
        requireDirectory(options);
        return options.command == "capture" ? capture(options, out, err, env)
                                            : searchOrReport(options, out, err, env);
    } catch (const UsageError& error) {
        err << "dialmeter-cli: " << error.message << " (see dialmeter-cli --help)\n";
        return 2;
    } catch (const winglue::RuntimeError& error) {
        err << "dialmeter-cli: error " << error.number() << ": " << error.description() << '\n';
        return 1;
    } catch (const std::exception& error) {
        err << "dialmeter-cli: " << error.what() << '\n';
        return 1;
    }
}

} // namespace cli
