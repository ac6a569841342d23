#include "cli/Cli.h"
#include "testsupport/FakeClock.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using logformat::makeDate;
using logformat::makeTime;

namespace {

class CliTest : public testing::Test {
protected:
    CliTest() {
        write("Dialmeter.ini",
              {"[General]", "DllVersion=5", "PreConnect=Dialing", "DecNumber=2", "PhoCoIndex=1",
               "ISPFeeIdx=1", "[ISP]", "ConnectString=Connection established", "DisconnectString=Hanging up",
               "DateFormat=mm-dd-yyyy", "[1]", "Name=Default", "TF=00:00:00", "TT=00:00:00", "Cost=1",
               "[ISP1]", "Acc=My, ISP", "Monthly=10", "Charges=3600"});
        write("Modem.dat", {"09-01-2000 10:00:00.10 - Dialing.-My, ISP",
                            "09-01-2000 10:00:30.10 - Connection established at 115200bps.",
                            "09-01-2000 10:30:30.10 - Hanging up the modem."});
    }

    void write(const std::string& name, const std::vector<std::string>& lines) {
        std::ofstream file(dir / name, std::ios::binary);
        for (const std::string& line : lines)
            file << line << "\r\n";
    }

    int run(std::vector<std::string> arguments) {
        out.str("");
        err.str("");
        return cli::runCli(arguments, out, err, {clock, engine::LocaleConventions::english()});
    }

    testsupport::TempDir tmp{"dialmeter-cli"};
    fs::path dir = tmp.dir();
    testsupport::FakeClock clock{{makeDate(2000, 9, 15), makeTime(12, 0, 0)}};
    std::ostringstream out, err;
};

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

TEST_F(CliTest, SearchWritesCsvAndJson) {
    ASSERT_EQ(run({"search", "--dir", dir.string(), "--from", "2000-09-01", "--to", "2000-09-01", "--format",
                   "csv"}),
              0);
    EXPECT_NE(out.str().find(
                  "Date,Time start,Time long,Account,Speed,Phone cost,ISP cost,T O T A L\r\n"
                  "9/1/2000,10:00:30,00:30:00,\"My, ISP\",\"115,200\",\"1,800.\",\"1,800.\",\"3,600.\"\r\n"),
              std::string::npos)
        << out.str();
    ASSERT_EQ(run({"search", "--dir", dir.string(), "--period", "all-months", "--format", "json"}), 0);
    EXPECT_NE(out.str().find("\"from\": \"2000-09-01\",\n  \"to\": \"2000-09-15\""), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("\"account\": \"My, ISP\""), std::string::npos);
    EXPECT_NE(out.str().find(
                  "\"values\": {\"kind\": \"call\", \"date\": \"2000-09-01\", \"start\": 36030, "
                  "\"seconds\": 1800, \"speed\": 115200, \"phone\": 1800, \"isp\": 1800, \"total\": 3600}"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("\"total\": \"$3,610.00\""), std::string::npos);
}

TEST_F(CliTest, ReportPrintsAndSavesTheUsageReport) {
    fs::path saved = dir / "report.txt";
    ASSERT_EQ(run({"report", "--dir", dir.string(), "--period", "today", "--save", saved.string()}), 0)
        << err.str();
    EXPECT_TRUE(out.str().starts_with("    PHONE USAGE REPORT.\n    ---------------------------------\n"))
        << out.str();
    EXPECT_NE(out.str().find("    Periode: 9/15/2000 to 9/15/2000\n"), std::string::npos);
    std::ifstream file(saved, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.substr(0, 21), "PHONE USAGE REPORT.\r\n");
}

TEST_F(CliTest, BadCommandLinesGetOneLineAndStatusTwo) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::string d = dir.string();
    for (const Case& c : {
             Case{{"search"}, "--dir DIR is required"},
             Case{{"search", "--dir", (dir / "nowhere").string(), "--period", "today"}, "is not a directory"},
             Case{{"search", "--dir", d, "--from", "2000-02-30", "--to", "2000-03-01"},
                  "'2000-02-30' is not a date"},
             Case{{"search", "--dir", d, "--from", "2000-09-01"}, "--from and --to go together"},
             Case{{"search", "--dir", d, "--from", "2000-09-02", "--to", "2000-09-01"}, "is after --to"},
             Case{{"search", "--dir", d, "--period", "fortnight"}, "unknown period 'fortnight'"},
             Case{{"search", "--dir", d, "--period", "today", "--format", "xml"}, "unknown format 'xml'"},
             Case{{"search", "--dir", d, "--verbose"}, "unknown option --verbose"},
             Case{{"search", "--dir"}, "option --dir needs a value"},
             Case{{"prune", "--dir", d}, "unknown command 'prune'"},
         }) {
        EXPECT_EQ(run(c.arguments), 2) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        std::string message = err.str();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
}

TEST_F(CliTest, FailuresWhileWorkingGiveStatusOne) {
    write("Dialmeter.ini", {"[General]", "PreConnect=Dialing"});
    EXPECT_EQ(run({"search", "--dir", dir.string(), "--period", "today"}), 1);
    EXPECT_NE(err.str().find("DllVersion is not set"), std::string::npos) << err.str();
}

TEST_F(CliTest, HelpExplainsEveryOption) {
    ASSERT_EQ(run({"--help"}), 0);
    for (const char* option :
         {"--dir", "--from", "--to", "--period", "--format", "--save", "--log", "capture"})
        EXPECT_NE(out.str().find(option), std::string::npos) << option;
}

TEST_F(CliTest, CaptureCopiesTheModemLogIntoTheStore) {
    write("Modem.dat", {});
    write("modem.log",
          {"09-02-2000 11:00:00.10 - Dialing.",
           "09-02-2000 11:00:30.10 - Connection established at 33600bps.",
           "09-02-2000 11:05:30.10 - Hanging up the modem.", "09-02-2000 11:06:00.10 - Modem reset."});
    write("dialup-sim.state", {"connected=yes", "name=MyISP"});
    ASSERT_EQ(run({"capture", "--dir", dir.string(), "--log", (dir / "modem.log").string()}), 0) << err.str();
    std::ifstream store(dir / "Modem.dat", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(store)), std::istreambuf_iterator<char>());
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
    write("dialup-sim.state", {"connected=yes", "name=My, ISP"});
    ASSERT_EQ(run({"capture", "--dir", dir.string(), "--log", (dir / "modem.log").string()}), 0) << err.str();
    ASSERT_EQ(run({"search", "--dir", dir.string(), "--period", "current-month", "--format", "csv"}), 0)
        << err.str();
    EXPECT_NE(out.str().find("9/2/2000,11:00:30,00:05:00,\"My, ISP\",\"33,600\""), std::string::npos)
        << out.str();
}

} // namespace
