#include "cli/Cli.h"

#include "SearchOutput.h"

#include "engine/DateText.h"
#include "engine/Report.h"
#include "search/PeriodCommands.h"
#include "search/PeriodSearch.h"
#include "sessionstore/SessionStore.h"
#include "sessionstore/StoreNames.h"
#include "settings/Settings.h"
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
    fs::path store = sessionstore::storePath(options.dir);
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
    std::unique_ptr<winglue::DialupService> dialup =
        winglue::makeDialupService(options.dir, {{}, env.networkManager});
    // Like the tray monitor at its start, record the Internet library's version for the search.
    int32_t version = winglue::FileVersion(*dialup).GetFileVersion(winglue::internetLibraryName)[2];
    settings.write(engine::keys::DllVersion, int64_t(version));

    sessionstore::SettingsSnapshot snapshot = sessionstore::load(settings);
    if (!options.log.empty())
        snapshot.logFile = options.log;
    if (snapshot.logFile.empty())
        throw UsageError{"no modem log: give --log FILE or set LogFile in " + ini.IniName()};
    if (!fs::exists(snapshot.logFile))
        err << "dialmeter-cli: the modem log " << snapshot.logFile
            << " does not exist; only the store is pruned\n";

    sessionstore::SessionStore sessions(options.dir, env.clock, *dialup);
    sessionstore::LogCheckResult captured = sessions.Get_Log_Contents(snapshot);
    // File access errors (9, 75) are the ones the tray retries without a word.
    if (!captured.ok() && captured.error != 9 && captured.error != 75)
        err << "dialmeter-cli: Dialmeter - Get_Log_Contents: Error '" << captured.error << "', "
            << captured.description << '\n';
    sessionstore::LogCheckResult pruned = sessions.Keep_The_Last_Months(snapshot);
    if (!pruned.ok())
        err << "dialmeter-cli: Dialmeter - Keep_The_Last_Months: No.: " << pruned.error << " - "
            << pruned.description << '\n';
    if (!captured.ok())
        return 1;
    std::optional<std::string> stored = winglue::readFileIfExists(sessions.storePath(), "the session store");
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
