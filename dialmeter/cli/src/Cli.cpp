/*
 * Turns a command line into one run of search, report, chart, capture or status, and into an exit
 * status. runCli answers help and version first, then parses the arguments, picks the program
 * directory and hands both to the command's function, which opens a Workspace on the settings and
 * the session store. Text for the standard output goes through one OutputSink, while warnings go
 * straight to the error stream. Commands fail by throwing, and the handlers in runCli turn what
 * they catch into one message and status 1 or 2.
 */
#include "cli/Cli.h"

#include "Chart.h"
#include "SearchOutput.h"
#include "Status.h"

#include "engine/DateText.h"
#include "engine/Report.h"
#include "search/PeriodCommands.h"
#include "search/PeriodSearch.h"
#include "sessionstore/SessionStore.h"
#include "sessionstore/StoreLock.h"
#include "sessionstore/StoreNames.h"
#include "settings/Settings.h"
#include "winglue/DialupFactory.h"
#include "winglue/FileReplace.h"
#include "winglue/FileVersion.h"
#include "winglue/Ini.h"
#include "winglue/RuntimeError.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef DIALMETER_VERSION
// Must be a string literal, since runCli joins it to the literals beside it.
#define DIALMETER_VERSION "unknown"
#endif

namespace cli {

namespace fs = std::filesystem;
using logformat::Date;

namespace {

// Written by hand: nothing ties this text to kCommandOptions, isFlag and takesValue, so a changed
// option has to be changed here as well.
constexpr std::string_view kUsage = R"(Usage: dialmeter-cli [COMMAND] [OPTIONS]

Meters what dial-up Internet use costs, from the session store and the tariffs that
the dialmeter and dialwatch programs keep in their program directory.

Commands:
  search     list the calls of a period with their costs, then the totals
             (the command when none is given)
  report     print the usage report of a period
  capture    copy new dial, connect and hang-up lines of the modem log into the
             session store and prune it to the kept months, as dialwatch does
  status     the current month's cost so far, the budget and what is left of it,
             and the call in progress with its running cost
  chart      draw the costs of a period as a chart file: a bar per day for a
             period within one month, else a bar per month

Options (--opt VALUE or --opt=VALUE):
  --dir DIR          directory holding Dialmeter.ini and Modem.dat (default: the
                     program directory the desktop programs use)
  --period NAME      search, report, chart: today, yesterday, this-week, current-month,
                     previous-month or all-months (default: the StartUp setting)
  --from DATE        search, report, chart: first day of the period, YYYY-MM-DD (with --to)
  --to DATE          search, report, chart: last day of the period, YYYY-MM-DD (with --from)
  --format FORMAT    search: text (default, in the locale), csv or json;
                     status: text or json
  --totals           search --format csv: the totals of the period instead of the calls
  --save FILE        report: also write the report to FILE (a FIFO or a device is
                     written into, never replaced); - writes it to the standard
                     output instead of the shown report
  --output FILE      chart: the file to write, FILE.svg or FILE.png (a FIFO or a device
                     is written into, never replaced)
  --log FILE         capture: the modem log to read (default: LogFile of the settings)
  --quiet            capture: no line on success
  --connection NAME  capture: the name of the dial-up connection that the dial lines
                     stored now go with (default: the connection that is up)
  --lock-wait SECONDS
                     capture: how long to wait for another process's lock on the session
                     store before giving up with status 1 (default 60, 0: do not wait)
  --version          print the version and exit
  -h, --help         show this help and exit

Text follows the locale (LC_ALL, LC_NUMERIC, LC_MONETARY, LC_TIME, LANG); csv and json
do not. Exit status: 0 done, 1 failed while working, 2 bad command line, 3 (status)
the month's budget is used up.
See man dialmeter-cli and man dialmeter.ini.
)";

// A bad command line: reported as one line, exit status 2.
struct UsageError {
    // Without the program's name, the command and the hint at --help, which runCli puts around it.
    std::string message;
};

// A failure while working: reported as one line, exit status 1.
struct WorkError {
    // Holds the whole reason, with its error number where there is one; runCli only puts the
    // prefix before it.
    std::string message;
};

// The options each command takes; --version and --help stand apart.
const std::map<std::string, std::vector<std::string>, std::less<>> kCommandOptions = {
    {"search", {"dir", "period", "from", "to", "format", "totals"}},
    {"report", {"dir", "period", "from", "to", "save"}},
    {"capture", {"dir", "log", "quiet", "connection", "lock-wait"}},
    {"status", {"dir", "format"}},
    {"chart", {"dir", "period", "from", "to", "output"}},
};

// Names come without their dashes. An option in neither this list nor that of takesValue is
// unknown to parseArguments, so a new one needs a place in one of the two and in kCommandOptions
// under its commands.
bool isFlag(std::string_view name) {
    return name == "totals" || name == "quiet";
}

// Both wordsOutsideValues and parseArguments ask this, which keeps them agreed on which arguments
// are values and which are words.
bool takesValue(std::string_view name) {
    return name == "dir" || name == "period" || name == "from" || name == "to" || name == "format" ||
           name == "save" || name == "output" || name == "log" || name == "connection" || name == "lock-wait";
}

// What parseArguments lets through: the command is a key of kCommandOptions, and each option
// belongs to it, was given once and has a value that is not empty unless it is a flag.
struct Options {
    std::string command;
    std::map<std::string, std::string, std::less<>> given; // option name to value ("" for flags)

