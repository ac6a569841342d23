/*
 * Tests the dial-up calls at three levels: IAutoDial on top of a back end, the factory that picks
 * the back end, and the file version derived from whether dial-up is usable. ScriptedDialup gives
 * fixed answers where the back end's own work does not matter; elsewhere files below a GlueFixture
 * directory play the system's state. Changing those files between calls shows what is read afresh.
 */
#include "winglue/IAutoDial.h"

#include "support/glue_fixture.h"
#include "winglue/DialupFactory.h"
#include "winglue/FileVersion.h"
#include "winglue/SimulatedDialup.h"

#include <gtest/gtest.h>

using namespace winglue;

namespace {

// A back end whose answers the test sets, counting hang-ups.
class ScriptedDialup : public DialupService {
public:
    explicit ScriptedDialup(DialupState answer, bool isUsable = true)
        : m_answer(std::move(answer)), m_usable(isUsable) {}
    DialupState state() override { return m_answer; }
    // Clears the answer as well, so state() reports no connection afterwards.
    bool hangUp() override {
        ++hangUps;
        m_answer = {};
        return true;
    }
    bool usable() override { return m_usable; }

    int hangUps = 0;

private:
    DialupState m_answer;
    bool m_usable;
};

TEST(IAutoDialTest, ConnectStateAnswersNameAndAppendsTheStatusLine) {
    GlueFixture fixture;
    auto stateFile = fixture.write("dialup-sim.state", "connected=yes\nname=MyISP\n");
    IAutoDial autoDial(std::make_unique<SimulatedDialup>(stateFile));

    std::string connection = "old";
    // Text already in status must survive, since the call appends to it; the connection string, by
    // contrast, is replaced, even by an empty name.
    std::string status = "before\r\n";
    EXPECT_TRUE(autoDial.IADConnectState(connection, status));
    EXPECT_EQ(connection, "MyISP");
    EXPECT_EQ(status, "before\r\nConnection is Not Configured\r\n");

    fixture.write("dialup-sim.state", "connected=no\nname=MyISP\n");
    // The same object sees the rewritten file. The name in it is no longer reported once connected
    // is "no", yet the status line is added again.
    EXPECT_FALSE(autoDial.IADConnectState(connection, status));
    EXPECT_EQ(connection, "");
    EXPECT_EQ(status, "before\r\nConnection is Not Configured\r\nConnection is Not Configured\r\n");
}

TEST(IAutoDialTest, LongNamesComeBackCutToTheBuffer) {
    IAutoDial autoDial(std::make_unique<ScriptedDialup>(DialupState{true, std::string(600, 'n')}));
    std::string connection, status;
    EXPECT_TRUE(autoDial.IADConnectState(connection, status));
    // Of the 600 characters 511 are kept, and the call still reports success.
    EXPECT_EQ(connection, std::string(511, 'n'));
}

TEST(IAutoDialTest, DisconnectHangsUpOnlyWhatIsUp) {
    auto offline = std::make_unique<ScriptedDialup>(DialupState{});
    // Taken before the pointer is moved away. The move changes the owner and not the object's
    // address, so the counter can be read while idle is alive.
    ScriptedDialup& offlineRef = *offline;
    IAutoDial idle(std::move(offline));
    EXPECT_EQ(idle.IADDisconnect(), 0);
    EXPECT_EQ(offlineRef.hangUps, 0);
    EXPECT_EQ(idle.IADDial(), 0);

    GlueFixture fixture;
    IAutoDial online(
        std::make_unique<SimulatedDialup>(fixture.write("dialup-sim.state", "connected=yes\nname=A\n")));
    EXPECT_EQ(online.IADDial(IAD_Force), 1);
    EXPECT_EQ(online.IADDisconnect(), 1);
    // Hanging up goes through to the file: the connected line changes and the name stays. The
    // second disconnect then finds nothing up and answers 0.
    EXPECT_EQ(fixture.read("dialup-sim.state"), "connected=no\nname=A\n");
    EXPECT_EQ(online.IADDisconnect(), 0);
}

// The simulation beats everything, and a PPP link that is up beats NetworkManager. Pppd is also
// the answer when nothing at all is found, as the fourth case shows.
TEST(DialupChoiceTest, SimulatedThenPppLinkThenNetworkManagerThenPppd) {
    struct Case {
        bool simulated, pppUp, networkManager;
        DialupKind expected;
    };
    const Case cases[] = {
        {true, true, true, DialupKind::Simulated},        {false, true, true, DialupKind::Pppd},
        {false, false, true, DialupKind::NetworkManager}, {false, false, false, DialupKind::Pppd},
        {false, true, false, DialupKind::Pppd},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseDialup(c.simulated, c.pppUp, c.networkManager), c.expected)
            << c.simulated << c.pppUp << c.networkManager;
}

class DialupFactoryTest : public ::testing::Test {
protected:
    // Points pppd at the fixture's directory instead of the real system. The lambda captures by
    // value because it runs after this method has returned, when the parameters are gone.
    DialupOptions options(DialupState networkManagerAnswer, bool reachable) {
        DialupOptions result;
        result.pppd = pppdOptionsBelow(fixture.root());
        result.networkManager.makeService = [=] {
            return std::make_unique<ScriptedDialup>(networkManagerAnswer, reachable);
        };
        return result;
    }

