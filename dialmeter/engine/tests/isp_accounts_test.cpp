#include "engine/IspAccounts.h"

#include "testsupport/SettingsFile.h"

using engine::cISPFee;
using engine::Money;

namespace {

class IspAccountsTest : public SettingsFileTest {};

struct Lookup {
    const char* name;
    int32_t found;
    int64_t monthly, charges; // whole amounts
};

void expectLookups(const cISPFee& accounts, std::initializer_list<Lookup> lookups) {
    for (const Lookup& l : lookups) {
        Money monthly = Money::whole(-1), charges = Money::whole(-1);
        EXPECT_EQ(accounts.FindItems(l.name, monthly, charges), l.found) << '"' << l.name << '"';
        EXPECT_EQ(monthly, Money::whole(l.monthly)) << '"' << l.name << '"';
        EXPECT_EQ(charges, Money::whole(l.charges)) << '"' << l.name << '"';
    }
}

} // namespace

TEST_F(IspAccountsTest, FindsTheFirstAccountOfATrimmedCaseSensitiveName) {
    setFile("[General]\r\nISPFeeIdx=4\r\n\r\n"
            "[ISP1]\r\nAcc=Net\r\nMonthly=12.75\r\nCharges=100\r\n\r\n"
            "[ISP2]\r\nAcc=Net\r\nMonthly=50\r\nCharges=200\r\n\r\n"
            "[ISP3]\r\nAcc=  Office Line \r\nMonthly=\r\nCharges=abc\r\n\r\n"
            "[ISP4]\r\nAcc=Home\r\nMonthly=-5\r\nCharges=3600\r\n");
    cISPFee accounts(settings);
    EXPECT_EQ(accounts.Count(), 4);
    expectLookups(accounts, {
                                {"Net", 1, 12, 100}, // 12.75 is read as a whole number; the first Net wins
                                {"  Net ", 1, 12, 100},
                                {"net", 0, 0, 0},
                                {"NET", 0, 0, 0},
                                {"Office Line", 1, 0, 0}, // empty and non-numeric amounts read as 0
                                {"Office  Line", 0, 0, 0},
                                {"Home", 1, -5, 3600},
                                {"", 0, 0, 0},
                                {"Other", 0, 0, 0},
                            });
}

TEST_F(IspAccountsTest, AnEmptyListAnswersNothing) {
    for (const char* file : {"", "[General]\r\nISPFeeIdx=0\r\n[ISP1]\r\nAcc=Net\r\nCharges=100\r\n",
                             "[General]\r\nISPFeeIdx=-2\r\n[ISP1]\r\nAcc=Net\r\nCharges=100\r\n"}) {
        setFile(file);
        cISPFee accounts(settings);
        EXPECT_EQ(accounts.Count(), 0) << file;
        expectLookups(accounts, {{"Net", 0, 0, 0}, {"", 0, 0, 0}});
    }
}

TEST_F(IspAccountsTest, IsASnapshot) {
    settings.addIspAccount({"Net", "10", "100"});
    cISPFee accounts(settings);
    settings.replaceIspAccounts({{"Net", "20", "900"}, {"Work", "1", "1"}});
    EXPECT_EQ(accounts.Count(), 1);
    expectLookups(accounts, {{"Net", 1, 10, 100}, {"Work", 0, 0, 0}});
}

TEST_F(IspAccountsTest, AHugeCountLoadsNoMoreThanTheFileHolds) {
    setFile("[General]\r\nISPFeeIdx=2000000000\r\n\r\n[ISP1]\r\nAcc=Net\r\nMonthly=10\r\nCharges=60\r\n");
    cISPFee accounts(settings);
    EXPECT_EQ(accounts.Count(), 6);
    expectLookups(accounts, {{"Net", 1, 10, 60}, {"", 1, 0, 0}, {"Other", 0, 0, 0}});
}