    bool has(std::string_view name) const { return given.find(name) != given.end(); }
    // The fallback counts only for an option that was not given. A given flag answers "", just as
    // a missing one does without a fallback, so flags have to be asked for with has().
    std::string get(std::string_view name, std::string fallback = {}) const {
        auto found = given.find(name);
        return found == given.end() ? fallback : found->second;
    }
};

// The arguments that are not the value of an option before them ("--connection -h" names a
// connection "-h"); an option that takes a value takes the next argument, whatever it looks like.
std::vector<std::string_view> wordsOutsideValues(const std::vector<std::string>& arguments) {
    // The views point into `arguments`, which has to outlive them.
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        words.push_back(argument);
        // An option written with "=" holds its value itself, so nothing is skipped after it.
        // "--log x capture" gives the words "--log" and "capture"; "--log=x capture" gives both of
        // its arguments.
        if (argument.starts_with("--") && argument.find('=') == std::string::npos &&
            takesValue(argument.substr(2)))
            ++i;
    }
    return words;
}

// The command word of the arguments, skipping option values; empty when there is none.
std::string findCommand(const std::vector<std::string>& arguments) {
    // Used before the arguments are parsed, so that a message about a bad command line can name
    // the command. A lone "-" counts as a command word here because parseArguments takes it as
    // one.
    for (std::string_view word : wordsOutsideValues(arguments))
        if (!word.starts_with("-") || word == "-")
            return std::string(word);
    return {};
}

// The loop judges each argument by itself; the checks after it need the command, which may stand
// before, between or after the options. The first rule broken is thrown as a UsageError, so one
// run reports one mistake.
Options parseArguments(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!argument.starts_with("-") || argument == "-") {
            if (!options.command.empty())
                throw UsageError{"unexpected argument '" + argument + "'"};
            options.command = argument;
            continue;
        }
        // runCli has already answered -h, so an argument with a single dash that gets here is
        // unknown.
        if (!argument.starts_with("--"))
            throw UsageError{"unknown option " + argument};
        std::size_t equals = argument.find('=');
        // The first "=" divides name from value, and later ones belong to the value: in
        // "--dir=/a=b" it is at index 5, so the name is the 3 characters from index 2, "dir", and
        // the value is "/a=b".
        std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        if (!takesValue(name) && !isFlag(name))
            throw UsageError{"unknown option --" + name};
        std::string value;
        if (isFlag(name)) {
            if (equals != std::string::npos)
                throw UsageError{"--" + name + " takes no value"};
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else {
            if (i + 1 >= arguments.size())
                throw UsageError{"--" + name + " needs a value"};
            // Moves the loop past the value too, so that a value starting with a dash is not read
            // as an option.
            value = arguments[++i];
        }
        // Catches both "--dir=" and an empty argument after "--dir".
        if (!isFlag(name) && value.empty())
            throw UsageError{"--" + name + " needs a value"};
        // emplace leaves a stored value alone and answers false when the name is already there,
        // which tells a repeated option.
        if (!options.given.emplace(name, value).second)
            throw UsageError{"--" + name + " given twice"};
    }
    // What a user typing the program's name alone wants: the calls of the default period.
    if (options.command.empty())
        options.command = "search";
    auto allowed = kCommandOptions.find(options.command);
    if (allowed == kCommandOptions.end())
        throw UsageError{"unknown command '" + options.command + "'"};
    // The map is sorted by name, so of several options that do not go with the command the first
    // in the alphabet is reported, not the first typed.
    for (const auto& [name, value] : options.given)
        if (std::find(allowed->second.begin(), allowed->second.end(), name) == allowed->second.end())
            throw UsageError{"--" + name + " does not go with " + options.command};
    if (options.has("format")) {
        const std::string format = options.get("format");
        if (format != "text" && format != "csv" && format != "json")
            throw UsageError{"unknown format '" + format + "' (text, csv, json)"};
    }
    // kCommandOptions allows --format for status as it does for search, so the one value that
    // status lacks is refused here.
    if (options.command == "status" && options.get("format") == "csv")
        throw UsageError{"status writes text or json, not csv"};
    if (options.has("connection")) {
        const std::string name = options.get("connection");
        if (winglue::hasControlCharacter(name))
            throw UsageError{"--connection must be one line without control characters"};
    }
    // Without --format the value is "", so --totals alone is refused too, although text is the
    // default format.
    if (options.has("totals") && options.get("format") != "csv")
        throw UsageError{"--totals goes with --format csv only"};
    if (options.command == "chart" && !options.has("output"))
        throw UsageError{"chart needs --output FILE.svg or --output FILE.png"};
    // Asks the same function as writeChart, so that a name it would refuse ends as a usage error
    // before the settings are opened or a search is run.
    if (options.has("output") && !chartFileKind(options.get("output")))
        throw UsageError{"--output '" + options.get("output") + "' does not end in .svg or .png"};
    return options;
}