    GlueFixture fixture;
};

TEST_F(DialupFactoryTest, StateFileInTheProgramDirectorySelectsTheSimulation) {
    fixture.write("prog/dialup-sim.state", "connected=yes\nname=Demo\n");
    // A PPP link and a connected NetworkManager are offered as well, so the name "Demo" proves
    // that the state file takes precedence over both.
    fixture.write("sys/class/net/ppp0/type", "512\n");
    auto service = makeDialupService(fixture.path("prog"), options({true, "FromNM"}, true));
    EXPECT_EQ(service->state().name, "Demo");
}

TEST_F(DialupFactoryTest, ChoiceIsMadeAgainOnEveryCall) {
    // With eth0 alone there is no PPP link, which leaves the choice to NetworkManager.
    std::filesystem::create_directories(fixture.path("sys/class/net/eth0"));
    auto service = makeDialupService(fixture.path("prog"), options({true, "Mobile"}, true));
    EXPECT_EQ(service->state().name, "Mobile");
    EXPECT_TRUE(service->usable());

    // The service made above is kept: once ppp0 appears, it must answer from pppd without being
    // made again. The name now comes from the pid file, "ppp-MyISP.pid".
    fixture.write("sys/class/net/ppp0/type", "512\n");
    fixture.write("run/ppp-MyISP.pid", "4321\nppp0\n");
    EXPECT_EQ(service->state().name, "MyISP");
}

TEST_F(DialupFactoryTest, UnreachableNetworkManagerFallsBackToPppd) {
    std::filesystem::create_directories(fixture.path("sys/class/net/eth0"));
    // The scripted back end would answer "Mobile", connected. Being unusable, it must not be
    // asked, so the results are those of pppd with no link.
    auto service = makeDialupService(fixture.path("prog"), options({true, "Mobile"}, false));
    EXPECT_FALSE(service->state().connected);
    EXPECT_FALSE(service->usable());
    EXPECT_FALSE(service->hangUp());
}

// The library is recognised by the last part of the path, with either kind of slash and in any
// letter case. Element 2 is 5 when dial-up is usable and 4 when not; for another file all 14
// elements are 0.
TEST(FileVersionTest, InternetLibraryIsVersionFiveWhenDialupIsUsable) {
    ScriptedDialup usable(DialupState{}, true);
    ScriptedDialup unusable(DialupState{}, false);
    EXPECT_EQ(FileVersion(usable).GetFileVersion("C:\\WINDOWS\\SYSTEM\\Wininet.dll")[2], 5);
    EXPECT_EQ(FileVersion(usable).GetFileVersion("/usr/lib/dialmeter/WININET.DLL")[2], 5);
    EXPECT_EQ(FileVersion(unusable).GetFileVersion("Wininet.dll")[2], 4);
    EXPECT_EQ(FileVersion(usable).GetFileVersion("/usr/lib/other.dll"), (std::array<int32_t, 14>{}));
}

} // namespace
