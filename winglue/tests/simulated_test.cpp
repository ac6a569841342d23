/*
 * Tests a dial-up connection whose state is kept in a small text file. state() reads that file,
 * hangUp() edits it, and usable() depends on whether it is there, so each test writes the file and
 * then compares the answers or the bytes left behind.
 */
#include "winglue/SimulatedDialup.h"

#include "support/glue_fixture.h"

#include <gtest/gtest.h>

using namespace winglue;

namespace {

TEST(SimulatedDialupTest, StateFollowsTheFile) {
    struct Case {
        std::string content;
        bool connected;
        std::string name;
    };
    // Keys and the "yes" ignore case, and blanks around them are dropped. A value such as
    // "dialing" is not connected but keeps the name, while "no" or a missing connected line clears
    // it. Control characters inside a name turn into underscores.
    const Case cases[] = {
        {"connected=yes\nname=MyISP\n", true, "MyISP"},
        {"name = My ISP \r\nConnected = YES\r\n", true, "My ISP"},
        {"connected=no\nname=MyISP\n", false, ""},
        {"connected=dialing\nname=MyISP\n", false, "MyISP"},
        {"connected=yes\nname=My\rISP\t1\n", true, "My_ISP_1"},
        {"connected=yes\n", true, ""},
        {"name=MyISP\n", false, ""},
        {"", false, ""},
    };
    GlueFixture fixture;
    for (const Case& c : cases) {
        SimulatedDialup dialup(fixture.write("dialup-sim.state", c.content));
        DialupState state = dialup.state();
        EXPECT_EQ(state.connected, c.connected) << c.content;
        EXPECT_EQ(state.name, c.name) << c.content;
        EXPECT_TRUE(dialup.usable());
    }
}

TEST(SimulatedDialupTest, HangUpRewritesOnlyTheConnectedLine) {
    GlueFixture fixture;
    SimulatedDialup dialup(fixture.write("dialup-sim.state", "# demo line\nconnected=yes\nname=MyISP\n"));
    EXPECT_TRUE(dialup.hangUp());
    EXPECT_EQ(fixture.read("dialup-sim.state"), "# demo line\nconnected=no\nname=MyISP\n");
    EXPECT_FALSE(dialup.state().connected);

    // Already offline, so hangUp reports false and leaves the bytes alone.
    EXPECT_FALSE(dialup.hangUp());
    EXPECT_EQ(fixture.read("dialup-sim.state"), "# demo line\nconnected=no\nname=MyISP\n");

    // The same object picks up the rewritten file, and the CR LF line ends must survive the edit.
    fixture.write("dialup-sim.state", "connected=yes\r\nname=MyISP\r\n");
    EXPECT_TRUE(dialup.hangUp());
    EXPECT_EQ(fixture.read("dialup-sim.state"), "connected=no\r\nname=MyISP\r\n");
}

TEST(SimulatedDialupTest, MissingFileIsOfflineAndNotUsable) {
    GlueFixture fixture;
    SimulatedDialup dialup(fixture.path("dialup-sim.state"));
    EXPECT_FALSE(dialup.state().connected);
    EXPECT_FALSE(dialup.usable());
    // Hanging up must not create the missing file, or the simulation would become usable by
    // accident.
    EXPECT_FALSE(dialup.hangUp());
    EXPECT_FALSE(std::filesystem::exists(fixture.path("dialup-sim.state")));
}

} // namespace