constexpr int LongestLockWait = 86400;

// --lock-wait: whole seconds from 0 to a day.
std::chrono::milliseconds lockWait(const Options& options) {
    if (!options.has("lock-wait"))
        return sessionstore::DefaultLockWait;
    const std::string text = options.get("lock-wait");
    int seconds = 0;
    // from_chars stops at the first character that is not part of the number, so "12s" leaves
    // `end` short of the text's end and is refused. It reads a minus sign, hence the test for less
    // than 0, but neither a plus sign nor leading blanks. A number too large for an int comes back
    // as an error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || seconds < 0 || seconds > LongestLockWait)
        throw UsageError{"--lock-wait '" + text + "' is not a whole number of seconds from 0 to " +
                         std::to_string(LongestLockWait)};
    return std::chrono::seconds(seconds);
}

// YYYY-MM-DD with a four-figure year from 0100 to 9999.
std::optional<Date> parseIsoDate(std::string_view text) {
    // The fixed length and the places of the dashes let the figures be read by position below
    // without any further check of bounds.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // Takes figures only, so a sign or a blank within a field fails. With at most four figures the
    // value cannot overflow.
    auto number = [&](std::size_t at, std::size_t length) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
    // The shape alone would allow "0099-01-01"; the year test refuses it, and 0100 is the first
    // year to pass.
    if (!year || !month || !day || *year < 100)
        return std::nullopt;
    return logformat::validDate(*year, *month, *day);
}

std::string systemReason(int error) {
    return std::strerror(error);
}

// Refuses a path that exists but is not a regular file (a directory, a FIFO, a device), so that
// nothing blocks on it or reads it as a file. Answers whether it exists.
bool checkRegularFile(const fs::path& path, std::string_view what) {
    // stat follows symbolic links, so a link to a regular file is accepted and a link that leads
    // nowhere counts as a missing file.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Only ENOENT means missing. Another failure, such as a directory that may not be
        // searched, has to be an error, or a store that is there would be taken for an empty one.
        if (errno == ENOENT)
            return false;
        throw WorkError{path.string() + ": cannot read " + std::string(what) + ": " + systemReason(errno)};
    }
    if (S_ISDIR(st.st_mode))
        throw WorkError{path.string() + ": cannot read " + std::string(what) + ": " + systemReason(EISDIR)};
    if (!S_ISREG(st.st_mode))
        throw WorkError{path.string() + ": cannot read " + std::string(what) + ": not a regular file"};
    return true;
}

// A wrong --dir is a usage error, status 2. The default directory is not checked here; if it is
// missing, requireSettings reports the missing settings file with status 1.
fs::path chooseDirectory(const Options& options, const Environment& env) {
    if (!options.has("dir"))
        return env.programDirectory;
    fs::path dir = options.get("dir");
    std::error_code error;
    // With an error code passed in, is_directory does not throw: a path that cannot be looked up
    // ends in the same message as one that is no directory.
    if (!fs::is_directory(dir, error))
        throw UsageError{"'" + dir.string() + "' is not a directory"};
    return dir;
}

