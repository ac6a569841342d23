/*
 * Runs the built dialmeter-cli as a separate process on a temporary program directory and checks
 * its exit status, its output and the chart files it leaves. The fixture writes the settings and a
 * small store, and its run() sends both output streams to files in that directory and reads them
 * back. One test looks at how the program depends on Qt and the chart module, the other at the
 * charts written and the command lines refused.
 */
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// DM_BINARY_DIR must come from the build, as a string literal.
const fs::path kBin = fs::path(DM_BINARY_DIR) / "bin";

// A program directory with a month of calls, and a way to run a dialmeter-cli on it as a process.
class ChartCommand : public testing::Test {
protected:
    ChartCommand() {
        testsupport::TempDir::write(dir / "Dialmeter.ini",
                                    "[General]\r\nDllVersion=5\r\nPreConnect=Dialing\r\nDecNumber=2\r\n"
                                    "PhoCoIndex=1\r\n[ISP]\r\nConnectString=Connection\r\n"
                                    "DisconnectString=Hanging up\r\nDateFormat=mm-dd-yyyy\r\n"
                                    "[1]\r\nName=Default\r\nTF=00:00:00\r\nTT=23:59:59\r\nCost=0.01\r\n"
                                    "[Budget]\r\nMonthly=30\r\n");
        // One call, connected from 09:11:40 to 10:01:12 on 13 September 2000; the searched periods
        // and the chart title checked below depend on this date.
        testsupport::TempDir::write(dir / "Modem.dat", "09-13-2000 09:11:05.12 - Dialing.-Net\r\n"
                                                       "09-13-2000 09:11:40.57 - Connection 33600bps.\r\n"
                                                       "09-13-2000 10:01:12.03 - Hanging up\r\n");
    }

    // The exit status; the standard output and error are kept in out and err.
    int run(const fs::path& program, const std::string& arguments) {
        // The shell splits this line and nothing in it is quoted, so the paths and arguments must
        // hold no spaces or shell characters.
        std::string command = program.string() + " --dir " + dir.string() + " " + arguments + " >" +
                              (dir / "out").string() + " 2>" + (dir / "err").string();
        int status = std::system(command.c_str());
        out = testsupport::TempDir::read(dir / "out");
        err = testsupport::TempDir::read(dir / "err");
        // No test expects -1, so a run that did not exit normally fails its check.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Must stay declared before dir, which is initialized from it.
    testsupport::TempDir tmp{"dialmeter-chart"};
    fs::path dir = tmp.dir();
    std::string out, err;
};

std::string readAll(const fs::path& path) {
    return testsupport::TempDir::read(path);
}

// Every command but chart starts without Qt: the program does not link it, and without the
// drawing module beside it only chart fails, saying what is missing.
TEST_F(ChartCommand, OnlyChartNeedsTheDrawingModule) {
    std::string ldd;
    {
        int status =
            std::system(("ldd " + (kBin / "dialmeter-cli").string() + " >" + (dir / "ldd").string()).c_str());
        // Without this check a failed ldd would leave an empty list, and the search for Qt6 below
        // would pass for nothing.
        ASSERT_EQ(status, 0);
        ldd = readAll(dir / "ldd");
    }
    EXPECT_EQ(ldd.find("Qt6"), std::string::npos) << ldd;

    // The copy gets a directory of its own, so that no chart module lies beside it.
    fs::path alone = dir / "bin" / "dialmeter-cli";
    fs::create_directories(alone.parent_path());
    fs::copy_file(kBin / "dialmeter-cli", alone);
    EXPECT_EQ(run(alone, "search --from 2000-09-01 --to 2000-09-30 --format csv --totals"), 0) << err;
    EXPECT_NE(out.find("2000-09-01"), std::string::npos) << out;
    EXPECT_EQ(run(alone, "chart --from 2000-09-01 --to 2000-09-30 --output " + (dir / "c.svg").string()), 1);
    // rfind with position 0 tests how the message begins; the reason in the parentheses is left
    // open.
    EXPECT_EQ(err.rfind("dialmeter-cli: chart: cannot load the chart module dialmeter-chart.so (", 0), 0)
        << err;
    EXPECT_FALSE(fs::exists(dir / "c.svg"));
}

TEST_F(ChartCommand, WritesSvgAndPngAndRefusesWhatItCannotWrite) {
    const fs::path cli = kBin / "dialmeter-cli";
    EXPECT_EQ(run(cli, "chart --period all-months --output " + (dir / "c.svg").string()), 0) << err;
    const std::string svg = readAll(dir / "c.svg");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // The title starts at the date of the store's only call; the check stops before the end date.
    EXPECT_NE(svg.find("Cost per month, 9/13/2000 to"), std::string::npos);
    EXPECT_TRUE(err.empty()) << err;
    // The upper-case ending shows that the file type is chosen without regard to case.
    EXPECT_EQ(run(cli, "chart --from 2000-01-01 --to 2000-12-31 --output " + (dir / "c.PNG").string()), 0)
        << err;
    // These are the first six bytes of the PNG signature.
    EXPECT_EQ(readAll(dir / "c.PNG").rfind("\x89PNG\r\n", 0), 0u);

    struct Refused {
        std::string arguments;
        int status;
        std::string message;
    };
    // Status 2 stands for a command line that is not accepted, 1 for a chart that could not be
    // written, here because the directory "none" does not exist.
    const std::vector<Refused> table = {
        {"chart --period today", 2,
         "dialmeter-cli: chart: chart needs --output FILE.svg or --output FILE.png"},
        {"chart --output " + (dir / "c.gif").string(), 2, "does not end in .svg or .png"},
        {"chart --output " + (dir / "none" / "c.svg").string(), 1,
         "cannot write the chart \"" + (dir / "none" / "c.svg").string() + "\""},
        {"search --output " + (dir / "c.svg").string(), 2, "--output does not go with search"},
    };
    for (const Refused& refused : table) {
        EXPECT_EQ(run(cli, refused.arguments), refused.status) << refused.arguments;
        // Each run overwrites err, so a message found here comes from this row's command.
        EXPECT_NE(err.find(refused.message), std::string::npos) << err;
    }
}

} // namespace
