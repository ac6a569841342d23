/*
 * Drives Reg against a temporary directory tree and checks what a caller sees through its
 * registry-style calls. The connection keys come from a peers directory merged with a callback,
 * the http open command comes from a search for a program, and other keys live in a store file.
 * Every Reg in a test is built from options(), so two of them share saved data only through that
 * one file. Handles from OpenKey or ConnectReg feed the enumerating calls, while GetValue,
 * SaveValue, CreateKey and DeleteKey take a root and a path.
 */
#include "winglue/Reg.h"

#include "support/glue_fixture.h"
#include "winglue/Desktop.h"
#include "winglue/RuntimeError.h"

#include <gtest/gtest.h>

using namespace winglue;

namespace {

// Googletest builds a new fixture object for each test, so no test sees keys or files left by
// another.
class RegTest : public ::testing::Test {
protected:
    RegTest() {
        fixture.write("etc/ppp/peers/MyISP", "user me\n");
        fixture.write("etc/ppp/peers/Other ISP", "user me\n");
        // The backup name, the dot file and the directory below are decoys: they sit among the
        // peers but must not show up as connections.
        fixture.write("etc/ppp/peers/MyISP~", "editor backup\n");
        fixture.write("etc/ppp/peers/.hidden", "");
        std::filesystem::create_directories(fixture.path("etc/ppp/peers/not-a-peer"));
        fixture.program("bin/xdg-open");
    }

    // Nothing creates the store file here, so a Reg starts without one unless the test writes it
    // first.
    RegOptions options() const {
        RegOptions result;
        result.storeFile = fixture.path("config/dialmeter/registry");
        result.peersDir = fixture.path("etc/ppp/peers");
        // "Mobile" exists only here, while "myisp" repeats the peers file MyISP in another case,
        // so the merge has one name to add and one to drop.
        result.moreConnectionNames = [] { return std::vector<std::string>{"Mobile", "myisp"}; };
        // The first entry is a directory that does not exist, so the search has to go on to the
        // second to find the opener.
        result.searchPath = fixture.path("empty").string() + ":" + fixture.path("bin").string();
        return result;
    }

    // As the account dialog lists them: a buffer of 255 NULs per call, stop at the first non-zero.
    static std::vector<std::string> subKeys(Reg& reg, int32_t handle) {
        std::vector<std::string> names;
        for (int32_t index = 0;; ++index) {
            std::string buffer(255, '\0');
            if (reg.EnumKey(handle, index, buffer) != 0)
                return names;
            // The name ends at the first NUL. Had a name filled all 255 bytes, find would give
            // npos and substr would return the whole buffer.
            names.push_back(buffer.substr(0, buffer.find('\0')));
        }
    }