// The settings file must be there and readable before anything is read or written: a settings
// object over a missing file would read every key as empty.
fs::path requireSettings(const fs::path& dir) {
    fs::path ini = dir / "Dialmeter.ini";
    struct stat st {};
    if (::stat(ini.c_str(), &st) != 0) {
        if (errno == ENOENT)
            throw WorkError{"no settings file " + ini.string()};
        throw WorkError{"no settings file " + ini.string() + ": " + systemReason(errno)};
    }
    if (S_ISDIR(st.st_mode))
        throw WorkError{"no settings file " + ini.string() + ": " + systemReason(EISDIR)};
    if (!S_ISREG(st.st_mode))
        throw WorkError{"no settings file " + ini.string() + ": not a regular file"};
    // Opened only to learn whether this process may read the file, which stat does not tell.
    // O_NONBLOCK keeps the open from waiting if a FIFO has taken the file's place since the stat.
    int fd = ::open(ini.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw WorkError{"no settings file " + ini.string() + ": " + systemReason(errno)};
    ::close(fd);
    return ini;
}

// DllVersion as the tray recorded it; when it never ran here, decided as it would decide it (5
// when a dial-up back end is usable, else 4), without writing it.
int decideDllVersion(settings::Settings& settings, const fs::path& dir, const Environment& env) {
    if (!settings.stored(settings::keys::DllVersion).empty())
        return search::readDllVersion(settings);
    // Reached only when no value is recorded; with a recorded one, a search or report makes no
    // dial-up service at all.
    std::unique_ptr<winglue::DialupService> dialup =
        winglue::makeDialupService(dir, {env.pppd, env.networkManager});
    return winglue::FileVersion(*dialup).GetFileVersion(winglue::internetLibraryName)[2];
}

// The period of a search or report; nothing for all-months over an empty store.
std::optional<search::Period> choosePeriod(const Options& options, settings::Settings& settings,
                                           const Environment& env, std::string_view dateFormat,
                                           const fs::path& store, bool storeExists) {
    // Dates or --period win over the StartUp setting, which is read only when neither is given.
    bool dates = options.has("from") || options.has("to");
    if (dates && options.has("period"))
        throw UsageError{"give either --period or --from and --to, not both"};
    if (dates) {
        if (!options.has("from") || !options.has("to"))
            throw UsageError{"--from and --to go together"};
        std::optional<Date> from = parseIsoDate(options.get("from")), to = parseIsoDate(options.get("to"));
        // Both dates have been parsed by now; this loop only finds which one to name in the
        // message, --from ahead of --to. After it both hold a value, which the comparison below
        // relies on.
        for (const char* name : {"from", "to"})
            if (!parseIsoDate(options.get(name)))
                throw UsageError{"--" + std::string(name) + " '" + options.get(name) +
                                 "' is not a date YYYY-MM-DD with a year from 0100 to 9999"};
        // Equal dates are allowed and make a period of one day.
        if (*from > *to)
            throw UsageError{"--from " + isoDate(*from) + " is after --to " + isoDate(*to)};
        return search::Period{*from, *to};
    }
    std::string name = options.get("period");
    if (name.empty()) {
        switch (search::startupChoiceFromText(settings.text(settings::keys::StartUp))) {
        case search::StartupChoice::ThisWeek:
            name = "this-week";
            break;
        case search::StartupChoice::CurrentMonth:
            name = "current-month";
            break;
        case search::StartupChoice::AllMonths:
            name = "all-months";
            break;
        // Any other choice, not just one that stands for today, falls back to today.
        default:
            name = "today";
        }
    }
    Date today = env.clock.today();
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
        std::error_code error;
        // On failure file_size sets the error and returns the largest value, not 0, so the error
        // needs its own test, and that test has to come after the call.
        if (!storeExists || fs::file_size(store, error) == 0 || error)
            return std::nullopt;
        search::Period period = search::allMonthsPeriod(today, store, dateFormat);
        // The two ends are put in order here, as --from and --to are required to be in order
        // above.
        if (period.from > period.to)
            std::swap(period.from, period.to);
        return period;
    }
    // Only a --period value can get here, since the names chosen from StartUp are all handled
    // above.
    throw UsageError{"unknown period '" + name +
                     "' (today, yesterday, this-week, current-month, previous-month, all-months)"};
}

// An empty file that is not on disk, for a search over a store that does not exist yet.
struct EmptyStore {
    EmptyStore() : fd(::memfd_create("dialmeter-empty-store", MFD_CLOEXEC)) {
        // A constructor that throws is not followed by the destructor, so close is not called for
        // the failed descriptor.
        if (fd < 0)
            throw WorkError{std::string("cannot make an empty store: ") + systemReason(errno)};
    }
    ~EmptyStore() { ::close(fd); }
    // A copy would close the same descriptor a second time.
    EmptyStore(const EmptyStore&) = delete;
    EmptyStore& operator=(const EmptyStore&) = delete;
    // The path leads to the descriptor of this very process, so it can be opened only here and
    // only while the object lives.
    fs::path path() const { return "/proc/self/fd/" + std::to_string(fd); }
    int fd;
};

