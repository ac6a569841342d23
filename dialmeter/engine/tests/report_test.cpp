#include "engine/Report.h"
#include "winglue/RuntimeError.h"

#include "testsupport/SettingsFile.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace engine;

namespace {

ReportValues emptyPeriod() {
    ReportValues v;
    v.from = "9/1/2000";
    v.to = "9/30/2000";
    v.calls = 0;
    v.hours = "00:00:00";
    v.phoneMonthly = v.phoneUsage = v.ispMonthly = v.ispUsage = "0.";
    v.total = "$0.00";
    v.decimals = 2;
    return v;
}

ReportValues busyPeriod() {
    ReportValues v = emptyPeriod();
    v.calls = 42;
    v.hours = "12:34:56";
    v.phoneMonthly = "1,234.5";
    v.phoneUsage = "0.13";
    v.ispMonthly = "12,000.";
    v.ispUsage = "-7.25";
    v.total = "$13,240.38";
    return v;
}

int errorNumber(const std::function<void()>& action) {
    try {
        action();
    } catch (const winglue::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

TEST(ReportText, OnScreenFormOfAnEmptyPeriod) {
    EXPECT_EQ(reportText(emptyPeriod(), LocaleConventions::english()),
              "\r\n    PHONE USAGE REPORT."
              "\r\n    ---------------------------------"
              "\r\n    Periode: 9/1/2000 to 9/30/2000"
              "\r\n"
              "\r\n    Total call: 0"
              "\r\n    Total Hour: 00:00:00"
              "\r\n"
              "\r\n    PHONE."
              "\r\n    Monthly fee: $0.00"
              "\r\n    Usage fee:   $0.00"
              "\r\n"
              "\r\n    ISP."
              "\r\n    Monthly fee: $0.00"
              "\r\n    Usage fee:   $0.00"
              "\r\n"
              "\r\n    T O T A L:   $0.00");
}

TEST(ReportText, AmountsAreLabelTextsWrittenAgainAsCurrency) {
    struct Case {
        LocaleConventions locale;
        int decimals;
        std::vector<std::string> labels; // phone monthly, phone usage, ISP monthly, ISP usage, total
        std::vector<std::string> amounts;
    };
    const Case cases[] = {
        {LocaleConventions::english(),
         2,
         {"1,234.5", "0.13", "12,000.", "-7.25", "$13,240.38"},
         {"$1,234.50", "$0.13", "$12,000.00", "($7.25)", "$13,240.38"}},
        {LocaleConventions::indonesian(),
         2,
         {"1.234,5", "0,13", "12.000,", "-7,25", "Rp13.240,38"},
         {"Rp1.234,50", "Rp0,13", "Rp12.000,00", "(Rp7,25)", "Rp13.240,38"}},
        // an empty label counts as 0 on screen; decimals changed since the search round again
        {LocaleConventions::english(),
         0,
         {"", "2.5", "(3.5)", "0.", "$1,001"},
         {"$0", "$3", "($4)", "$0", "$1,001"}},
    };
    for (const auto& c : cases) {
        ReportValues v = emptyPeriod();
        v.decimals = c.decimals;
        v.phoneMonthly = c.labels[0], v.phoneUsage = c.labels[1], v.ispMonthly = c.labels[2];
        v.ispUsage = c.labels[3], v.total = c.labels[4];
        const std::string text = reportText(v, c.locale);
        EXPECT_NE(text.find("\r\n    Monthly fee: " + c.amounts[0] + "\r\n    Usage fee:   " + c.amounts[1] +
                            "\r\n\r\n    ISP.\r\n    Monthly fee: " + c.amounts[2] + "\r\n    Usage fee:   " +
                            c.amounts[3] + "\r\n\r\n    T O T A L:   " + c.amounts[4]),
                  std::string::npos)
            << text;
        EXPECT_TRUE(text.ends_with(c.amounts[4]));
    }
}

TEST(ReportText, AnUnreadableLabelIsATypeMismatch) {
    ReportValues v = emptyPeriod();
    v.ispUsage = "n/a";
    EXPECT_EQ(errorNumber([&] { reportText(v, LocaleConventions::english()); }), 13);
    v.ispUsage = "";
    EXPECT_EQ(errorNumber([&] { reportFileLines(v, LocaleConventions::english()); }), 13);
}

class SaveReportTest : public ::testing::Test {
protected:
    TempDir tmp;
    std::string path = tmp.file("report.txt");
};

TEST_F(SaveReportTest, WritesFifteenCrLfLinesAndReplacesAnOldFile) {
    TempDir::write(path, std::string(5000, 'x'));
    SaveReport(path, busyPeriod(), LocaleConventions::english());
    EXPECT_EQ(TempDir::read(path), "PHONE USAGE REPORT.\r\n"
                                   "---------------------------------\r\n"
                                   "Periode: 9/1/2000 to 9/30/2000\r\n"
                                   "\r\n"
                                   "Total call: 42\r\n"
                                   "\r\n"
                                   "PHONE.\r\n"
                                   "Monthly fee: $1,234.50\r\n"
                                   "Usage fee:   $0.13\r\n"
                                   "\r\n"
                                   "ISP.\r\n"
                                   "Monthly fee: $12,000.00\r\n"
                                   "Usage fee:   ($7.25)\r\n"
                                   "\r\n"
                                   "T O T A L:   $13,240.38\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.dir()), {}), 1); // no temporary left
}

TEST_F(SaveReportTest, FailuresReachTheCallerAndKeepTheOldFile) {
    const std::string nowhere = tmp.file("missing/report.txt");
    try {
        SaveReport(nowhere, busyPeriod(), {});
        ADD_FAILURE() << "no error for a missing directory";
    } catch (const winglue::RuntimeError& e) {
        EXPECT_EQ(e.number(), 76);
        EXPECT_EQ(e.description(), "Path not found: " + nowhere);
    }
    EXPECT_EQ(errorNumber([&] { SaveReport(tmp.dir().string(), busyPeriod(), {}); }), 75);
    EXPECT_EQ(errorNumber([&] { SaveReport("", busyPeriod(), {}); }), 52);

    TempDir::write(path, "old report");
    ReportValues unreadable = busyPeriod();
    unreadable.total = "";
    EXPECT_EQ(errorNumber([&] { SaveReport(path, unreadable, {}); }), 13);
    EXPECT_EQ(TempDir::read(path), "old report");

    if (::geteuid() != 0) { // root writes anywhere
        ::chmod(tmp.dir().c_str(), 0555);
        try {
            SaveReport(path, busyPeriod(), {});
            ADD_FAILURE() << "a read-only directory was written";
        } catch (const winglue::RuntimeError& e) {
            EXPECT_EQ(e.number(), 75);
            EXPECT_EQ(e.description(), "Path/File access error: " + path);
        }
        ::chmod(tmp.dir().c_str(), 0755);
        EXPECT_EQ(TempDir::read(path), "old report");
    }
}
