/*
 * Runs the command-line program in-process through cli::runCli and compares its exit status, its
 * two output texts and the files it leaves with expected ones. The shared fixture gives a test its
 * own folder with a settings file and a store of one call, a clock standing at noon on 15
 * September 2000, and two string streams in place of the standard outputs. A typical test rewrites
 * some of these files, calls run() and then looks at out, err or the store. run() empties both
 * streams first, so text needed from an earlier run has to be copied out before the next. Tests
 * that need another clock, locale, program directory or chart writer fill in a cli::Environment
 * and call cli::runCli themselves, and then clearing the streams between runs is up to them.
 */
#include "cli/Cli.h"
#include "testsupport/FakeClock.h"
#include "testsupport/TempDir.h"

#include "search/PeriodSearch.h"
#include "search/SearchInput.h"
#include "settings/Settings.h"
#include "winglue/Ini.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <pwd.h>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;
using logformat::makeDate;
using logformat::makeTime;

namespace {

// The settings of the example in the settings file's manual page.
const std::vector<std::string> kExampleSettings = {"[General]",
                                                   "LogFile=/var/log/dialmeter/modem.log",
                                                   "StartUp=CurrentMonth",
                                                   "PreConnect=Dialing",
                                                   "PhoneMonthly=12.50",
                                                   "DecNumber=2",
                                                   "FreeTime=30",
                                                   "PhoCoIndex=4",
                                                   "ISPFeeIdx=1",
                                                   "HollydayIndex=1",
                                                   "SpcDaysIDX=0",
                                                   "KeepLast=3",
                                                   "[ISP]",
                                                   "ConnectString=Connection established",
                                                   "DisconnectString=Disconnected.",
                                                   "DateFormat=mm-dd-yyyy",
                                                   "PreConnectFee=0",
                                                   "[Phone]",
                                                   "FreeTime=0",
                                                   "PreConnectFee=0.05",
                                                   "[1]",
                                                   "Name=Default",
                                                   "TF=08:00:00",
                                                   "TT=17:59:59",
                                                   "Cost=0.002",
                                                   "[2]",
                                                   "Name=Default",
                                                   "TF=18:00:00",
                                                   "TT=07:59:59",
                                                   "Cost=0.001",
                                                   "[3]",
                                                   "Name=Sunday",
                                                   "TF=00:00:00",
                                                   "TT=00:00:00",
                                                   "Cost=0.0008",
                                                   "[4]",
                                                   "Name=Holiday",
                                                   "TF=00:00:00",
                                                   "TT=00:00:00",
                                                   "Cost=0.0008",
                                                   "[ISP1]",
                                                   "Acc=HomeNet",
                                                   "Monthly=10",
                                                   "Charges=2",
                                                   "[HollydayList]",
                                                   "1=25/12/2026"};

// googletest constructs a new CliTest for each TEST_F, so files, streams and settings changed by
// one test are not seen by the next. Within one test the state does carry over: table-driven tests
// have to put the files back themselves between their cases.
class CliTest : public testing::Test {
protected:
    // The body of the constructor runs after the members are initialised, although they are
    // declared at the end of the class, so dir already names the folder when the files are
    // written.
    CliTest() { writeFixture(); }

    // Writes the settings and the store that the expected amounts are worked out from. Both prices
    // come to 1 a second: Cost=1 for the phone, and Charges=3600 an hour at the provider. A call
    // of 1800 seconds therefore costs 1,800 on either side. Tests that spoil these two files call
    // this again to get them back, which works because write() replaces the whole content.
    void writeFixture() {
        write("Dialmeter.ini",
              {"[General]", "DllVersion=5", "PreConnect=Dialing", "DecNumber=2", "PhoCoIndex=1",
               "ISPFeeIdx=1", "[ISP]", "ConnectString=Connection established", "DisconnectString=Hanging up",
               "DateFormat=mm-dd-yyyy", "[1]", "Name=Default", "TF=00:00:00", "TT=00:00:00", "Cost=1",
               "[ISP1]", "Acc=My, ISP", "Monthly=10", "Charges=3600"});
        // One call: connected at 10:00:30, hung up at 10:30:30, so 30 minutes counted from the
        // connect line and not from the dial line. The account follows the dash after the dial
        // message. Its name holds a comma, so CSV output of this plain fixture already needs
        // quoting.
        write("Modem.dat", {"09-01-2000 10:00:00.10 - Dialing.-My, ISP",
                            "09-01-2000 10:00:30.10 - Connection established at 115200bps.",
                            "09-01-2000 10:30:30.10 - Hanging up the modem."});
    }

    // Replaces the file with the given lines, each ended by CR LF. An empty list leaves an empty
    // file, which is how tests get an empty store or a mere placeholder. A name with folders in it
    // needs those folders to exist, since opening a stream does not create them.
    void write(const std::string& name, const std::vector<std::string>& lines) {
        // Binary mode keeps the bytes as written, so that comparisons of the store can be made to
        // the byte.
        std::ofstream file(dir / name, std::ios::binary);
        for (const std::string& line : lines)
            file << line << "\r\n";
    }