// What a command reads in a program directory: the settings file, which must be there, and the
// session store, which may be missing but is otherwise a regular file. A missing store reads as
// an empty one.
class Workspace {
public:
    // Members are initialised in the order of their declaration, not of this list. The settings
    // file is therefore checked before the store, and a directory lacking the one and holding a
    // directory in the other's place is reported for its settings file. The Ini gets its name only
    // after both checks have passed.
    explicit Workspace(const fs::path& dir)
        : directory(dir), iniPath(requireSettings(dir)), store(sessionstore::storePath(dir)),
          storeExists(checkRegularFile(store, "the session store")) {
        ini.setIniName(iniPath.string());
    }
    // DllVersion as recorded, or as the tray would decide it.
    int dllVersion(const Environment& env) { return decideDllVersion(settings, directory, env); }
    search::SearchInput searchInput(const Environment& env) {
        return search::RefreshVar(settings, dllVersion(env));
    }
    // The path of an empty store is good only as long as this Workspace, which owns the descriptor
    // behind it. It is made at the first call and kept, so later calls give the same path.
    fs::path storeToRead() {
        if (storeExists)
            return store;
        if (!m_empty)
            m_empty.emplace();
        return m_empty->path();
    }

    const fs::path directory;
    const fs::path iniPath;
    const fs::path store;
    // Found out once, at construction: a store that another process creates later in the run still
    // reads as empty here.
    const bool storeExists;
    winglue::Ini ini;
    // Has to stay below `ini`, which it is built on and which must be initialised first.
    settings::Settings settings{ini};

private:
    std::optional<EmptyStore> m_empty;
};

void warnPassedOver(std::ostream& err, const std::string& command, const search::PassedOverLines& passed,
                    const fs::path& store) {
    if (passed.count == 0)
        return;
    // The stored line goes through quoteLine, so that a control character in it cannot break up
    // the warning or upset a terminal.
    err << "dialmeter-cli: " << command << ": warning: " << passed.count
        << (passed.count == 1 ? " line of " : " lines of ") << store.string()
        << (passed.count == 1 ? " was" : " were") << " passed over (first: line " << passed.firstLineNumber
        << ", \"" << quoteLine(passed.firstLine) << "\")\n";
}

// Serves search, report and chart. They share the choice of period and the PeriodSearch, and then
// drive it differently: in slices where rows are used on the way, in one go for the report. The
// warnings stand at the end because the lines passed over and the unknown accounts are complete
// only when the search is.
int searchOrReport(const Options& options, const fs::path& dir, OutputSink& out, std::ostream& err,
                   const Environment& env) {
    Workspace work(dir);
    settings::Settings& settings = work.settings;
    search::SearchInput input = work.searchInput(env);
    std::optional<search::Period> period =
        choosePeriod(options, settings, env, input.dateFormat, work.store, work.storeExists);
    const std::string format = options.get("format", "text");
    const bool search = options.command == "search";
    // All months of an empty store: the chart of today, empty.
    if (!period && options.command == "chart")
        period = search::todayPeriod(env.clock.today());

    // Left without a period are only search and report, for all-months over a missing or empty
    // store. That is no failure: the status is 0, and csv and json get their own form of an empty
    // result.
    if (!period) {
        if (!search || format == "text")
            out.text("The session store is empty.\n");
        else
            printEmptyStore(out, format == "json", options.has("totals"), input.decNumber);
        return 0;
    }

    search::PeriodSearch run(settings, input, work.storeToRead(), *period, env.locale);
    ShownPeriod shown{*period, engine::formatShortDate(period->from, env.locale),
                      engine::formatShortDate(period->to, env.locale), input.decNumber};

    if (options.command == "chart") {
        writeChart(run, search::readBudget(settings), options.get("output"), env.chartFile, env.locale,
                   env.outputWriteSteps);
    } else if (search && format == "text") {
        // The rows are all kept for the column widths, which are taken while each row is fresh.
        TextTable table(run.rows());
        // The last row may still change in the next step, so the argument leaves it out: with 5
        // rows it is 4.
        while (run.step(1 << 14))
            if (!run.rows().empty())
                table.measure(run.rows().size() - 1);
        table.print(out, run, shown);
    } else if (search) {
        // Every row but the last is final as soon as it is made: written and forgotten at once,
        // so that memory stays flat whatever the store's size.
        RowStream stream(out, format == "json", options.has("totals"), shown);
        std::size_t written = 0;
        // Row numbers run on through the whole search, released rows included, so `written` is
        // both the count of rows done and the number of the next one. With --totals no row is
        // written, yet the rows are released just the same to keep memory flat.
        auto writeFinal = [&](std::size_t upTo) {
            if (!options.has("totals"))
                for (; written < upTo; ++written)
                    stream.row(run.rows().values(written));
            run.releaseRowsBefore(upTo);
            written = upTo;
        };
        // Waits until a row besides the last is new: with 3 written and 4 rows nothing happens,
        // with 6 rows the rows 3 and 4 are written and row 5 is held back.
        while (run.step(1 << 14))
            if (run.rows().size() > written + 1)
                writeFinal(run.rows().size() - 1);
        // The search is over, so the row held back is final too.
        writeFinal(run.rows().size());
        stream.finish(run.exactTotals(), run.passedOver().count);
    } else {
        // The report shows totals only: no rows are made.
        run.makeNoRows();
        run.run();
        const search::SearchTotals& t = run.totals();
        engine::ReportValues values{shown.fromText, shown.toText, run.calls(), t.totalHour, t.telponMonthly,
                                    t.telponUsage,  t.ispMonthly, t.ispUsage,  t.total,     input.decNumber};
        // "-" is a value of --save and not a file name here, so it has to be dealt with before the
        // branch that saves to a file.
        if (options.get("save") == "-") {
            // The standard output gets the report as a saved file holds it, and nothing else.
            out.text(engine::reportFileText(
                engine::reportFigures(values, env.locale, engine::ReportForm::File), env.locale));
        } else {
            std::string text = engine::reportText(values, env.locale);
            // The report is built for a text box: CR LF between lines and an empty first line.
            std::string plain;
            // Drops one leading line break and then every CR: "\r\nA\r\nB" becomes "A\nB", and the
            // line after the loop ends it with a newline.
            for (char c : std::string_view(text).substr(text.starts_with("\r\n") ? 2 : 0))
                if (c != '\r')
                    plain += c;
            plain += '\n';
            out.text(plain);
            if (options.has("save")) {
                // Shown first, then saved, when both go to one place (/dev/stdout).
                out.flush();
                // If the save fails, the exception leads to status 1, but the report has already
                // been shown.
                engine::SaveReport(options.get("save"), values, env.locale, env.outputWriteSteps);
            }
        }
    }
    warnPassedOver(err, options.command, run.passedOver(), work.store);
    // Like the lines passed over, unknown accounts bring a warning and leave the status at 0.
    if (std::string unknown = search::unknownAccountsText(run.unknownAccounts(), env.locale);
        !unknown.empty())
        err << "dialmeter-cli: " << options.command << ": warning: " << unknown << '\n';
    return 0;
}

