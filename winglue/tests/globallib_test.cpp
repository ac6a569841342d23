#include "testsupport/RecordingDesktop.h"
#include "winglue/GlobalLib.h"

#include "support/glue_fixture.h"
#include "winglue/Desktop.h"

#include <gtest/gtest.h>

using namespace winglue;

namespace {

class GlobalLibTest : public ::testing::Test {
protected:
    GlobalLibOptions options() {
        GlobalLibOptions result;
        result.makeReg = [this] {
            RegOptions regOptions;
            regOptions.storeFile = fixture.path("config/registry");
            regOptions.peersDir = fixture.path("peers");
            regOptions.searchPath = "";
            return std::make_unique<Reg>(regOptions);
        };
        result.pppd = pppdOptionsBelow(fixture.root());
        result.sound.cardList = fixture.path("no-cards");
        result.shutdown = ShutdownOptions{"c7", "1000"};
        return result;
    }

    GlueFixture fixture;
    testsupport::RecordingDesktop desktop;
};

TEST_F(GlobalLibTest, HandsOutOneObjectOfEachKind) {
    GlobalLib lib(fixture.root(), desktop, options());
    winglue::Ini& ini = lib.Ini();
    ini.setIniName((fixture.root() / "Dialmeter.ini").string());
    EXPECT_EQ(&lib.Ini(), &ini);
    EXPECT_EQ(lib.Ini().IniName(), (fixture.root() / "Dialmeter.ini").string());
    EXPECT_EQ(&lib.Reg(), &lib.Reg());
    EXPECT_EQ(&lib.IAutoDial(), &lib.IAutoDial());

    GlobalLib other(fixture.root(), desktop, options());
    EXPECT_NE(&other.Ini(), &lib.Ini());
    EXPECT_EQ(other.Ini().IniName(), "");
}

TEST_F(GlobalLibTest, AutoDialUsesTheSimulationInTheProgramDirectory) {
    fixture.write("dialup-sim.state", "connected=yes\nname=MyISP\n");
    GlobalLib lib(fixture.root(), desktop, options());
    std::string connection, status;
    EXPECT_TRUE(lib.IAutoDial().IADConnectState(connection, status));
    EXPECT_EQ(connection, "MyISP");
    EXPECT_EQ(lib.IAutoDial().IADDisconnect(), 1);
    EXPECT_FALSE(lib.IAutoDial().IADConnectState(connection, status));
}

TEST_F(GlobalLibTest, RegListsTheDialupConnections) {
    fixture.write("peers/MyISP", "");
    GlobalLib lib(fixture.root(), desktop, options());
    int32_t profile = lib.Reg().OpenKey(HKEY_CURRENT_USER, "RemoteAccess\\Profile");
    std::string buffer(255, '\0');
    ASSERT_EQ(lib.Reg().EnumKey(profile, 0, buffer), 0);
    EXPECT_EQ(buffer.substr(0, buffer.find('\0')), "MyISP");
}

TEST_F(GlobalLibTest, PlayWavAndShutdownWinReachTheDesktop) {
    GlobalLib lib(fixture.root(), desktop, options());
    ActionResult sound = lib.PlayWav("ding.wav");
    EXPECT_EQ(sound.error, 68);
    EXPECT_EQ(sound.title, "Warning.");
    EXPECT_TRUE(desktop.messages.empty()); // the caller shows it

    EXPECT_TRUE(lib.ShutdownWin(shutWinSHUTDOWN).ok());
    ASSERT_EQ(desktop.started.size(), 1u);
    EXPECT_EQ(desktop.started[0].program, "systemctl");
    EXPECT_EQ(desktop.started[0].arguments, std::vector<std::string>{"poweroff"});
}

} // namespace