    // Returns the bytes as they are, CR included. A file that cannot be opened gives an empty
    // string, just as an empty file does, so a test that cares about the difference checks for
    // existence separately.
    std::string readFile(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    // Lists the names directly in the folder, without going into subfolders. A directory is
    // iterated in no particular order; the set sorts the names so that two listings can be
    // compared as values.
    std::set<std::string> listDir() {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    // The program's environment, its pppd back end looking below the test's folder only.
    cli::Environment environment(const logformat::Clock& with,
                                 engine::LocaleConventions locale = engine::LocaleConventions::english()) {
        // The locale is fixed to the English one unless a test hands in another, so the expected
        // dates and amounts do not depend on the locale of the machine that runs the tests.
        cli::Environment env{with, std::move(locale)};
        // A test that wants pppd to be found plants usr/sbin/pppd below dir, as the one with the
        // unreadable KeepLast does.
        env.pppd = winglue::pppdOptionsBelow(dir);
        return env;
    }
    cli::Environment environment() { return environment(clock); }

    // Runs one command line, given without the program's name, and returns the exit status. The
    // environment is built anew for the run, so changes to a test's own Environment object have no
    // effect here; such a test has to call cli::runCli directly.
    int run(std::vector<std::string> arguments) {
        out.str("");
        err.str("");
        return cli::runCli(arguments, out, err, environment());
    }

    // Members are initialised in the order of their declaration, and dir is taken from tmp, so tmp
    // has to stay above it.
    testsupport::TempDir tmp{"dialmeter-cli"};
    fs::path dir = tmp.dir();
    // This moment decides what the named periods mean: current-month is 9/1/2000 to 9/30/2000 and
    // today is 9/15/2000. The fixture's call on 1 September is inside the first and outside the
    // second, so a search of today gives no rows.
    testsupport::FakeClock clock{{makeDate(2000, 9, 15), makeTime(12, 0, 0)}};
    std::ostringstream out, err;
};

// Works the fixture through to the shown text: 1800 seconds cost 1,800 by phone and 1,800 at the
// provider, 3,600 for the row. The grand total adds the provider's monthly 10 and a phone monthly
// fee of 0, as none is set, which gives $3,610.00. Whole amounts keep their decimal point in the
// rows and the fee lines, and the grand total is the one written as currency.
TEST_F(CliTest, SearchPrintsAlignedRowsAndTotals) {
    ASSERT_EQ(run({"search", "--dir", dir.string(), "--period", "current-month"}), 0) << err.str();
    EXPECT_EQ(out.str(),
              "Date      Time start  Time long  Account    Speed  Phone cost  ISP cost  T O T A L\n"
              "9/1/2000  10:00:30    00:30:00   My, ISP  115,200      1,800.    1,800.     3,600.\n"
              "\n"
              "Period: 9/1/2000 to 9/30/2000\n"
              "Total call:         1\n"
              "Total hour:         00:30:00\n"
              "Phone monthly fee:  0.\n"
              "Phone usage fee:    1,800.\n"
              "ISP monthly fee:    10.\n"
              "ISP usage fee:      1,800.\n"
              "T O T A L:          $3,610.00\n");
    EXPECT_EQ(err.str(), "");
}

// Every row of the list shows the cells the search's rows write, padded to the widest cell of
// its column: fee rows of both kinds, a call that never logged its end, and more different
// amounts than the list keeps written at once.
TEST_F(CliTest, SearchTextRowsShowTheirCellsAligned) {
    // The prices are odd fractions so that amounts of many different lengths arise. The account
    // name holds a two-byte UTF-8 letter, so a layout that counted bytes would be one column off.
    // Both PreConnectFee values are set, one for the phone and one for the provider, so that fee
    // rows appear beside the calls.
    write("Dialmeter.ini", {"[General]",
                            "DllVersion=5",
                            "PreConnect=Dialing",
                            "DecNumber=2",
                            "FormatNumber=#,##0.##",
                            "ShortNumber=#0.##",
                            "PhoCoIndex=1",
                            "ISPFeeIdx=1",
                            "[Phone]",
                            "PreConnectFee=0.05",
                            "[ISP]",
                            "ConnectString=Connection established",
                            "DisconnectString=Hanging up",
                            "DateFormat=mm-dd-yyyy",
                            "PreConnectFee=0.5",
                            "[1]",
                            "Name=Default",
                            "TF=00:00:00",
                            "TT=00:00:00",
                            "Cost=0.0137",
                            "[ISP1]",
                            "Acc=Caf\xc3\xa9 Net",
                            "Monthly=10",
                            "Charges=1.7"});
    std::vector<std::string> lines;
    char text[96];
    // 6000 calls at 17 a day fill days 0 to 352 after 1 January, so the last is on 18 December.
    // The year can therefore stay a literal 2000 in the line format, and the searched range of the
    // whole year covers them.
    for (int i = 0; i < 6000; ++i) {
        // 17 calls a day, each of its own length.
        auto ymd = logformat::ymd(makeDate(2000, 1, 1) + std::chrono::days{i / 17});
        // A call has a slot of 80 minutes, 4800 seconds. The length is 1 to 4700 seconds and the
        // connect line comes at 20, so a call ends at second 4720 of its slot at the latest,
        // before the next one dials. The last slot starts at 76800 and ends by 81520, short of the
        // day's 86400. As 7 and 4700 have no common factor, the lengths repeat only after 4700
        // calls.
        int slot = i % 17 * 80 * 60, length = 1 + i * 7 % 4700;
        // Gives the start of a log line at a number of seconds into the slot. The date, the time
        // with two fraction digits and the separators make 25 characters, so the message appended
        // to it begins at character 26.
        auto at = [&](int seconds) {
            int s = slot + seconds;
            std::snprintf(text, sizeof text, "%02u-%02u-2000 %02d:%02d:%02d.10 - ", unsigned(ymd.month()),
                          unsigned(ymd.day()), s / 3600, s / 60 % 60, s % 60);
            return std::string(text);
        };
        // Six calls, numbers 7, 1007 and so on to 5007, have no dial line, so a connect line
        // without a dial line of its own also occurs in a long store.
        if (i % 1000 != 7)
            lines.push_back(at(0) + "Dialing.-Caf\xc3\xa9 Net");
        // The speeds run from 9600 to 38400 in steps of 4800, so the column holds numbers of four
        // and of five digits and its alignment shows.
        lines.push_back(at(20) + "Connection established at " + std::to_string(9600 + i % 7 * 4800) + "bps.");
        // Six other calls, numbers 500 to 5500, have no hang-up line. These are the ones listed
        // with an unknown length.
        if (i % 1000 != 500)
            lines.push_back(at(20 + length) + "Hanging up the modem.");
    }
    write("Modem.dat", lines);
    ASSERT_EQ(run({"search", "--dir", dir.string(), "--from=2000-01-01", "--to=2000-12-31"}), 0) << err.str();

    // A second search over the same files and dates, made directly with the search classes,
    // supplies the cells. The program's text is then compared with a layout built here, so the
    // test checks padding and alignment and leaves the prices themselves to others.
    winglue::Ini ini;
    ini.setIniName((dir / "Dialmeter.ini").string());
    settings::Settings settings(ini);
    search::PeriodSearch reference(settings, search::RefreshVar(settings, 5), dir / "Modem.dat",
                                   {makeDate(2000, 1, 1), makeDate(2000, 12, 31)},
                                   engine::LocaleConventions::english());
    reference.run();
    const search::RowTable& rows = reference.rows();
    // Checks that the test reaches the size it is meant for. The 6000 calls alone would stay below
    // 8192 rows, so the fee rows must have been made as well.
    ASSERT_GT(rows.size(), 2 * std::size_t(4096));
    // Counts characters and not bytes: a UTF-8 continuation byte has 10 as its top two bits and is
    // skipped. "Café Net" is 9 bytes long and counts as 8.
    auto width = [](const std::string& cell) {
        return std::size_t(
            std::count_if(cell.begin(), cell.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    // The headings are the first row and take part in the widths, so a column whose cells are all
    // shorter than its heading is still as wide as the heading.
    std::vector<std::vector<std::string>> cells = {
        {"Date", "Time start", "Time long", "Account", "Speed", "Phone cost", "ISP cost", "T O T A L"}};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        cells.emplace_back();
        for (int c = 0; c < int(search::ColumnCount); ++c)
            cells.back().push_back(rows.cell(r, c));
    }
    // The widths need a full pass over the rows before the first line can be laid out, because the
    // widest cell may be in the last row.
    std::size_t widths[search::ColumnCount] = {};
    for (const auto& row : cells)
        for (std::size_t c = 0; c < search::ColumnCount; ++c)
            widths[c] = std::max(widths[c], width(row[c]));
    std::string expected;
    for (const auto& row : cells) {
        std::string line;
        for (std::size_t c = 0; c < search::ColumnCount; ++c) {
            std::string pad(widths[c] - width(row[c]), ' ');
            // Speed and the columns from PhoneCost on are numbers and are padded on the left, the
            // others on the right. The comparison relies on the cost columns being the last ones
            // in the column order.
            bool right = c == search::col::Speed || c >= search::col::PhoneCost;
            line += (c ? "  " : "") + (right ? pad + row[c] : row[c] + pad);
        }
        // Drops the spaces at the end of a line. If a line were nothing but spaces,
        // find_last_not_of would give npos, and npos + 1 wraps to 0, which leaves an empty line.
        expected += line.substr(0, line.find_last_not_of(' ') + 1) + '\n';
    }
    // Compares the list without the totals. The blank line before "Period: " is where they begin,
    // and the + 1 keeps the line break that ends the last row, since expected has one too.
    EXPECT_EQ(out.str().substr(0, out.str().find("\n\nPeriod: ") + 1), expected);
    // A connect line's own fee row and a call that never logged its end.
    for (const char* shown : {R"(  Connect Fee  \* +\* )", "  Unknown  "})
        EXPECT_TRUE(std::regex_search(expected, std::regex(shown))) << shown;
}

// Today has no call, so the text tested here is the report's frame. It exists in two forms: on the
// output the lines are indented by four spaces and end in LF, in the saved file they start at the
// margin and end in CR LF.
TEST_F(CliTest, ReportPrintsAndSavesTheUsageReport) {
    fs::path saved = dir / "report.txt";
    ASSERT_EQ(run({"report", "--dir", dir.string(), "--period", "today", "--save", saved.string()}), 0)
        << err.str();
    EXPECT_TRUE(out.str().starts_with("    PHONE USAGE REPORT.\n    ---------------------------------\n"))
        << out.str();
    EXPECT_NE(out.str().find("    Periode: 9/15/2000 to 9/15/2000\n"), std::string::npos);
    std::ifstream file(saved, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The title has 19 characters, and 21 with its CR LF, so the comparison also proves that no
    // indentation and no byte order mark comes before it.
    EXPECT_EQ(text.substr(0, 21), "PHONE USAGE REPORT.\r\n");
}

// Only a regular file is replaced (a link to one stays a link); a FIFO or a character device is
// written into and stays what it is; "-" puts the saved form on the standard output alone.
TEST_F(CliTest, SaveReplacesOnlyRegularFilesAndWritesIntoPipesAndDevices) {
    const std::string d = dir.string();
    // The first save goes to a name that does not exist yet. Its content is the pattern for the
    // cases below: whatever kind of file receives the report, the bytes have to be these.
    ASSERT_EQ(run({"report", "--dir", d, "--period", "today", "--save", (dir / "expected.txt").string()}), 0);
    const std::string expected = readFile(dir / "expected.txt");
    ASSERT_TRUE(expected.starts_with("PHONE USAGE REPORT.\r\n")) << expected;
    // A copy, because the next run() empties out. The cases compare their screen text with it, to
    // show that the target of the save has no influence on what is printed.
    const std::string shown = out.str();

    int reader = -1; // the FIFO's reader, open before the save so that its open does not wait
    // Makes the pipe and opens its reading end at once. With O_NONBLOCK that open returns although
    // there is no writer yet; without a reader in place the save's own open for writing would
    // wait, and the test would hang in its single thread.
    auto fifo = [&](const fs::path& path) {
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(reader, 0);
    };
    // Takes what the save left in the pipe and closes the reader that fifo() opened. The read
    // comes after the save has finished, so the report has to fit into the pipe's own buffer and
    // into this one of 4096 bytes. An end of file or an error gives an empty string, which then
    // fails the comparison.
    auto readFifo = [&] {
        char buffer[4096];
        ssize_t n = ::read(reader, buffer, sizeof buffer);
        ::close(reader);
        return std::string(buffer, n > 0 ? std::size_t(n) : 0);
    };
    // The stream is a temporary and is closed at the end of its statement, so the old content is
    // on disk before the mode changes. The mode of reading and writing for the owner alone is
    // checked again after the save: the new file has to take it over.
    auto regular = [&](const fs::path& path) {
        std::ofstream(path, std::ios::binary) << "old content";
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    };
    // Follows links, as stat does. The structure starts out zeroed, so a failed call gives 0.
    auto inode = [](const fs::path& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_ino;
    };
    // A character device of its own where one can be made (as root): a save that replaced it
    // then harms nothing else.
    fs::path device = "/dev/null";
    // Device 1, 3 is the null device of Linux. Making one can be refused even to root, in a
    // container for example, and then the test falls back to the system's own.
    if (::geteuid() == 0 && ::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        device = dir / "null";

    // prepare builds the target and returns the name to save to; check receives that same name
    // after the run. Both reach the test's variables by reference, so what one notes the other can
    // read.
    struct Case {
        const char* name;
        std::function<fs::path()> prepare; // the name given to --save
        std::function<void(const fs::path&)> check;
    };
    const fs::path file = dir / "old.txt", link = dir / "link.txt", pipe = dir / "pipe";
    // Set by the regular file's prepare and read by its check. It has to live outside the table,
    // because the two are separate functions.
    ino_t before = 0;
    for (const Case& c : {
             Case{"regular file",
                  [&] {
                      regular(file);
                      before = inode(file);
                      return file;
                  },
                  [&](const fs::path&) {
                      EXPECT_EQ(readFile(file), expected);
                      // A new file that is renamed over the old one exists beside it for a moment,
                      // so the two cannot share an inode number. An equal number would mean that
                      // the old file had been emptied and written in place, where an interruption
                      // leaves half a report.
                      EXPECT_NE(inode(file), before) << "replaced by a new file, in one step";
                      EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                                fs::perms::owner_read | fs::perms::owner_write);
                  }},
             Case{"link to a regular file",
                  [&] {
                      regular(file);
                      fs::create_symlink(file, link);
                      return link;
                  },
                  [&](const fs::path&) {
                      // Renaming a new file over the name given would turn the link into a plain
                      // file and leave its target with the old text. The two checks together show
                      // that the target was replaced and the link was kept.
                      EXPECT_TRUE(fs::is_symlink(link));
                      EXPECT_EQ(readFile(file), expected);
                  }},
             Case{"FIFO",
                  [&] {
                      fifo(pipe);
                      return pipe;
                  },
                  [&](const fs::path&) {
                      EXPECT_EQ(readFifo(), expected);
                      EXPECT_TRUE(fs::is_fifo(pipe));
                  }},
             Case{"link to a FIFO",
                  [&] {
                      fifo(pipe);
                      fs::create_symlink(pipe, link);
                      return link;
                  },
                  [&](const fs::path&) {
                      EXPECT_EQ(readFifo(), expected);
                      EXPECT_TRUE(fs::is_symlink(link));
                      EXPECT_TRUE(fs::is_fifo(pipe));
                  }},
             Case{"character device", [&] { return device; },
                  [&](const fs::path& saved) { EXPECT_TRUE(fs::is_character_file(saved)); }},
         }) {
        // Clears the three names for the next case. fs::remove takes away a link itself and not
        // its target, and a name that does not exist is no error. The device is left alone.
        for (const fs::path& path : {file, link, pipe})
            fs::remove(path);
        fs::path saved = c.prepare();
        EXPECT_EQ(run({"report", "--dir", d, "--period", "today", "--save", saved.string()}), 0)
            << c.name << ": " << err.str();
        EXPECT_EQ(out.str(), shown) << c.name;
        c.check(saved);
        // Looks for a hidden file left in the folder, which would be a temporary that the save did
        // not clean up.
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << c.name << ": " << entry.path();
    }

    // With "-" the output is the saved form alone, without the indented one. No file of that name
    // may appear, neither in the test's folder nor in the current directory, where a relative name
    // would end up.
    EXPECT_EQ(run({"report", "--dir", d, "--period", "today", "--save", "-"}), 0) << err.str();
    EXPECT_EQ(out.str(), expected);
    EXPECT_FALSE(fs::exists(dir / "-"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "-"));

    // /dev/stdout on a pipe: the shown report, then the saved one, both into the pipe.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // Keeps the real standard output so that it can be put back. The writing end is closed once it
    // is duplicated, which leaves descriptor 1 as the pipe's only writer. Putting the old output
    // back then closes the pipe for writing, so the read below meets an end of file and does not
    // wait if nothing was written.
    int savedStdout = ::dup(STDOUT_FILENO);
    ::dup2(ends[1], STDOUT_FILENO);
    ::close(ends[1]);
    // The report shown on the screen goes into the string stream out, as in other runs; what
    // passes through descriptor 1 is the saved form, so the pipe holds exactly the expected text.
    // The status is kept and checked after the output is restored, because a failure message
    // printed earlier would go into the pipe.
    int status = run({"report", "--dir", d, "--period", "today", "--save", "/dev/stdout"});
    ::dup2(savedStdout, STDOUT_FILENO);
    ::close(savedStdout);
    char buffer[4096];
    ssize_t n = ::read(ends[0], buffer, sizeof buffer);
    ::close(ends[0]);
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(std::string(buffer, n > 0 ? std::size_t(n) : 0), expected);
}

// As root, neither a saved report nor a chart goes into another user's folder or through their
// link: their link to a file only root may read leaves that file as it was.
TEST_F(CliTest, RootWritesNoOutputThroughAnotherUsersFolderOrLink) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a folder of another user";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    // The folder belongs to the other user while the file with the secret lies outside it and
    // belongs to root. The one way from the folder to the file is the link made for each case.
    const fs::path theirs = dir / "theirs", secret = dir / "root-only";
    fs::create_directory(theirs);
    ASSERT_EQ(::chown(theirs.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    std::ofstream(secret) << "secret";
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    cli::Environment env = environment();
    // Stands in for the drawing of the chart and returns a ready picture, so the run gets as far
    // as writing the file, and the refusal comes from there.
    env.chartFile.write = [](const chart::ChartFileRequest&) { return chart::ChartFileAnswer{"<svg/>", ""}; };
    struct Case {
        std::vector<std::string> arguments;
        std::string file, message;
    };
    // The part of the message that both commands share: whose folder it is and as whom to run
    // instead. The report and the chart put their own text and error number around it.
    const std::string reason = "\"" + theirs.string() + "\" belongs to nobody; run it as nobody";
    // A list of arguments stops at the option that takes a file name; the loop supplies the name,
    // which depends on the folder.
    for (const Case& c : {
             Case{{"report", "--period", "today", "--save"},
                  "r.txt",
                  "dialmeter-cli: report: Path/File access error: " + (theirs / "r.txt").string() + " (" +
                      reason + ") (error 75)\n"},
             Case{{"chart", "--period", "today", "--output"},
                  "c.svg",
                  "dialmeter-cli: chart: Permission denied: cannot write the chart \"" +
                      (theirs / "c.svg").string() + "\" as root: " + reason + " (error 70)\n"},
         }) {
        fs::create_symlink(secret, theirs / c.file);
        // lchown changes the link itself. chown would follow it and hand the secret file to the
        // other user, and the test would lose its point.
        ASSERT_EQ(::lchown((theirs / c.file).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        std::vector<std::string> arguments = c.arguments;
        // The file name has to come first, as the value of the option that ends the case's list.
        // --dir can follow it anywhere.
        arguments.insert(arguments.end(), {(theirs / c.file).string(), "--dir", dir.string()});
        out.str("");
        err.str("");
        EXPECT_EQ(cli::runCli(arguments, out, err, env), 1) << c.file;
        EXPECT_EQ(err.str(), c.message);
        // A failing status is not enough: the file behind the link must still have its content,
        // and the link must not have been swapped for a file of root's.
        EXPECT_EQ(readFile(secret), "secret");
        EXPECT_TRUE(fs::is_symlink(theirs / c.file));
    }
}

// A call whose account is not in the provider list costs 0 at the provider, and the search and
// the report say so once, with the names and the days of the calls. A connect line before any dial
// line has no account to look up and is not counted.
TEST_F(CliTest, CallsOfAccountsNotInTheProviderListAreNamedOnce) {
    // The store has calls under "ppp0" on two days, one whose dial line ends at the dash and so
    // has an empty name, and one of the listed account. The first call has no dial line before it
    // at all, which is a different thing from an empty name.
    write("Modem.dat",
          {"08-31-2000 23:00:30.10 - Connection established at 115200bps.",
           "08-31-2000 23:10:30.10 - Hanging up the modem.", "09-01-2000 10:00:00.10 - Dialing.-ppp0",
           "09-01-2000 10:00:30.10 - Connection established at 115200bps.",
           "09-01-2000 10:30:30.10 - Hanging up the modem.", "09-02-2000 10:00:00.10 - Dialing.-",
           "09-02-2000 10:00:30.10 - Connection established at 115200bps.",
           "09-02-2000 10:30:30.10 - Hanging up the modem.", "09-03-2000 10:00:00.10 - Dialing.-ppp0",
           "09-03-2000 10:00:30.10 - Connection established at 115200bps.",
           "09-03-2000 10:30:30.10 - Hanging up the modem.", "09-04-2000 10:00:00.10 - Dialing.-My, ISP",
           "09-04-2000 10:00:30.10 - Connection established at 115200bps.",
           "09-04-2000 10:30:30.10 - Hanging up the modem."});
    // The 3 is two calls of "ppp0" and one without a name. A name is given once with its days in
    // brackets, in the order in which the names first occur, and the empty one is written as (no
    // name).
    const std::string warning =
        "warning: 3 calls were priced with provider cost 0 because their account is not "
        "in the provider list: \"ppp0\" (9/1/2000, 9/3/2000), (no name) (9/2/2000).\n";
    for (const char* command : {"search", "report"}) {
        ASSERT_EQ(run({command, "--dir", dir.string(), "--period", "current-month"}), 0) << err.str();
        EXPECT_EQ(err.str(), "dialmeter-cli: " + std::string(command) + ": " + warning);
    }
    // The warning goes to the error output in CSV mode as well, so a program that reads the CSV
    // does not find it among the rows.
    ASSERT_EQ(run({"search", "--dir", dir.string(), "--period", "current-month", "--format", "csv"}), 0);
    EXPECT_EQ(err.str(), "dialmeter-cli: search: " + warning);
    // On 4 September the one call belongs to the listed account, so there is no warning: the rest
    // of the store does not count, just the period searched.
    ASSERT_EQ(run({"search", "--dir", dir.string(), "--from", "2000-09-04", "--to", "2000-09-04"}), 0);
    EXPECT_EQ(err.str(), "");
}

// Every fee of the settings is read within its range: beyond it the search ends with error 6
// naming the key, never with a wrapped amount.
TEST_F(CliTest, AFeeBeyondItsRangeIsOverflowNamingIt) {
    struct Case {
        const char *section, *key, *value, *message;
    };
    // The limits of Charges and Monthly are those of a signed 32-bit number, and the message names
    // the limit on the side that was passed. The value of twenty nines does not fit 64 bits
    // either. 4294967296.5 is 2 to the power 32 and a half: cut to 32 bits its whole part would
    // become 0 and the fee would vanish without a word. The other keys hold amounts and are tried
    // with values given as powers of ten.
    for (const Case& c : {
             Case{"ISP1", "Charges", "2147483648", "[ISP1] Charges is \"2147483648\", beyond 2147483647"},
             Case{"ISP1", "Charges", "99999999999999999999",
                  "[ISP1] Charges is \"99999999999999999999\", beyond 2147483647"},
             Case{"ISP1", "Charges", "-2147483649", "[ISP1] Charges is \"-2147483649\", beyond -2147483648"},
             Case{"ISP1", "Monthly", "4294967296.5", "[ISP1] Monthly is \"4294967296.5\", beyond 2147483647"},
             Case{"General", "PhoneMonthly", "1e16", "[General] PhoneMonthly is \"1e16\", beyond the range"},
             Case{"Phone", "PreConnectFee", "1e20", "[Phone] PreConnectFee is \"1e20\", beyond the range"},
             Case{"ISP", "PreConnectFee", "-1e20", "[ISP] PreConnectFee is \"-1e20\", beyond the range"},
             Case{"1", "Cost", "1e300", "[1] Cost is \"1e300\", beyond the range"},
         }) {
        // The case before left its bad value in the settings, and the search would stop at that
        // one. Starting from the fixture leaves one bad key at a time.
        writeFixture();
        winglue::Ini ini;
        ini.setIniName((dir / "Dialmeter.ini").string());
        ini.WriteINI(c.section, c.key, c.value);
        for (const char* command : {"search", "report"}) {
            EXPECT_EQ(run({command, "--dir", dir.string(), "--period", "current-month"}), 1) << c.message;
            // The table cuts the amounts' messages short at "range" to keep its lines brief; the
            // rest of the sentence is added here. Messages that end in a number are complete as
            // they stand.
            EXPECT_EQ(err.str(), "dialmeter-cli: " + std::string(command) + ": Overflow: " + c.message +
                                     (std::string(c.message).ends_with("range") ? " of amounts" : "") +
                                     " (error 6)\n");
            // The failure comes before anything is printed, so no half list with wrong prices can
            // be taken for a result.
            EXPECT_EQ(out.str(), "");
        }
    }
    // The largest hourly charge is priced as it stands: half an hour of it is half of it.
    writeFixture();
    winglue::Ini ini;
    ini.setIniName((dir / "Dialmeter.ini").string());
    ini.WriteINI("ISP1", "Charges", "2147483647");
    ASSERT_EQ(run({"search", "--dir", dir.string(), "--period", "current-month"}), 0) << err.str();
    EXPECT_NE(out.str().find("1,073,741,823.5"), std::string::npos) << out.str();
}

// The report makes no rows, yet counts and prices every call the search lists, an unended one
// among them.
TEST_F(CliTest, ReportTotalsAreTheSearchsTotals) {
    // Three calls of different kinds: one of 30 minutes, one on 2 September whose end was not
    // logged, and one of 70 minutes that runs past midnight into 4 September. These are the cases
    // where counting without making rows could come to another result than the list.
    write("Modem.dat",
          {"09-01-2000 10:00:00.10 - Dialing.-My, ISP",
           "09-01-2000 10:00:30.10 - Connection established at 115200bps.",
           "09-01-2000 10:30:30.10 - Hanging up the modem.", "09-02-2000 08:00:00.10 - Dialing.-My, ISP",
           "09-02-2000 08:00:10.10 - Connection established at 9600bps.",
           "09-03-2000 23:00:00.10 - Dialing.-My, ISP",
           "09-03-2000 23:00:20.10 - Connection established at 9600bps.",
           "09-04-2000 00:10:20.10 - Hanging up the modem."});
    ASSERT_EQ(run({"search", "--dir", dir.string(), "--period", "current-month"}), 0) << err.str();
    const std::string search = out.str();
    ASSERT_NE(search.find("Unknown"), std::string::npos) << search;
    ASSERT_EQ(run({"report", "--dir", dir.string(), "--period", "current-month"}), 0) << err.str();
    const std::string report = out.str();
    EXPECT_NE(search.find("Total call:         3\n"), std::string::npos) << search;
    EXPECT_NE(report.find("Total call: 3\n"), std::string::npos) << report;
    // The search pads its labels to 20 columns, so the value starts 20 characters after the label,
    // and HH:MM:SS is 8 long. The report uses its own wording and spacing, which is why the value
    // is cut out and put behind the report's label.
    const std::string hours = search.substr(search.find("Total hour:") + 20, 8);
    EXPECT_NE(report.find("Total Hour: " + hours + "\n"), std::string::npos) << hours << "\n" << report;
    // This label too is padded to 20 columns. The text is taken to the end of the output, so it
    // includes the line break, and the report's total has to end its line at the same place.
    const std::string total = search.substr(search.rfind("T O T A L:") + 20);
    EXPECT_NE(report.find("T O T A L:   " + total), std::string::npos) << total << report;
}

TEST_F(CliTest, BadCommandLinesGetOneLineAndStatusTwoAndCreateNothing) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The folder is a good one in nearly all cases, so that the mistake named in the message is
    // the one that stops the run.
    const std::string d = dir.string();
    const std::string saved = (dir / "saved.txt").string();
    // Each case is stopped by its arguments alone. 2000-02-30 has the right form but is no day of
    // the calendar; --dir= has a value of no characters, which counts as none; an option given
    // twice is refused even with the same value. The last case has no command, so it is taken as a
    // search and its message speaks of search. The line break in --connection is refused because
    // the name becomes part of one line of the store.
    for (const Case& c : {
             Case{{"search", "--dir", (dir / "nowhere").string(), "--period", "today"}, "is not a directory"},
             Case{{"search", "--dir", d, "--from", "2000-02-30", "--to", "2000-03-01"},
                  "--from '2000-02-30'"},
             Case{{"search", "--dir", d, "--from=0099-01-01", "--to=2000-03-01"}, "from 0100 to 9999"},
             Case{{"search", "--dir", d, "--from=-001-01-01", "--to=2000-03-01"}, "from 0100 to 9999"},
             Case{{"search", "--dir", d, "--from", "2000-09-01"}, "--from and --to go together"},
             Case{{"search", "--dir", d, "--from", "2000-09-02", "--to", "2000-09-01"}, "is after --to"},
             Case{{"search", "--dir", d, "--period", "fortnight"}, "search: unknown period 'fortnight'"},
             Case{{"search", "--dir", d, "--period", "today", "--format", "xml"}, "unknown format 'xml'"},
             Case{{"search", "--dir", d, "--verbose"}, "unknown option --verbose"},
             Case{{"search", "--dir"}, "--dir needs a value"},
             Case{{"search", "--dir=", "--period=today"}, "--dir needs a value"},
             Case{{"search", "--period=today", "--dir", d, "--period", "today"},
                  "search: --period given twice"},
             Case{{"capture", "--dir", d, "--format", "json"}, "capture: --format does not go with capture"},
             Case{{"search", "--dir", d, "--save", saved}, "--save does not go with search"},
             Case{{"report", "--dir", d, "--save=" + saved, "--period", "week"}, "unknown period"},
             Case{{"search", "--dir", d, "--totals"}, "--totals goes with --format csv only"},
             Case{{"capture", "--dir", d, "--quiet=yes"}, "--quiet takes no value"},
             Case{{"capture", "--dir", d, "--connection", "a\nb"}, "--connection must be one line"},
             Case{{"prune", "--dir", d}, "unknown command 'prune'"},
             Case{{"--dir", d, "--save", saved}, "--save does not go with search"},
         }) {
        EXPECT_EQ(run(c.arguments), 2) << c.message;
        // The table holds the telling part of the message. The fixed beginning, the pointer to
        // --help at the end and the single line break are checked apart, as they are the same in
        // all cases.
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_TRUE(err.str().starts_with("dialmeter-cli: ")) << err.str();
        EXPECT_TRUE(err.str().ends_with(" (see dialmeter-cli --help)\n")) << err.str();
        std::string message = err.str();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(out.str(), "");
    }
    // After the whole table the folder holds what the fixture put there. The saved.txt named in
    // three of the cases has not been made, so the arguments are checked before a file is opened
    // for writing.
    EXPECT_EQ(listDir(), (std::set<std::string>{"Dialmeter.ini", "Modem.dat"}));
}

TEST_F(CliTest, LongOptionsTakeTheirValueInTheSameArgumentOrTheNext) {
    // Besides the joined form of the options this puts one of them before the command, so the
    // command need not be the first argument.
    ASSERT_EQ(run({"--period=current-month", "search", "--dir=" + dir.string(), "--format=csv"}), 0)
        << err.str();
    std::string joined = out.str();
    ASSERT_EQ(run({"search", "--dir", dir.string(), "--period", "current-month", "--format", "csv"}), 0);
    EXPECT_EQ(out.str(), joined);
}

TEST_F(CliTest, VersionAndHelpWinOverTheRestOfTheLine) {
    // An unknown option in front of --version would otherwise be a usage error with status 2.
    // regex_match has to fit the whole output, so nothing but the version line may be printed.
    EXPECT_EQ(run({"search", "--bogus", "--version"}), 0);
    EXPECT_TRUE(std::regex_match(out.str(), std::regex("dialmeter-cli [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << out.str();
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_TRUE(out.str().starts_with("Usage: dialmeter-cli")) << out.str();
}

// The program's name alone lists the calls of the default period (the StartUp setting, else today)
// of the program directory; options alone go with that search.
TEST_F(CliTest, WithoutACommandTheDefaultPeriodIsSearched) {
    // The fixture has no StartUp setting, so the default period is today, which has no calls. The
    // output then consists of the totals, and this text is what the other two spellings have to
    // give.
    ASSERT_EQ(run({"search", "--dir", dir.string()}), 0) << err.str();
    const std::string searched = out.str();
    ASSERT_NE(searched.find("Total call:"), std::string::npos) << searched;
    // The next call goes to cli::runCli without run(), so out has to be emptied here or the texts
    // of both runs would be joined.
    out.str("");
    cli::Environment withoutDir = environment();
    // With neither a command nor --dir the folder comes from the environment, which stands for the
    // place where the program is installed.
    withoutDir.programDirectory = dir;
    ASSERT_EQ(cli::runCli({}, out, err, withoutDir), 0) << err.str();
    EXPECT_EQ(out.str(), searched);
    EXPECT_EQ(run({"--dir", dir.string()}), 0) << err.str();
    EXPECT_EQ(out.str(), searched);
    ASSERT_EQ(run({"--dir", dir.string(), "--format", "csv", "--period", "current-month"}), 0) << err.str();
    const std::string csv = out.str();
    ASSERT_EQ(run({"search", "--dir", dir.string(), "--format", "csv", "--period", "current-month"}), 0);
    EXPECT_EQ(out.str(), csv);
    // The two CSV texts would also be equal if neither had a row. Finding the call's speed shows
    // that the period given was really used and not the default one.
    EXPECT_NE(csv.find("115200"), std::string::npos) << csv;
}

// Every failure while working is exit status 1 with one line naming the command and what failed.
TEST_F(CliTest, FailuresWhileWorkingGiveStatusOneAndOneLine) {
    // prepare breaks one thing in a fresh folder, and message is the end of the expected error
    // line. The beginning is built from the command's name, so the table need not repeat it.
    struct Case {
        std::function<void()> prepare;
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::string d = dir.string();
    const std::string log = (dir / "modem.log").string();
    // Directories and pipes take the places of the settings, the store and the log in turn. A pipe
    // without a writer would block a plain open for reading, so a program that did not look at the
    // kind of file first would hang here instead of failing. The expected reason tells the two
    // apart: "Is a directory" for one and "not a regular file" for the other.
    for (const Case& c : {
             Case{[&] { fs::remove(dir / "Dialmeter.ini"); },
                  {"search", "--dir", d, "--period", "today"},
                  "search: no settings file " + (dir / "Dialmeter.ini").string() + "\n"},
             Case{[&] {
                      fs::remove(dir / "Dialmeter.ini");
                      fs::create_directory(dir / "Dialmeter.ini");
                  },
                  {"capture", "--dir", d, "--log", log},
                  "capture: no settings file " + (dir / "Dialmeter.ini").string() + ": Is a directory\n"},
             Case{[&] {
                      fs::remove(dir / "Dialmeter.ini");
                      ::mkfifo((dir / "Dialmeter.ini").c_str(), 0600);
                  },
                  {"report", "--dir", d},
                  "report: no settings file " + (dir / "Dialmeter.ini").string() + ": not a regular file\n"},
             Case{[&] {
                      fs::remove(dir / "Modem.dat");
                      ::mkfifo((dir / "Modem.dat").c_str(), 0600);
                  },
                  {"search", "--dir", d, "--period", "today"},
                  "cannot read the session store: not a regular file\n"},
             Case{[&] {
                      fs::remove(dir / "Modem.dat");
                      fs::create_directory(dir / "Modem.dat");
                  },
                  {"capture", "--dir", d, "--log", log},
                  "cannot read the session store: Is a directory\n"},
             Case{[] {},
                  {"capture", "--dir", d, "--log", (dir / "missing.log").string()},
                  "missing.log: cannot read the modem log: No such file or directory (error 53)\n"},
             Case{[&] { ::mkfifo(log.c_str(), 0600); },
                  {"capture", "--dir", d, "--log", log},
                  "modem.log: cannot read the modem log: not a regular file\n"},
             Case{[&] { fs::create_directory(dir / "log-dir"); },
                  {"capture", "--dir", d, "--log", (dir / "log-dir").string()},
                  "log-dir: cannot read the modem log: Is a directory\n"},
             Case{[&] { fs::create_directory(dir / "saved"); },
                  {"report", "--dir", d, "--period", "today", "--save", (dir / "saved").string()},
                  "(error 75)\n"},
             Case{[&] {
                      write("Dialmeter.ini", {"[General]", "DllVersion=five"});
                  },
                  {"search", "--dir", d, "--period", "today"},
                  "(error 13)\n"},
         }) {
        // The folder was emptied at the end of the case before, so both files are written again;
        // prepare then damages or replaces one of them.
        writeFixture();
        c.prepare();
        // Taken after prepare and before the run, so that it shows what the command itself adds or
        // removes.
        std::set<std::string> files = listDir();
        // Reads the store if it is a regular file. Opening the pipe that one case puts there would
        // block the test, so other kinds count as an empty text, before and after alike.
        auto store = [&] {
            return fs::is_regular_file(dir / "Modem.dat") ? readFile(dir / "Modem.dat") : "";
        };
        std::string before = store();
        EXPECT_EQ(run(c.arguments), 1) << c.message;
        std::string message = err.str();
        EXPECT_TRUE(message.starts_with("dialmeter-cli: " + c.arguments[0] + ": ")) << message;
        EXPECT_TRUE(message.ends_with(c.message)) << message << " should end with " << c.message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(store(), before);
        // Where the settings file is missing or is something else, the command has to stop before
        // it makes a file of any kind; creating a default settings file would show up in this
        // listing.
        if (!fs::is_regular_file(dir / "Dialmeter.ini")) {
            EXPECT_EQ(listDir(), files) << message;
        }
        // A directory or pipe under the name of a settings or store file cannot simply be written
        // over by the next writeFixture, so the whole folder goes. It has to be made again at
        // once, since write() does not create it.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
}

// Memory that runs out is one numbered failure in every command, as the capture has always said
// it, and the store stays as it was.
TEST_F(CliTest, OutOfMemoryIsErrorSevenInEveryCommand) {
    // Every reading of this clock runs out of memory: the failure comes from within the work.
    struct OutOfMemoryClock : logformat::Clock {
        logformat::LocalDateTime now() const override { throw std::bad_alloc(); }
    } outOfMemory;
    // The capture reads the clock for its pruning.
    winglue::Ini ini;
    ini.setIniName((dir / "Dialmeter.ini").string());
    ini.WriteINI("General", "KeepLast", "3");
    // Gives the capture a line to work on, so that it gets beyond reading the log before the clock
    // fails.
    write("modem.log", {"09-02-2000 10:00:30.10 - Connection established at 115200bps."});
    const std::string before = readFile(dir / "Modem.dat");
    // Each command gets the arguments it needs to reach the clock. The table leaves out --dir,
    // which is the same for all and is added in the loop.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"search", "--period", "current-month"},
             {"search", "--period", "current-month", "--format", "json"},
             {"report", "--period", "current-month"},
             {"status"},
             {"chart", "--period", "current-month", "--output", (dir / "c.svg").string()},
             {"capture", "--log", (dir / "modem.log").string()},
         }) {
        std::vector<std::string> withDir = arguments;
        withDir.insert(withDir.end(), {"--dir", dir.string()});
        out.str("");
        err.str("");
        EXPECT_EQ(cli::runCli(withDir, out, err, environment(outOfMemory)), 1);
        EXPECT_EQ(err.str(), "dialmeter-cli: " + arguments[0] + ": Out of memory (error 7)\n");
        // The capture is the command that writes the store, so this matters most for the last
        // case: it fails while pruning, and the new line must not have been stored by then.
        EXPECT_EQ(readFile(dir / "Modem.dat"), before) << arguments[0];
    }
}

// A write of the standard output that fails (a full disk) is a failure, not a silent success.
TEST_F(CliTest, AFailedWriteOfTheOutputIsStatusOne) {
    // A stream buffer without room. Single characters arrive in overflow and longer pieces in
    // xsputn, so both have to refuse, or some of the output would seem to be written. The returned
    // values make the ostream set its bad state, and errno carries the reason, as a failed write
    // to a full disk would leave it.
    struct FullBuffer : std::streambuf {
        int overflow(int) override {
            errno = ENOSPC;
            return EOF;
        }
        std::streamsize xsputn(const char*, std::streamsize) override {
            errno = ENOSPC;
            return 0;
        }
    } full;
    std::ostream fullOut(&full);
    // The list is run in its three formats, since a check after one of them would say nothing
    // about the others. The expected message stops at the colon; the system's own wording of the
    // reason follows there.
    for (const char* format : {"text", "csv", "json"}) {
        err.str("");
        EXPECT_EQ(
            cli::runCli({"search", "--dir", dir.string(), "--period", "current-month", "--format", format},
                        fullOut, err, environment()),
            1);
        EXPECT_TRUE(err.str().starts_with("dialmeter-cli: search: cannot write the standard output: "))
            << err.str();
    }
}

// The man page's example: its settings and store give its CSV and JSON to the byte, the same under
// any locale, and the JSON is valid for a strict parser.
TEST_F(CliTest, MachineOutputIsTheManualsExampleUnderEveryLocale) {
    // The example is checked to the byte, so a change to its settings, its log lines or the output
    // format has to be made in the manual and here together.
    write("Dialmeter.ini", kExampleSettings);
    write("Modem.dat",
          {"12-01-2026 09:10:05.12 - Dialing ...-HomeNet",
           "12-01-2026 09:10:40.57 - Connection established at 115200bps.",
           "12-01-2026 10:01:12.03 - Disconnected.", "12-25-2026 20:30:00.10 - Dialing ...-HomeNet",
           "12-25-2026 20:30:31.40 - Connection established at 33600bps.",
           "12-25-2026 21:45:59.10 - Disconnected.", "12-28-2026 19:02:11.20 - Dialing ...-HomeNet",
           "12-28-2026 19:02:44.93 - Connection established at 49333bps."});
    const std::string d = "--dir=" + dir.string();
    const std::vector<std::string> period = {"--from=2026-12-01", "--to=2026-12-31"};
    // Like run(), but with a locale of choice and the period already filled in. It has to empty
    // the streams itself, and it returns the text by value, so the result outlives the next call.
    auto search = [&](std::vector<std::string> format, const engine::LocaleConventions& locale) {
        std::vector<std::string> arguments = {"search", d, period[0], period[1]};
        arguments.insert(arguments.end(), format.begin(), format.end());
        out.str("");
        err.str("");
        EXPECT_EQ(cli::runCli(arguments, out, err, environment(clock, locale)), 0) << err.str();
        return out.str();
    };
    // Starts from the English conventions and changes the signs that would do harm in machine
    // output: a comma as the decimal sign would split a CSV field in two and is no valid number in
    // JSON.
    engine::LocaleConventions german = engine::LocaleConventions::english();
    german.decimalSeparator = ",";
    german.groupSeparator = ".";
    german.shortDateFormat = "dd.MM.yyyy";
    german.currencySymbol = "EUR";
    for (const engine::LocaleConventions& locale : {engine::LocaleConventions::english(), german}) {
        // The first call lasts 3032 seconds: 3032 x 0.002 is 6.064 by phone. The provider's first
        // 30 minutes are free, so (3032 - 1800) / 3600 x 2 gives 0.6844. The second call is
        // charged in full there, 4528 / 3600 x 2 = 2.5156, because the free time is used up. Its
        // phone rate is the 0.0008 of the holiday listed for 25 December and not the evening's
        // 0.001. Fee rows leave length, account and speed empty, and the call without an end costs
        // 0.
        EXPECT_EQ(search({"--format=csv"}, locale),
                  "kind,date,start,duration,duration_seconds,account,speed,phone,isp,total\r\n"
                  "connect-fee,2026-12-01,09:10:05,,,,,0.05,0,0.05\r\n"
                  "call,2026-12-01,09:10:40,00:50:32,3032,HomeNet,115200,6.064,0.6844,6.7484\r\n"
                  "connect-fee,2026-12-25,20:30:00,,,,,0.05,0,0.05\r\n"
                  "call,2026-12-25,20:30:31,01:15:28,4528,HomeNet,33600,3.6224,2.5156,6.138\r\n"
                  "connect-fee,2026-12-28,19:02:11,,,,,0.05,0,0.05\r\n"
                  "unknown,2026-12-28,19:02:44,,,HomeNet,49333,0,0,0\r\n");
        // Phone usage is 6.064 + 3.6224 and three fees of 0.05, which gives 9.8364; provider usage
        // is 0.6844 + 2.5156 = 3.2. With the monthly 12.5 and 10 the total is 35.5364. The amounts
        // are not rounded to the two decimals that the same line names. The call without an end is
        // among the 3 calls but adds no time: 3032 + 4528 = 7560 seconds.
        EXPECT_EQ(search({"--format=csv", "--totals"}, locale),
                  "from,to,decimals,calls,duration,duration_seconds,phone_monthly,phone_usage,isp_monthly,"
                  "isp_usage,total,passed_over\r\n"
                  "2026-12-01,2026-12-31,2,3,02:06:00,7560,12.5,9.8364,10,3.2,35.5364,0\r\n");
        const std::string json = search({"--format=json"}, locale);
        // The same rows and totals as in the CSV. What is an empty field there is null here, so a
        // reader can tell "not known" from an empty text or from 0. Amounts and speeds are bare
        // numbers, dates and times are texts.
        EXPECT_EQ(json, R"({
  "period": {"from": "2026-12-01", "to": "2026-12-31"},
  "decimals": 2,
  "rows": [
    {"kind": "connect-fee", "date": "2026-12-01", "start": "09:10:05", "duration": null, "duration_seconds": null, "account": null, "speed": null, "phone": 0.05, "isp": 0, "total": 0.05},
    {"kind": "call", "date": "2026-12-01", "start": "09:10:40", "duration": "00:50:32", "duration_seconds": 3032, "account": "HomeNet", "speed": 115200, "phone": 6.064, "isp": 0.6844, "total": 6.7484},
    {"kind": "connect-fee", "date": "2026-12-25", "start": "20:30:00", "duration": null, "duration_seconds": null, "account": null, "speed": null, "phone": 0.05, "isp": 0, "total": 0.05},
    {"kind": "call", "date": "2026-12-25", "start": "20:30:31", "duration": "01:15:28", "duration_seconds": 4528, "account": "HomeNet", "speed": 33600, "phone": 3.6224, "isp": 2.5156, "total": 6.138},
    {"kind": "connect-fee", "date": "2026-12-28", "start": "19:02:11", "duration": null, "duration_seconds": null, "account": null, "speed": null, "phone": 0.05, "isp": 0, "total": 0.05},
    {"kind": "unknown", "date": "2026-12-28", "start": "19:02:44", "duration": null, "duration_seconds": null, "account": "HomeNet", "speed": 49333, "phone": 0, "isp": 0, "total": 0}
  ],
  "totals": {"calls": 3, "duration": "02:06:00", "duration_seconds": 7560, "phone_monthly": 12.5, "phone_usage": 9.8364, "isp_monthly": 10, "isp_usage": 3.2, "total": 35.5364, "passed_over": 0}
}
)");
    }
    // Text keeps to the locale.
    EXPECT_NE(search({}, german).find("12,5"), std::string::npos);
}

// Texts are escaped where JSON and CSV need it; a period without rows prints an empty array.
TEST_F(CliTest, MachineOutputEscapesTextsAndShowsEmptyPeriods) {
    // The account name holds quotation marks, a tab and a control character, and the speed is a
    // word instead of a number.
    write("Modem.dat", {"09-01-2000 10:00:00.10 - Dialing.-My \"ISP\"\t\x01",
                        "09-01-2000 10:00:30.10 - Connection established at fast",
                        "09-01-2000 10:30:30.10 - Hanging up the modem."});
    ASSERT_EQ(run({"search", "--dir", dir.string(), "--period=current-month", "--format=json"}), 0)
        << err.str();
    EXPECT_NE(out.str().find(R"("account": "My \"ISP\"\t\u0001", "speed": "fast",)"), std::string::npos)
        << out.str();
    ASSERT_EQ(run({"search", "--dir", dir.string(), "--period=current-month", "--format=csv"}), 0);
    // CSV doubles the quotation marks and puts the field in quotes; the tab and the control byte
    // pass through as they are. The plain word in the speed column needs no quotes.
    EXPECT_NE(out.str().find(",\"My \"\"ISP\"\"\t\x01\",fast,"), std::string::npos) << out.str();
    // The period exists but has no calls. The array is written on one line as [], and the totals
    // still follow it.
    ASSERT_EQ(run({"search", "--dir", dir.string(), "--period=today", "--format=json"}), 0);
    EXPECT_NE(out.str().find("\n  \"rows\": [],\n  \"totals\": {\"calls\": 0,"), std::string::npos)
        << out.str();
}

// A directory without a store is an empty store; all-months over it names no period.
TEST_F(CliTest, AMissingStoreIsEmptyAndAllMonthsSaysSo) {
    // A named period does not depend on the store, so without one the result is the heading line
    // alone with status 0, and not an error.
    fs::remove(dir / "Modem.dat");
    ASSERT_EQ(run({"search", "--dir", dir.string(), "--period", "current-month", "--format", "csv"}), 0)
        << err.str();
    EXPECT_EQ(out.str(), "kind,date,start,duration,duration_seconds,account,speed,phone,isp,total\r\n");
    struct Case {
        std::vector<std::string> options;
        std::string output;
    };
    // all-months takes its first day from the store, so with no store there is no range to name.
    // The text commands say so in one sentence, the CSV totals leave from and to empty, and JSON
    // gives null. The monthly fees are 0 as well, although the settings have a provider fee of 10
    // a month: no period, no month to pay for.
    for (const Case& c : {
             Case{{"search"}, "The session store is empty.\n"},
             Case{{"report", "--save", (dir / "report.txt").string()}, "The session store is empty.\n"},
             Case{{"search", "--format=csv"},
                  "kind,date,start,duration,duration_seconds,account,speed,phone,isp,"
                  "total\r\n"},
             Case{{"search", "--format=csv", "--totals"},
                  "from,to,decimals,calls,duration,duration_seconds,phone_monthly,phone_usage,isp_monthly,"
                  "isp_usage,total,passed_over\r\n,,2,0,00:00:00,0,0,0,0,0,0,0\r\n"},
             Case{{"search", "--format=json"},
                  "{\n  \"period\": null,\n  \"decimals\": 2,\n  \"rows\": [],\n  \"totals\": {\"calls\": 0, "
                  "\"duration\": \"00:00:00\", \"duration_seconds\": 0, \"phone_monthly\": 0, "
                  "\"phone_usage\": 0, "
                  "\"isp_monthly\": 0, \"isp_usage\": 0, \"total\": 0, \"passed_over\": 0}\n}\n"},
         }) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--dir", dir.string(), "--period", "all-months"});
        ASSERT_EQ(run(arguments), 0) << err.str();
        EXPECT_EQ(out.str(), c.output);
        EXPECT_EQ(err.str(), "");
    }
    // Neither the missing store nor the report.txt of the second case has been created. With
    // nothing to report, --save writes no file.
    EXPECT_EQ(listDir(), (std::set<std::string>{"Dialmeter.ini"}));
}

// A store whose first line is dated after today runs from today to that line.
TEST_F(CliTest, AllMonthsRunsFromTheEarlierToTheLaterDate) {
    // The clock stands at 15 September and the only line is of the 20th. Taking the store's first
    // date as the start and today as the end would give a range that runs backwards.
    write("Modem.dat", {"09-20-2000 10:00:00.10 - Dialing.-My, ISP"});
    ASSERT_EQ(run({"search", "--dir", dir.string(), "--period", "all-months", "--format", "csv", "--totals"}),
              0);
    // The line break in front ties the match to the beginning of the data line after the heading.
    EXPECT_NE(out.str().find("\r\n2000-09-15,2000-09-20,"), std::string::npos) << out.str();
}

// Without a period the StartUp setting names it; without DllVersion it is decided, not written.
TEST_F(CliTest, DefaultsComeFromTheSettingsWithoutWritingThem) {
    struct Case {
        std::string startup;
        std::string period;
    };
    // An empty or unknown StartUp falls back to today. CurrentMonth runs to the end of the month,
    // whereas AllMonths begins with the store's first line, 1 September, and stops at today, the
    // 15th.
    for (const Case& c :
         {Case{"", "2000-09-15,2000-09-15"}, Case{"CurrentMonth", "2000-09-01,2000-09-30"},
          Case{"AllMonths", "2000-09-01,2000-09-15"}, Case{"Bogus", "2000-09-15,2000-09-15"}}) {
        // Replaces the settings but leaves the fixture's store in place, which the AllMonths case
        // needs for its first date. DllVersion is left out on purpose.
        write("Dialmeter.ini", {"[General]", "StartUp=" + c.startup, "PreConnect=Dialing", "DecNumber=2"});
        std::string settings = readFile(dir / "Dialmeter.ini");
        ASSERT_EQ(run({"search", "--dir", dir.string(), "--format", "csv", "--totals"}), 0) << err.str();
        EXPECT_NE(out.str().find("\r\n" + c.period + ","), std::string::npos) << c.startup << out.str();
        // The bytes before and after are compared, so even a rewrite that added the missing key or
        // changed the order of the lines would be noticed.
        EXPECT_EQ(readFile(dir / "Dialmeter.ini"), settings);
    }
}

TEST_F(CliTest, WithoutDirTheProgramDirectoryIsUsed) {
    // The folder is given through the environment alone. The call is found with its 1800 seconds,
    // and its account is in quotes because of the comma in the name.
    cli::Environment env = environment();
    env.programDirectory = dir;
    EXPECT_EQ(cli::runCli({"search", "--period", "current-month", "--format", "csv"}, out, err, env), 0)
        << err.str();
    EXPECT_NE(out.str().find("call,2000-09-01,10:00:30,00:30:00,1800,\"My, ISP\",115200"), std::string::npos)
        << out.str();
}

TEST_F(CliTest, HelpExplainsEveryOption) {
    ASSERT_EQ(run({"--help"}), 0);
    for (const char* option :
         {"--dir", "--from", "--to", "--period", "--format", "--save", "--log", "capture"})
        EXPECT_NE(out.str().find(option), std::string::npos) << option;
}

TEST_F(CliTest, CaptureCopiesTheModemLogIntoTheStore) {
    write("Modem.dat", {});
    // Four lines, of which three match one of the strings in the settings. "Modem reset." is a
    // proper log entry that matches none of them: it counts as read, but neither as stored nor as
    // passed over.
    write("modem.log",
          {"09-02-2000 11:00:00.10 - Dialing.",
           "09-02-2000 11:00:30.10 - Connection established at 33600bps.",
           "09-02-2000 11:05:30.10 - Hanging up the modem.", "09-02-2000 11:06:00.10 - Modem reset."});
    // The simulated connection that the capture asks for a name. The modem log itself does not say
    // which account was dialled, so the name has to come from outside.
    write("dialup-sim.state", {"connected=yes", "name=MyISP"});
    ASSERT_EQ(run({"capture", "--dir", dir.string(), "--log", (dir / "modem.log").string()}), 0) << err.str();
    EXPECT_EQ(out.str(), "4 lines read, 3 new lines stored, 0 lines passed over, 0 lines pruned\n");
    std::string text = readFile(dir / "Modem.dat");
    // The name is put behind the dial line's message after a dash, which is where the search looks
    // for the account. The other lines are stored unchanged.
    EXPECT_EQ(text, "09-02-2000 11:00:00.10 - Dialing.-MyISP\r\n"
                    "09-02-2000 11:00:30.10 - Connection established at 33600bps.\r\n"
                    "09-02-2000 11:05:30.10 - Hanging up the modem.\r\n");
}

// The search cuts the lines the capture wrote where the capture put their parts: the time of the
// connect line, its speed and the connection name after the dial line's message.
TEST_F(CliTest, CaptureThenSearchReadsTheLinesItWrote) {
    write("Modem.dat", {});
    write("modem.log", {"09-02-2000 11:00:00.10 - Dialing.",
                        "09-02-2000 11:00:30.10 - Connection established at 33600bps.",
                        "09-02-2000 11:05:30.10 - Hanging up the modem."});
    // The name has a comma, so it passes through two formats: as it stands in the store, and
    // quoted in the CSV of the search.
    write("dialup-sim.state", {"connected=yes", "name=My, ISP"});
    ASSERT_EQ(run({"capture", "--dir", dir.string(), "--log", (dir / "modem.log").string()}), 0) << err.str();
    ASSERT_EQ(run({"search", "--dir", dir.string(), "--period", "current-month", "--format", "csv"}), 0)
        << err.str();
    // From 11:00:30 to 11:05:30 is 300 seconds. The row can only come out like this if the search
    // finds the time, the speed and the name where the capture left them.
    EXPECT_NE(out.str().find("call,2000-09-02,11:00:30,00:05:00,300,\"My, ISP\",33600,"), std::string::npos)
        << out.str();
}

// A dial line gets the connection it was dialled for, whoever captures it: the simulated connection
// of the demo while it is still being dialled, or the name the hooks give with --connection over
// whatever connection the back end sees; the search then lists the call under that account.
TEST_F(CliTest, ADialLineGetsTheConnectionItWasDialledFor) {
    // state is the content of the simulated connection's file, options are added to the capture,
    // and account is the name as the CSV shows it, in quotes if it has a comma.
    struct Case {
        const char* behaviour;
        std::vector<std::string> state;
        std::vector<std::string> options;
        std::string account;
    };
    // The names that look like options test the parsing: what follows --connection is its value,
    // even if it is --help or --version, which otherwise win over the rest of the line. Without
    // any connection the dial line still gets its dash, with nothing behind it.
    for (const Case& c : {
             Case{
                 "the demo's connection being dialled", {"connected=dialing", "name=HomeNet"}, {}, "HomeNet"},
             Case{"the hooks name the connection",
                  {"connected=yes", "name=Other"},
                  {"--connection", "My, ISP"},
                  "\"My, ISP\""},
             Case{"no connection at all", {"connected=no", "name=HomeNet"}, {}, ""},
             Case{"a connection named as an option",
                  {"connected=yes", "name=Other"},
                  {"--connection", "-h"},
                  "-h"},
             Case{"a connection named --help",
                  {"connected=yes", "name=Other"},
                  {"--connection", "--help"},
                  "--help"},
             Case{"a connection named --version",
                  {"connected=yes", "name=Other"},
                  {"--connection=--version"},
                  "--version"},
         }) {
        write("Modem.dat", {});
        write("modem.log", {"09-02-2000 11:00:00.10 - Dialing HomeNet"});
        write("dialup-sim.state", c.state);
        std::vector<std::string> capture = {"capture", "--dir", dir.string(), "--log",
                                            (dir / "modem.log").string()};
        capture.insert(capture.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(run(capture), 0) << err.str();
        // Takes off the quotes that belong to CSV, because the store holds the bare name.
        std::string plain =
            c.account.starts_with('"') ? c.account.substr(1, c.account.size() - 2) : c.account;
        EXPECT_EQ(readFile(dir / "Modem.dat"), "09-02-2000 11:00:00.10 - Dialing HomeNet-" + plain + "\r\n")
            << c.behaviour;
        // The log has grown by the rest of the call, as it would between two captures, and still
        // begins with the dial line stored before.
        write("modem.log", {"09-02-2000 11:00:00.10 - Dialing HomeNet",
                            "09-02-2000 11:00:30.10 - Connection established at 33600bps.",
                            "09-02-2000 11:05:30.10 - Hanging up the modem."});
        // The connection is gone by the second capture. The dial line already in the store has to
        // keep the name it got the first time; if it were stored again or renamed now, the case of
        // the connection being dialled would lose its account.
        write("dialup-sim.state", {"connected=no"});
        ASSERT_EQ(run(capture), 0) << err.str();
        ASSERT_EQ(run({"search", "--dir", dir.string(), "--period", "current-month", "--format", "csv"}), 0)
            << err.str();
        EXPECT_NE(out.str().find("call,2000-09-02,11:00:30,00:05:00,300," + c.account + ",33600,"),
                  std::string::npos)
            << c.behaviour << "\n"
            << out.str();
    }
}

// Whatever a back end calls the connection, its name stays on the dial line: a control character
// (a lone CR that would start a forged line, a tab) becomes '_'.
TEST_F(CliTest, ABackEndsConnectionNameNeverBreaksTheStoreLine) {
    // In the second pair the name carries a whole hang-up entry after a CR. If the CR were kept, a
    // reader that splits lines there would see a call ended that was not. The text stays in the
    // name; it is the break that is taken out. 0x7f counts as a control character too.
    const std::pair<std::string, std::string> cases[] = {
        {"name=My\rISP", "My_ISP"},
        {"name=HomeNet\r09-02-2000 11:05:30.10 - Hanging up the modem.",
         "HomeNet_09-02-2000 11:05:30.10 - Hanging up the modem."},
        {"name=Home\tNet\x7f", "Home_Net_"},
    };
    for (const auto& [nameLine, stored] : cases) {
        write("Modem.dat", {});
        write("modem.log", {"09-02-2000 11:00:00.10 - Dialing HomeNet"});
        write("dialup-sim.state", {"connected=yes", nameLine});
        ASSERT_EQ(run({"capture", "--dir", dir.string(), "--log", (dir / "modem.log").string()}), 0)
            << err.str();
        EXPECT_EQ(readFile(dir / "Modem.dat"), "09-02-2000 11:00:00.10 - Dialing HomeNet-" + stored + "\r\n")
            << stored;
    }
}

// DllVersion has one reading in every command: a number and nothing else, rounded halves to even.
// A capture names the dial line from version 5 on; a version that is no number stops it as it
// stops a search, and nothing is stored.
TEST_F(CliTest, CaptureReadsDllVersionAsTheSearchDoes) {
    struct Case {
        const char* stored;
        const char* store; // nullptr: both commands fail
    };
    // 4.6 rounds to 5, so the dial line gets its dash and name. 4.4 rounds to 4, and the line is
    // stored without even the dash; the spaces around the number do no harm. "5x" begins with a
    // number but has more behind it, and is refused instead of being read as 5.
    for (const Case& c : {Case{"4.6", "09-02-2000 11:00:00.10 - Dialing.-MyISP\r\n"},
                          Case{" 4.4 ", "09-02-2000 11:00:00.10 - Dialing.\r\n"}, Case{"5x", nullptr}}) {
        writeFixture();
        {
            winglue::Ini ini;
            ini.setIniName((dir / "Dialmeter.ini").string());
            settings::Settings(ini).write(settings::SettingKey(settings::keys::DllVersion), c.stored);
        }
        write("Modem.dat", {});
        write("modem.log", {"09-02-2000 11:00:00.10 - Dialing."});
        write("dialup-sim.state", {"connected=yes", "name=MyISP"});
        const int captured = run({"capture", "--dir", dir.string(), "--log", (dir / "modem.log").string()});
        // A copy, since the search that follows empties err before it runs.
        const std::string captureError = err.str();
        const int searched = run({"search", "--dir", dir.string(), "--period", "today"});
        if (c.store == nullptr) {
            EXPECT_EQ(captured, 1) << c.stored;
            EXPECT_EQ(searched, 1) << c.stored;
            EXPECT_EQ(captureError, "dialmeter-cli: capture: DllVersion \"5x\" is not a number (error 13)\n");
            EXPECT_EQ(err.str(), "dialmeter-cli: search: DllVersion \"5x\" is not a number (error 13)\n");
            // The capture reads the version before it writes, so a refused version leaves the
            // store empty rather than with a line that lacks its name.
            EXPECT_EQ(readFile(dir / "Modem.dat"), "");
        } else {
            EXPECT_EQ(captured, 0) << captureError;
            EXPECT_EQ(searched, 0) << err.str();
            EXPECT_EQ(readFile(dir / "Modem.dat"), c.store) << c.stored;
        }
    }
}

// The success line counts what this capture did, --quiet silences it, and a log none of whose
// lines matched the strings gets a warning that names them.
TEST_F(CliTest, CaptureSaysWhatItDidAndWarnsWhenNothingMatched) {
    const std::string log = (dir / "modem.log").string();
    write("Modem.dat", {});
    write("modem.log", {"09-02-2000 11:00:00.10 - Dialing.",
                        "09-02-2000 11:00:30.10 - Connection established at 33600bps."});
    ASSERT_EQ(run({"capture", "--dir", dir.string(), "--log", log}), 0) << err.str();
    EXPECT_EQ(out.str(), "2 lines read, 2 new lines stored, 0 lines passed over, 0 lines pruned\n");
    EXPECT_EQ(err.str(), "");
    // The same log again with --quiet: the line with the counts is left out, while the exit status
    // still tells that the capture worked.
    ASSERT_EQ(run({"capture", "--dir", dir.string(), "--log", log, "--quiet"}), 0);
    EXPECT_EQ(out.str(), "");

    // The store is emptied, and the new log has a proper entry that is none of the three kinds of
    // line.
    write("Modem.dat", {});
    write("modem.log", {"09-03-2000 11:00:00.10 - RING"});
    ASSERT_EQ(run({"capture", "--dir", dir.string(), "--log=" + log}), 0) << err.str();
    // Nothing was passed over, as the line has the form of an entry. That is why the counts alone
    // do not tell what is wrong and a warning has to name the three strings.
    EXPECT_EQ(out.str(), "1 line read, 0 new lines stored, 0 lines passed over, 0 lines pruned\n");
    // The 26 follows from the form of a line: 10 characters of date, a space, 11 of time with two
    // fraction digits and 3 of separator make 25. A third fraction digit moves the message to 27,
    // and the strings no longer fit where they are looked for; hence the advice about "?". The
    // settings' own values are quoted so that a typing mistake in them can be seen.
    EXPECT_TRUE(err.str().ends_with(
        "dialmeter-cli: capture: warning: none of the 1 line of " + log +
        " matched PreConnect \"Dialing\", ConnectString \"Connection established\" or "
        "DisconnectString \"Hanging up\"; a message must start at character 26 of its line, "
        "and a log whose times have three-figure fractions needs \"?\" before each string\n"))
        << err.str();
}

// A log line that is no log entry is passed over; the warning quotes it, cut short and with its
// control characters hidden.
TEST_F(CliTest, CaptureQuotesTheFirstLinePassedOver) {
    const std::string log = (dir / "modem.log").string();
    // The second line has no date and time. It also holds an escape sequence that would clear a
    // terminal if it were printed as it is.
    write("modem.log", {"09-02-2000 11:00:00.10 - Dialing.", "49333/ARQ/V90/\x1b[2J" + std::string(80, 'x'),
                        "09-02-2000 11:00:30.10 - Connection established at 33600bps."});
    ASSERT_EQ(run({"capture", "--dir", dir.string(), "--log", log}), 0) << err.str();
    EXPECT_EQ(out.str(), "3 lines read, 2 new lines stored, 1 line passed over, 0 lines pruned\n");
    // The quote keeps 60 characters: 14 up to the last slash, the ? in place of the escape, 3 of
    // "[2J" and 42 of the 80 x. Lines are counted from 1. The two good lines around the bad one
    // are stored all the same.
    EXPECT_EQ(err.str(), "dialmeter-cli: capture: warning: 1 line of " + log +
                             " was passed over (first: line 2, \"49333/ARQ/V90/?[2J" + std::string(42, 'x') +
                             "...\")\n");
}

// A KeepLast that is no whole number prunes nothing, and the capture says so in one line.
TEST_F(CliTest, CaptureWithAKeepLastThatIsNoWholeNumberPrunesNothingAndSaysSo) {
    // The list is shared and constant, so the change is made in a copy. The entry looked for has
    // to be in it exactly as written, because the result of the search is assigned to without a
    // check.
    std::vector<std::string> settings = kExampleSettings;
    *std::find(settings.begin(), settings.end(), "KeepLast=3") = "KeepLast=1e2";
    write("Dialmeter.ini", settings);
    // More than a year older than the clock's date, so a KeepLast of 3 months would remove it.
    // That it survives is the proof that nothing was pruned.
    write("Modem.dat", {"01-05-1999 11:00:00.10 - Dialing."});
    write("modem.log", {"09-02-2000 11:00:00.10 - Dialing."});
    // pppd is installed on the test's machine: the dial line gets a connection name (DllVersion 5).
    fs::create_directories(dir / "usr/sbin");
    // There is no network interface in this folder, so pppd is found but no connection is up. The
    // name put on the dial line is therefore empty, and the stored line ends in its dash.
    fs::create_directories(dir / "sys/class/net");
    write("usr/sbin/pppd", {});
    const std::string log = (dir / "modem.log").string();
    ASSERT_EQ(run({"capture", "--dir", dir.string(), "--log", log}), 0) << err.str();
    EXPECT_EQ(out.str(), "1 line read, 1 new line stored, 0 lines passed over, 0 lines pruned\n");
    // 1e2 could be read as 100, or as 1 by a reader that stops at the letter, and the second would
    // delete months of calls. The capture does neither: it stores the new line, ends with status 0
    // and says how to write the setting.
    EXPECT_EQ(err.str(),
              "dialmeter-cli: capture: warning: KeepLast \"1e2\" is not a whole number of months, so "
              "nothing was pruned; set it to a whole number such as 3, or 0 to keep every month\n");
    EXPECT_EQ(readFile(dir / "Modem.dat"),
              "01-05-1999 11:00:00.10 - Dialing.\r\n09-02-2000 11:00:00.10 - Dialing.-\r\n");
}

TEST(QuoteLine, CutsLongLinesAndHidesControlCharacters) {
    EXPECT_EQ(cli::quoteLine("plain"), "plain");
    EXPECT_EQ(cli::quoteLine("a\tb\x1b[0m\x7f"), "a?b?[0m?");
    EXPECT_EQ(cli::quoteLine(std::string(60, 'y')), std::string(60, 'y'));
    // The limit is 60 characters: a line of exactly 60 stays whole and without dots, and from 61
    // on it is cut.
    EXPECT_EQ(cli::quoteLine(std::string(61, 'y')), std::string(60, 'y') + "...");
    // 59 letters, a two-byte letter and a z are 61 characters in 62 bytes. The cut comes after the
    // two-byte letter; a cut at 60 bytes would split it and leave invalid UTF-8.
    EXPECT_EQ(cli::quoteLine(std::string(59, 'y') + "\xc3\xa9z"), std::string(59, 'y') + "\xc3\xa9...");
}

} // namespace

// status: the month so far (the fixture's call of 30 minutes at 1 a second and 3600 an hour,
// and the account's monthly 10), the budget and the exit status that tells a script where the
// month stands; a call in progress is priced up to the clock's moment.
TEST_F(CliTest, StatusTellsTheMonthTheBudgetAndTheCallInProgress) {
    struct Case {
        std::string budget;
        bool connected;
        int exitStatus;
        std::string text;
    };
    // So far is 3600 for the call and 10 for the month. Of 5000 that is 72 percent, below the
    // warning level; of 4500 it is just over 80 percent, so the warning appears, though the exit
    // status stays 0. A budget of exactly 3610 is used up, with status 3. In the last row the open
    // call adds 7200: 10810 in all, which is 5810 beyond 5000 and is shown in brackets.
    const std::vector<Case> table = {
        {"", false, 0, "So far:       $3,610.00\nBudget:       none\nCall:         none\n"},
        {"5000", false, 0,
         "So far:       $3,610.00\nBudget:       $5,000.00 (warning at 80%)\nLeft:         $1,390.00\n"
         "Call:         none\n"},
        {"4500", false, 0, "Left:         $890.00  warning\n"},
        {"3610", false, 3, "Left:         $0.00  used up\n"},
        // A budget that cannot be read is said to be so, as a failure; the month is still shown.
        {"abc", false, 1,
         "So far:       $3,610.00\nBudget:       cannot be read: Type mismatch: [Budget] Monthly is \"abc\", "
         "not an amount\nCall:         none\n"},
        {"1e20", false, 1,
         "Budget:       cannot be read: Overflow: [Budget] Monthly is \"1e20\", beyond the range of "
         "amounts\n"},
        // The open call from 11:00:00 is up for an hour at 12:00:00: 3600 + 3600.
        {"5000", true, 3,
         "So far:       $10,810.00\nBudget:       $5,000.00 (warning at 80%)\nLeft:         ($5,810.00)  "
         "used up\n"
         "Call:         since 9/15/2000 11:00:00 (My, ISP), 01:00:00, $7,200.00 so far\n"},
    };
    // The store has a connect line of 15 September without an end in all the cases. It is the
    // connection's state that decides whether this call is in progress: with connected=no it adds
    // nothing, and the sum stays at 3,610.
    write("Modem.dat",
          {"09-01-2000 10:00:00.10 - Dialing.-My, ISP",
           "09-01-2000 10:00:30.10 - Connection established at 115200bps.",
           "09-01-2000 10:30:30.10 - Hanging up the modem.", "09-15-2000 11:00:00.10 - Dialing.-My, ISP",
           "09-15-2000 11:00:00.10 - Connection established at 115200bps."});
    for (const Case& c : table) {
        winglue::Ini ini;
        ini.setIniName((dir / "Dialmeter.ini").string());
        // Replaces one key and leaves the rest of the settings, so the amounts stay the same from
        // case to case. An empty value counts as no budget.
        ini.WriteINI("Budget", "Monthly", c.budget);
        write("dialup-sim.state", {c.connected ? "connected=yes" : "connected=no", "name=My, ISP"});
        EXPECT_EQ(run({"status", "--dir", dir.string()}), c.exitStatus) << err.str();
        EXPECT_NE(out.str().find(c.text), std::string::npos) << c.budget << "\n" << out.str();
        EXPECT_NE(out.str().find("Month:        9/1/2000 to 9/30/2000\n"), std::string::npos);
    }
    // Goes on with what the last row of the table left in the files: a budget of 5000 and a
    // connection that is up. A row added at the end of the table would change the figures expected
    // here. The amount left is a plain negative number in JSON, without the brackets of the text.
    ASSERT_EQ(run({"status", "--dir", dir.string(), "--format", "json"}), 3) << err.str();
    EXPECT_NE(out.str().find("\"month_so_far\": 10810,\n  \"budget\": 5000,\n  \"warn_at_percent\": 80,\n"
                             "  \"left\": -5810,\n  \"level\": \"used-up\""),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("\"call\": {\"since\": \"2000-09-15T11:00:00\", \"account\": \"My, ISP\", "
                             "\"seconds\": 3600, \"phone\": 3600, \"isp\": 3600, \"cost\": 7200}"),
              std::string::npos)
        << out.str();
    // status has no CSV form, and its period is fixed to the current month, so both are mistakes
    // in the command line with status 2 and not failures of the work.
    EXPECT_EQ(run({"status", "--dir", dir.string(), "--format", "csv"}), 2);
    EXPECT_EQ(run({"status", "--dir", dir.string(), "--period", "today"}), 2);

    // A warning level beyond 32 bits is no level of 1 to 100: the warning stays at 80%.
    winglue::Ini ini;
    ini.setIniName((dir / "Dialmeter.ini").string());
    ini.WriteINI("Budget", "Monthly", "abc");
    // The output is still a complete document: the budget and what is left of it are null, and the
    // reason is given in budget_error. The exit status of 1 tells a script that it must not take
    // the null for "no budget".
    EXPECT_EQ(run({"status", "--dir", dir.string(), "--format", "json"}), 1);
    EXPECT_NE(out.str().find(
                  "\"budget\": null,\n  \"warn_at_percent\": 80,\n  \"left\": null,\n"
                  "  \"budget_error\": \"Type mismatch: [Budget] Monthly is \\\"abc\\\", not an amount\""),
              std::string::npos)
        << out.str();
    ini.WriteINI("Budget", "Monthly", "100000");
    // The number is 2 to the power 32 plus 50. Cut to 32 bits it would pass as a level of 50
    // percent, which is within 1 to 100 and would be shown without complaint. The budget of 100000
    // is large enough for the month's 10810 to stay far below the warning, so the status is 0.
    ini.WriteINI("Budget", "WarnAt", "4294967346");
    EXPECT_EQ(run({"status", "--dir", dir.string()}), 0);
    EXPECT_NE(out.str().find("(warning at 80%)"), std::string::npos) << out.str();
}