// A failure with its number, as every command ends its message: "TEXT (error N)".
std::string numbered(const std::string& text, int number) {
    return text + " (error " + std::to_string(number) + ")";
}

// "line 3 of FILE: " or "FILE: " before a message, unless the message names them already.
std::string failureText(const sessionstore::LogCheckResult& result) {
    std::string text = result.description;
    std::string file = result.file.string();
    if (!file.empty() && text.find(file) == std::string::npos)
        text = (result.line ? "line " + std::to_string(result.line) + " of " : std::string()) + file + ": " +
               text;
    if (!result.reason.empty() && text.find(result.reason) == std::string::npos)
        text += ": " + result.reason;
    // With description, file and reason all empty, the standard text for the error number stands
    // in.
    if (text.empty())
        text = winglue::RuntimeError::standardDescription(result.error);
    return numbered(text, result.error);
}

// `rest` brings its own leading blank: a count of 1 with " read, " gives "1 line read, ".
std::string counted(std::size_t count, std::string_view rest) {
    return std::to_string(count) + (count == 1 ? " line" : " lines") + std::string(rest);
}

// The connection a capture was told about: up, under the given name.
class NamedConnection : public winglue::DialupService {
public:
    // Takes the place of a real back end in capture. It reports a connection without looking for
    // one, and hangUp answers false because there is no line behind it to end.
    explicit NamedConnection(std::string name) : m_name(std::move(name)) {}
    winglue::DialupState state() override { return {true, m_name}; }
    bool hangUp() override { return false; }
    bool usable() override { return true; }

private:
    std::string m_name;
};

