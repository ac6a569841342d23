#include "engine/IspAccounts.h"

#include "testsupport/SettingsFile.h"
#include "winglue/RuntimeError.h"

#include <vector>

using engine::cISPFee;
using settings::Money;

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

// Monthly and Charges are whole numbers of an integer read's range; beyond it they are overflow
// naming the key, never a wrapped amount.
TEST_F(IspAccountsTest, AnAmountBeyondTheIntegerRangeIsOverflow) {
    struct Case {
        const char *monthly, *charges;
        int64_t readMonthly, readCharges; // when read
        const char* error;                // otherwise
    };
    for (const Case& c : {
             Case{"2147483647", "-2147483648", 2147483647, -2147483648LL, nullptr},
             Case{" 2147483647.99", "+12abc", 2147483647, 12, nullptr},
             Case{"10", "2147483648", 0, 0, "Overflow: [ISP1] Charges is \"2147483648\", beyond 2147483647"},
             Case{"10", "4294967296", 0, 0, "Overflow: [ISP1] Charges is \"4294967296\", beyond 2147483647"},
             Case{"-2147483649", "1", 0, 0,
                  "Overflow: [ISP1] Monthly is \"-2147483649\", beyond -2147483648"},
             Case{"1", "123456789012345678901234567890", 0, 0,
                  "Overflow: [ISP1] Charges is \"123456789012345678901234567890\", beyond 2147483647"},
         }) {
        setFile(std::string("[General]\r\nISPFeeIdx=1\r\n[ISP1]\r\nAcc=Net\r\nMonthly=") + c.monthly +
                "\r\nCharges=" + c.charges + "\r\n");
        if (c.error == nullptr) {
            cISPFee accounts(settings);
            expectLookups(accounts, {{"Net", 1, c.readMonthly, c.readCharges}});
            continue;
        }
        try {
            cISPFee accounts(settings);
            ADD_FAILURE() << c.error;
        } catch (const winglue::RuntimeError& error) {
            EXPECT_EQ(error.number(), 6);
            EXPECT_EQ(error.description(), c.error);
        }
    }
}

// The lookup takes an index of the names, and copies of the snapshot keep theirs.
TEST_F(IspAccountsTest, ManyAccountsAreFoundByTheirOwnFees) {
    std::string file = "[General]\r\nISPFeeIdx=3000\r\n";
    for (int i = 1; i <= 3000; ++i)
        file += "[ISP" + std::to_string(i) + "]\r\nAcc=Net" + std::to_string(i % 1000) +
                "\r\nMonthly=" + std::to_string(i) + "\r\nCharges=" + std::to_string(2 * i) + "\r\n";
    setFile(file);
    cISPFee loaded(settings);
    cISPFee copy = loaded;
    cISPFee moved = std::move(loaded);
    for (const cISPFee* accounts : {&copy, &moved}) {
        expectLookups(*accounts, {{"Net1", 1, 1, 2}, {"Net0", 1, 1000, 2000}, {"Net999", 1, 999, 1998}});
        std::vector<Money> fees = accounts->monthlyFees();
        ASSERT_EQ(fees.size(), 3000u);
        EXPECT_EQ(fees[2000], Money::whole(1)) << "account 2001 pays the fee of the first Net1";
    }
}