    GlueFixture fixture;
};

TEST_F(RegTest, ProfileKeyListsPppPeersAndMoreConnectionsOnce) {
    Reg reg(options());
    int32_t profile = reg.OpenKey(HKEY_CURRENT_USER, "RemoteAccess\\Profile");
    ASSERT_NE(profile, 0);
    // MyISP appears once, in the spelling of the peers file rather than that of the callback.
    EXPECT_EQ(subKeys(reg, profile), (std::vector<std::string>{"Mobile", "MyISP", "Other ISP"}));

    std::string buffer(255, '\0');
    // Three names take indexes 0 to 2, so 3 is the first one past the end. After CloseKey even
    // index 0 fails, with a different code.
    EXPECT_EQ(reg.EnumKey(profile, 3, buffer), RegNoMoreItems);
    reg.CloseKey(profile);
    EXPECT_EQ(reg.EnumKey(profile, 0, buffer), RegInvalidHandle);

    EXPECT_NE(reg.OpenKey(HKEY_CURRENT_USER, "remoteaccess\\profile\\myisp"), 0);
    EXPECT_EQ(subKeys(reg, reg.OpenKey(HKEY_CURRENT_USER, "RemoteAccess")),
              std::vector<std::string>{"Profile"});
}

// The key's list is fixed when it is opened: a peers file added afterwards shows up only through a
// handle opened later.
TEST_F(RegTest, AWalkOverTheConnectionsSeesTheListAsItWasWhenOpened) {
    RegOptions counted = options();
    int queries = 0;
    counted.moreConnectionNames = [&queries] {
        ++queries;
        return std::vector<std::string>{"Mobile"};
    };
    Reg reg(counted);
    int32_t profile = reg.OpenKey(HKEY_CURRENT_USER, "RemoteAccess\\Profile");
    fixture.write("etc/ppp/peers/Added", "");
    EXPECT_EQ(subKeys(reg, profile), (std::vector<std::string>{"Mobile", "MyISP", "Other ISP"}));
    // One open and a full walk of four EnumKey calls ask the callback once. This must be checked
    // before the next OpenKey, which needs a new list.
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(subKeys(reg, reg.OpenKey(HKEY_CURRENT_USER, "RemoteAccess\\Profile")),
              (std::vector<std::string>{"Added", "Mobile", "MyISP", "Other ISP"}));
}

TEST_F(RegTest, MissingKeyOpensAsZeroAndItsEnumerationEndsAtOnce) {
    Reg reg(options());
    int32_t missing = reg.OpenKey(HKEY_CURRENT_USER, "Software\\Nowhere");
    EXPECT_EQ(missing, 0);
    std::string buffer(255, '\0');
    EXPECT_NE(reg.EnumKey(missing, 0, buffer), 0);
    // A failed EnumKey leaves the caller's buffer as it was.
    EXPECT_EQ(buffer, std::string(255, '\0'));
    // The doubled separator makes an empty part in the path, which also opens as zero.
    EXPECT_EQ(reg.OpenKey(HKEY_CURRENT_USER, "Software\\\\Nowhere"), 0);
    EXPECT_EQ(reg.GetValue(HKEY_CURRENT_USER, "Software\\Nowhere", "Value"), "");
}

TEST_F(RegTest, UrlCommandIsTheQuotedOpenerFromThePath) {
    Reg reg(options());
    std::string expected = "\"" + fixture.path("bin/xdg-open").string() + "\" \"%1\"";
    EXPECT_EQ(reg.GetValue(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", ""), expected);

    // With no opener on the search path the command reads as an empty string, just like a missing
    // value.
    RegOptions noOpener = options();
    noOpener.searchPath = fixture.path("empty").string();
    Reg without(noOpener);
    EXPECT_EQ(without.GetValue(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", ""), "");
}

// The three writes are judged by reading back, since the keys made from the system must look the
// same afterwards.
TEST_F(RegTest, SystemKeysCannotBeWritten) {
    Reg reg(options());
    reg.CreateKey(HKEY_CURRENT_USER, "RemoteAccess\\Profile\\Invented");
    reg.SaveValue(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", "", "rm -rf ~", REG_SZ);
    reg.DeleteKey(HKEY_CURRENT_USER, "RemoteAccess\\Profile\\MyISP");

    EXPECT_EQ(subKeys(reg, reg.OpenKey(HKEY_CURRENT_USER, "RemoteAccess\\Profile")),
              (std::vector<std::string>{"Mobile", "MyISP", "Other ISP"}));
    EXPECT_EQ(reg.GetValue(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", ""),
              "\"" + fixture.path("bin/xdg-open").string() + "\" \"%1\"");
    // Refused writes must not even bring the store file into being.
    EXPECT_FALSE(std::filesystem::exists(fixture.path("config/dialmeter/registry")));
}

TEST_F(RegTest, SaveValueAndGetValueKeepTheirMeaningInANewReg) {
    struct Case {
        const char* name;
        REG_TYPE type;
        std::string data;
        std::string expected;
    };
    // Numbers may have blanks around them or an exponent, and halves round to the even neighbour:
    // 2.5 gives 2 and 3.5 gives 4. Text must come back byte for byte, including line ends and the
    // trailing blank, but ends at its first NUL. The unnamed value and one named "@" must stay
    // apart.
    const Case cases[] = {
        {"Limit", REG_DWORD, "70000", "70000"},
        {"Negative", REG_BINARY, "-1", "-1"},
        {"HalfDown", REG_DWORD, " 2.5 ", "2"},
        {"HalfUp", REG_DWORD, "3.5", "4"},
        {"Exponent", REG_DWORD, "1E3", "1000"},
        {"Text", REG_SZ, "a=b %20 [x]\r\n\t\xE9 ", "a=b %20 [x]\r\n\t\xE9 "},
        {"", REG_SZ, "default value", "default value"},
        {"@", REG_SZ, "named at", "named at"},
        {"Cut", REG_SZ, std::string("before\0after", 12), "before"},
    };
    {
        // The writer is gone before the reader is built, so the values can reach the reader only
        // through the store file.
        Reg writer(options());
        writer.CreateKey(HKEY_CURRENT_USER, "Software\\Dialmeter\\Test");
        for (const Case& c : cases)
            EXPECT_EQ(
                writer.SaveValue(HKEY_CURRENT_USER, "Software\\Dialmeter\\Test", c.name, c.data, c.type), 0)
                << c.name;
    }
    Reg reader(options());
    for (const Case& c : cases)
        EXPECT_EQ(reader.GetValue(HKEY_CURRENT_USER, "software\\DIALMETER\\test", c.name), c.expected)
            << c.name;
}

TEST_F(RegTest, BadNumbersWriteNothing) {
    Reg reg(options());
    reg.CreateKey(HKEY_CURRENT_USER, "Software\\Dialmeter");
    reg.SaveValue(HKEY_CURRENT_USER, "Software\\Dialmeter", "Limit", "70000", REG_DWORD);

    for (const char* bad : {"", "abc", "12a", "70,000", "1e", "-", "."})
        EXPECT_EQ(reg.SaveValue(HKEY_CURRENT_USER, "Software\\Dialmeter", "Limit", bad, REG_DWORD),
                  RegNotNumeric)
            << bad;
    try {
        // One more than the largest 32-bit signed value, 2147483647. It is a number, so it raises
        // error 6 instead of returning RegNotNumeric.
        reg.SaveValue(HKEY_CURRENT_USER, "Software\\Dialmeter", "Limit", "2147483648", REG_BINARY);
        FAIL() << "no overflow";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), 6);
    }
    // The value saved at the start survives every failed attempt.
    EXPECT_EQ(reg.GetValue(HKEY_CURRENT_USER, "Software\\Dialmeter", "Limit"), "70000");

    // A key that cannot be opened stops SaveValue before the data is looked at.
    EXPECT_EQ(reg.SaveValue(HKEY_CURRENT_USER, "Software\\Missing", "Limit", "abc", REG_DWORD), 0);
    EXPECT_EQ(reg.SaveValue(HKEY_CURRENT_USER, "Software\\Missing", "Limit", "1", REG_DWORD), 0);
    // Both calls returned 0, yet neither created the key, so that result does not prove that
    // something was stored.
    EXPECT_EQ(reg.OpenKey(HKEY_CURRENT_USER, "Software\\Missing"), 0);
}

TEST_F(RegTest, KeysAndValuesEnumerateDeleteAndCloseLikeTheRegistry) {
    Reg reg(options());
    for (const char* name : {"Gamma", "alpha", "Beta"})
        reg.CreateKey(HKEY_LOCAL_MACHINE, std::string("Software\\Test\\") + name);
    int32_t test = reg.OpenKey(HKEY_LOCAL_MACHINE, "Software\\Test");
    ASSERT_NE(test, 0);
    // Sub-keys are sorted without regard to case. A plain byte order would put "Beta" before
    // "alpha".
    EXPECT_EQ(subKeys(reg, test), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));

    reg.SaveValue(HKEY_LOCAL_MACHINE, "Software\\Test", "One", "1", REG_SZ);
    reg.SaveValue(HKEY_LOCAL_MACHINE, "Software\\Test", "Two", "2", REG_DWORD);
    std::string buffer(255, '\0');
    EXPECT_EQ(reg.EnumValue(test, 1, buffer), 0);
    EXPECT_EQ(buffer.substr(0, buffer.find('\0')), "Two");
    EXPECT_EQ(reg.EnumValue(test, 2, buffer), RegNoMoreItems);
    // DeleteValue works on an open handle, unlike DeleteKey, and it matches the name in any case.
    reg.DeleteValue(test, "ONE");
    EXPECT_EQ(reg.GetValue(HKEY_LOCAL_MACHINE, "Software\\Test", "One"), "");
    EXPECT_EQ(reg.GetValue(HKEY_LOCAL_MACHINE, "Software\\Test", "Two"), "2");

    // A key with sub-keys is kept; once they are gone it can be deleted, and its handle sees that.
    reg.DeleteKey(HKEY_LOCAL_MACHINE, "Software\\Test");
    EXPECT_NE(reg.OpenKey(HKEY_LOCAL_MACHINE, "Software\\Test"), 0);
    for (const char* name : {"Gamma", "alpha", "Beta"})
        reg.DeleteKey(HKEY_LOCAL_MACHINE, std::string("Software\\Test\\") + name);
    reg.DeleteKey(HKEY_LOCAL_MACHINE, "Software\\Test");
    EXPECT_EQ(reg.OpenKey(HKEY_LOCAL_MACHINE, "Software\\Test"), 0);
    // The handle was never closed, so it reports a deleted key here and not an invalid handle.
    EXPECT_EQ(reg.EnumKey(test, 0, buffer), RegKeyDeleted);
}

// Both objects exist before either writes. If one saved from a copy of the store read earlier, it
// would wipe out the other's value.
TEST_F(RegTest, TwoProgramsKeepEachOthersValues) {
    Reg first(options());
    Reg second(options());
    first.CreateKey(HKEY_CURRENT_USER, "Software\\Shared");
    second.SaveValue(HKEY_CURRENT_USER, "Software\\Shared", "FromSecond", "2", REG_SZ);
    first.SaveValue(HKEY_CURRENT_USER, "Software\\Shared", "FromFirst", "1", REG_SZ);
    EXPECT_EQ(second.GetValue(HKEY_CURRENT_USER, "Software\\Shared", "FromFirst"), "1");
    EXPECT_EQ(first.GetValue(HKEY_CURRENT_USER, "Software\\Shared", "FromSecond"), "2");
}

TEST_F(RegTest, DamagedStoreLinesCostOnlyThemselves) {
    // The same section appears twice and its values are joined. The number is stored low byte
    // first: 70 11 01 00 is hex 11170, which is 70000.
    fixture.write("config/dialmeter/registry", "[HKEY_CURRENT_USER\\Software\\Kept]\r\n"
                                               "Good=sz:yes\r\n"
                                               "garbage without equals\r\n"
                                               "Bad=hex(4):zz\r\n"
                                               "[HKEY_NOWHERE\\Lost]\r\n"
                                               "Orphan=sz:no\r\n"
                                               "[HKEY_CURRENT_USER\\Software\\Kept]\r\n"
                                               "Number=hex(4):70110100\r\n");
    Reg reg(options());
    EXPECT_EQ(reg.GetValue(HKEY_CURRENT_USER, "Software\\Kept", "Good"), "yes");
    EXPECT_EQ(reg.GetValue(HKEY_CURRENT_USER, "Software\\Kept", "Number"), "70000");
    EXPECT_EQ(reg.GetValue(HKEY_CURRENT_USER, "Software\\Kept", "Bad"), "");

    // Saving to a store with damaged lines must still keep the values that could be read.
    reg.SaveValue(HKEY_CURRENT_USER, "Software\\Kept", "Added", "1", REG_SZ);
    EXPECT_EQ(reg.GetValue(HKEY_CURRENT_USER, "Software\\Kept", "Good"), "yes");
    EXPECT_EQ(reg.GetValue(HKEY_CURRENT_USER, "Software\\Kept", "Number"), "70000");
}

TEST_F(RegTest, OnlyTheLocalMachineConnects) {
    Reg reg(options());
    int32_t local = reg.ConnectReg("", HKEY_CURRENT_USER);
    ASSERT_NE(local, 0);
    // The store is empty in this test, so the only sub-key of this root is the one that holds the
    // connections.
    EXPECT_EQ(subKeys(reg, local), std::vector<std::string>{"RemoteAccess"});
    EXPECT_NE(reg.ConnectReg("\\\\localhost", HKEY_CLASSES_ROOT), 0);
    EXPECT_EQ(reg.ConnectReg("\\\\faraway.example", HKEY_CURRENT_USER), 0);
}

} // namespace