int capture(const Options& options, const fs::path& dir, OutputSink& out, std::ostream& err,
            const Environment& env) {
    // Read first, so that a bad --lock-wait ends as a usage error before the settings or the store
    // are looked at.
    std::chrono::milliseconds wait = lockWait(options);
    Workspace work(dir);

    sessionstore::SettingsSnapshot snapshot = sessionstore::load(work.settings, work.dllVersion(env));
    // --log wins over the LogFile setting and is judged more strictly: a log named by the user
    // must exist, while a missing log from the settings brings only a warning, since the store can
    // still be pruned.
    if (options.has("log")) {
        snapshot.logFile = options.get("log");
        if (!checkRegularFile(snapshot.logFile, "the modem log"))
            throw WorkError{snapshot.logFile + ": cannot read the modem log: " + systemReason(ENOENT) +
                            " (error 53)"};
        // Opened only as a trial, so that a log that may not be read stops the command before the
        // session store is touched.
        int fd = ::open(snapshot.logFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw WorkError{snapshot.logFile + ": cannot read the modem log: " + systemReason(errno) +
                            " (error 75)"};
        ::close(fd);
    } else if (snapshot.logFile.empty()) {
        throw UsageError{"no modem log: give --log FILE or set " + std::string(settings::keys::LogFile.key) +
                         " in " + work.iniPath.string()};
    } else if (!checkRegularFile(snapshot.logFile, "the modem log")) {
        err << "dialmeter-cli: capture: warning: the modem log " << snapshot.logFile
            << " does not exist; only the store is pruned\n";
    }

    // The hooks know the connection they were run for, so they name it rather than leave the
    // name to whichever back end is visible at this moment.
    std::unique_ptr<winglue::DialupService> dialup =
        options.has("connection") ? std::make_unique<NamedConnection>(options.get("connection"))
                                  : winglue::makeDialupService(dir, {env.pppd, env.networkManager});
    // The dial-up service is declared before the store that is given it, and so is destroyed after
    // it.
    sessionstore::SessionStore sessions(dir, env.clock, *dialup);
    sessions.setLockWait(wait);
    sessions.setWriteSteps(env.storeWriteSteps);
    // Capture and pruning in one pass over the store, as one write. Stopped by SIGTERM (the
    // hooks' time limit) or SIGINT, it leaves no half-written store behind (winglue::FileReplacement).
    sessionstore::LogCheckResult captured = sessions.checkLog(snapshot);
    // Comes before the test for failure, so that the notice is shown even when the capture then
    // throws.
    if (!captured.notice.empty())
        err << "dialmeter-cli: capture: warning: " << captured.notice << '\n';
    if (!captured.ok())
        throw WorkError{failureText(captured)};
    if (captured.linesPassedOver > 0) {
        err << "dialmeter-cli: capture: warning: " << counted(captured.linesPassedOver, " of ")
            << snapshot.logFile << (captured.linesPassedOver == 1 ? " was" : " were") << " passed over";
        // The number and text of the first line are added only when a line number is known; 0
        // means there is none.
        if (captured.firstPassedOverLine)
            err << " (first: line " << captured.firstPassedOverLine << ", \""
                << quoteLine(captured.firstPassedOverText) << "\")";
        err << '\n';
    }
    // A log that was read without a single match points to strings in the settings that do not fit
    // it, so they are quoted. It stays a warning with status 0, and an empty log does not bring
    // it.
    if (captured.linesRead > 0 && captured.linesMatched == 0)
        err << "dialmeter-cli: capture: warning: none of the " << counted(captured.linesRead, " of ")
            << snapshot.logFile << " matched " << settings::keys::PreConnect.key << " \""
            << quoteLine(snapshot.preConnect) << "\", " << settings::keys::ConnectString.key << " \""
            << quoteLine(snapshot.connectString) << "\" or " << settings::keys::DisconnectString.key << " \""
            << quoteLine(snapshot.disconnectString)
            << "\"; a message must start at character 26 of its line, and a log whose times have "
               "three-figure fractions needs \"?\" before each string\n";
    // Gives, for example, "12 lines read, 3 new lines stored, 0 lines passed over, 1 line pruned".
    // --quiet drops this line only; the warnings above go to the error stream either way.
    if (!options.has("quiet"))
        out.text(counted(captured.linesRead, " read, ") + std::to_string(captured.linesStored) + " new " +
                 (captured.linesStored == 1 ? "line" : "lines") + " stored, " +
                 counted(captured.linesPassedOver, " passed over, ") +
                 counted(captured.linesPruned, " pruned\n"));
    return 0;
}

int status(const Options& options, const fs::path& dir, OutputSink& out, const Environment& env) {
    Workspace work(dir);
    std::unique_ptr<winglue::DialupService> dialup =
        winglue::makeDialupService(dir, {env.pppd, env.networkManager});
    // The time and the state of the connection are taken once and handed over as values, so the
    // whole answer is worked out for one moment.
    StatusInput input{work.settings,
                      work.searchInput(env),
                      work.storeToRead(),
                      env.clock.now(),
                      env.locale,
                      dialup->state().connected,
                      options.get("format") == "json"};
    // The exit status is decided there, unlike in the other commands, which return 0 or throw.
    return printStatus(input, out);
}

} // namespace

