/*
 * Checks how sound cards are counted and what playing a wave file does in each situation. The card
 * list is examined through a text file, and players are looked up in a directory the test fills.
 * The outcome is read from the recording desktop: a message when there is no card, a started
 * program when all is present, or a beep when the file is missing.
 */
#include "testsupport/RecordingDesktop.h"
#include "winglue/Sound.h"

#include "support/glue_fixture.h"
#include "winglue/Desktop.h"

#include <gtest/gtest.h>

using namespace winglue;

namespace {

// Each card takes two lines, so these four lines must count as two cards.
const std::string twoCards =
    " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
    "                      HDA Intel PCH at 0xf7f10000 irq 32\n"
    " 1 [Device         ]: USB-Audio - USB Audio Device\n"
    "                      C-Media USB Audio Device at usb-0000:00:14.0-2, full speed\n";

TEST(SoundTest, DevicesAreTheCardsOfTheCardList) {
    GlueFixture fixture;
    EXPECT_EQ(soundDeviceCount(fixture.path("missing")), 0);
    EXPECT_EQ(soundDeviceCount(fixture.write("none", "--- no soundcards ---\n")), 0);
    EXPECT_EQ(soundDeviceCount(fixture.write("empty", "")), 0);
    EXPECT_EQ(soundDeviceCount(fixture.write("two", twoCards)), 2);
}

class PlayWavTest : public ::testing::Test {
protected:
    // Writes the card list anew on each call and limits the player search to the fixture's bin
    // directory, so a test decides which players can be found.
    SoundOptions options(const std::string& cards) {
        SoundOptions result;
        result.cardList = fixture.write("proc/asound/cards", cards);
        result.searchPath = fixture.path("bin").string();
        return result;
    }

    GlueFixture fixture;
    testsupport::RecordingDesktop desktop;
};

TEST_F(PlayWavTest, WithoutASoundCardTheUserIsToldAndNothingPlays) {
    fixture.program("bin/aplay");
    std::string wave = fixture.write("ding.wav", "RIFF").string();
    // The player and the file are both there, which leaves the missing card as the only cause.
    // vbSoundNoDefault does not silence the message.
    playWave(desktop, options("--- no soundcards ---\n"), wave, vbSoundAsync | vbSoundNoDefault);
    ASSERT_EQ(desktop.messages.size(), 1u);
    // The second sentence really has no blank between "reinstall" and "your".
    EXPECT_EQ(desktop.messages[0],
              (Message{"Warning.",
                       "There's no sound card device in your system.\r\nPlease, either check "
                       "your sound card device or reinstallyour device driver.",
                       MsgIcon::Exclamation, MsgButtons::Ok}));
    EXPECT_TRUE(desktop.started.empty());
}

TEST_F(PlayWavTest, PlayerStartsWithTheFileAndIsNotWaitedFor) {
    fixture.program("bin/aplay");
    std::string wave = fixture.write("ding.wav", "RIFF").string();
    // Even the synchronous flag only starts the player, in the same way as the asynchronous one
    // further down.
    playWave(desktop, options(twoCards), wave, vbSoundSync);
    ASSERT_EQ(desktop.started.size(), 1u);
    EXPECT_EQ(desktop.started[0].program, fixture.path("bin/aplay").string());
    EXPECT_EQ(desktop.started[0].arguments, (std::vector<std::string>{"-q", wave}));

    // aplay is still installed, so this shows that pw-play is preferred. It gets the file alone,
    // without "-q".
    fixture.program("bin/pw-play");
    playWave(desktop, options(twoCards), wave, vbSoundAsync);
    ASSERT_EQ(desktop.started.size(), 2u);
    EXPECT_EQ(desktop.started[1].program, fixture.path("bin/pw-play").string());
    EXPECT_EQ(desktop.started[1].arguments, std::vector<std::string>{wave});
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(PlayWavTest, MissingFileBeepsUnlessNoDefaultIsAsked) {
    fixture.program("bin/paplay");
    std::string missing = fixture.path("gone.wav").string();
    // A card and a player are present, so only the file is missing. The beep counter adds up over
    // both calls, and the quiet call goes first to show it stays at 0.
    playWave(desktop, options(twoCards), missing, vbSoundAsync | vbSoundNoDefault);
    EXPECT_EQ(desktop.beeps, 0);
    playWave(desktop, options(twoCards), missing, vbSoundAsync);
    EXPECT_EQ(desktop.beeps, 1);
    EXPECT_TRUE(desktop.started.empty());
}

} // namespace
