/*
 * Plays a wave file by starting an external player. playWave checks in turn for a sound card, the
 * wave file and a player, and stops at the first that is missing: with a message box, with a beep
 * unless the caller turned it off, or silently.
 */
#include "winglue/Sound.h"

#include "SystemFiles.h"
#include "winglue/Desktop.h"

#include <cctype>

namespace winglue {

namespace fs = std::filesystem;

std::string SoundOptions::currentSearchPath() {
    return glue::environment("PATH");
}

// Each card opens with a line " N [id   ]: driver - name"; the lines after it describe it further.
int32_t soundDeviceCount(const fs::path& cardList) {
    std::optional<std::string> text = glue::readFile(cardList);
    if (!text)
        return 0;
    int32_t cards = 0;
    std::string_view rest = *text;
    while (!rest.empty()) {
        size_t newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        size_t i = line.find_first_not_of(' ');
        // For " 0 [PCH ]: ..." i is 1, digits ends at 2 and bracket is 3, so the line counts. On a
        // blank line i is npos, which fails the size test before anything is indexed.
        size_t digits = i;
        while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])))
            ++digits;
        // The further lines about a card start with text instead of a number and are left out
        // here, so a card counts once.
        if (i == std::string_view::npos || digits == i)
            continue;
        size_t bracket = line.find_first_not_of(' ', digits);
        if (bracket != std::string_view::npos && bracket > digits && line[bracket] == '[')
            ++cards;
    }
    return cards;
}

// The order is the preference: aplay is used only if neither of the others is found in any
// directory of the path.
std::string findSoundPlayer(const std::string& searchPath) {
    for (const char* player : {"pw-play", "paplay", "aplay"}) {
        std::string path = glue::findProgram(player, searchPath);
        if (!path.empty())
            return path;
    }
    return "";
}

void playWave(DesktopServices& desktop, const SoundOptions& options, const std::string& strWaveFile,
              int32_t lngSetting) {
    // A card list that cannot be read counts as 0 cards and leads to the same message.
    if (soundDeviceCount(options.cardList) < 1) {
        // "reinstall" and "your" meet without a blank: the message has always read so.
        desktop.messageBox({"Warning.",
                            "There's no sound card device in your system.\r\nPlease, either check your sound "
                            "card device or reinstall"
                            "your device driver.",
                            MsgIcon::Exclamation, MsgButtons::Ok});
        return;
    }
    std::error_code ec;
    if (!fs::is_regular_file(strWaveFile, ec)) {
        if ((lngSetting & vbSoundNoDefault) == 0)
            desktop.beep();
        return;
    }
    std::string player = findSoundPlayer(options.searchPath);
    if (player.empty())
        return;
    std::vector<std::string> arguments;
    // player is a full path, so its last part is compared. The -q keeps aplay from printing its
    // messages.
    if (fs::path(player).filename() == "aplay")
        arguments.push_back("-q");
    arguments.push_back(strWaveFile);
    desktop.startProgram(player, arguments);
}

} // namespace winglue