std::string quoteLine(std::string_view line) {
    constexpr std::size_t kLongest = 60;
    std::string text;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        // In UTF-8 the bytes after a character's first are of the form 10xxxxxx. They are not
        // counted, so "é", two bytes, is one character, and the cut falls before a first byte,
        // never within a character.
        bool continuation = (c & 0xC0) == 0x80;
        // Compares before it counts: 60 characters pass whole, and the start of the 61st brings
        // the "...".
        if (!continuation && characters++ == kLongest)
            return text + "...";
        // Made unsigned above, so that bytes from 0x80 up do not look like values below 0x20 and
        // are kept as they are.
        text += c < 0x20 || c == 0x7F ? '?' : char(c);
    }
    return text;
}

winglue::MsgResult ConsoleDesktop::messageBox(const winglue::Message& message) {
    m_err << "dialmeter-cli: " << message.title << ": " << message.text << '\n';
    // Nobody is there to ask, so a question that offers Yes is answered with it at once, and any
    // other box with Ok.
    return message.buttons == winglue::MsgButtons::YesNo ||
                   message.buttons == winglue::MsgButtons::YesNoCancel
               ? winglue::MsgResult::Yes
               : winglue::MsgResult::Ok;
}

bool ConsoleDesktop::startProgram(const std::string&, const std::vector<std::string>&) {
    // Tells the caller that nothing was started.
    return false;
}

int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           const Environment& env) {
    // Stands outside the try block, so that the handlers can still flush what a command wrote
    // before it failed.
    OutputSink sink(out);
    // Only a known command goes into the prefix; a mistyped one leaves plain "dialmeter-cli: " and
    // is named by the message itself.
    std::string command = findCommand(arguments);
    std::string prefix =
        "dialmeter-cli: " +
        (command.empty() || !kCommandOptions.contains(command) ? std::string() : command + ": ");
    // Output that could not be written turns any status into 1, even the 3 of status, because the
    // reader did not get the whole answer.
    auto finishOutput = [&](int status) {
        if (!sink.flush()) {
            err << prefix << "cannot write the standard output: " << systemReason(sink.error()) << '\n';
            return 1;
        }
        return status;
    };
    try {
        // Looked for ahead of the parsing, so that help is given even when the rest of the line is
        // wrong. The first of these options decides, and one that is the value of another option
        // does not count.
        for (std::string_view argument : wordsOutsideValues(arguments)) {
            if (argument == "-h" || argument == "--help" || argument == "--version") {
                sink.text(argument == "--version" ? std::string("dialmeter-cli " DIALMETER_VERSION "\n")
                                                  : std::string(kUsage));
                return finishOutput(0);
            }
        }
        Options options = parseArguments(arguments);
        fs::path dir = chooseDirectory(options, env);
        // parseArguments lets only the five commands of kCommandOptions through, so the last
        // branch gets search, report and chart.
        int status = options.command == "capture"  ? capture(options, dir, sink, err, env)
                     : options.command == "status" ? cli::status(options, dir, sink, env)
                                                   : searchOrReport(options, dir, sink, err, env);
        return finishOutput(status);
    } catch (const UsageError& error) {
        // Nothing is flushed here: a UsageError is thrown before its command has put any text into
        // the sink.
        err << prefix << error.message << " (see dialmeter-cli --help)\n";
        return 2;
    } catch (const WorkError& error) {
        // Puts the output made so far ahead of the message. Whether this flush succeeds does not
        // matter, as the status is 1 already.
        sink.flush();
        err << prefix << error.message << '\n';
        return 1;
    } catch (const OutputError&) {
        // The sink itself has failed, so it is not flushed again but only asked for its error.
        err << prefix << "cannot write the standard output: " << systemReason(sink.error()) << '\n';
        return 1;
    } catch (const winglue::FileError& error) {
        sink.flush();
        std::string text = error.description();
        // The system's reason is added only when the description does not contain it yet, so that
        // it is not said twice.
        if (!error.reason().empty() && text.find(error.reason()) == std::string::npos)
            text += ": " + error.reason();
        err << prefix << numbered(text, error.number()) << '\n';
        return 1;
    } catch (const winglue::RuntimeError& error) {
        sink.flush();
        err << prefix << numbered(error.description(), error.number()) << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        // What the capture reports for it too; the memory of the work is free again by now.
        sink.flush();
        err << prefix << numbered(winglue::RuntimeError::standardDescription(7), 7) << '\n';
        return 1;
    } catch (const std::exception& error) {
        // What writeChart throws for a missing or failed drawing arrives here and has no error
        // number. This handler has to stay last: std::bad_alloc is a std::exception too and would
        // otherwise lose its own message.
        sink.flush();
        err << prefix << error.what() << '\n';
        return 1;
    }
}

} // namespace cli
