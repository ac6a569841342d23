#pragma once

#include "winglue/ActionResult.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace winglue {

class DesktopServices;

enum SoundFlag : int32_t {
    vbSoundSync = 0,
    vbSoundAsync = 1,
    vbSoundNoDefault = 2,
};

struct SoundOptions {
    // The kernel's list of sound cards; missing or without a card means no sound device.
    std::filesystem::path cardList = "/proc/asound/cards";
    // Directories searched for a player program, as in PATH.
    std::string searchPath = currentSearchPath();

    static std::string currentSearchPath();
};

// The number of sound cards that the card list names.
int32_t soundDeviceCount(const std::filesystem::path& cardList);

// The first of pw-play, paplay and aplay found on searchPath, "" when none is.
std::string findSoundPlayer(const std::string& searchPath);

// Plays a sound file with the first player program found, started through the desktop, never
// through a shell and never waiting for it, so vbSoundSync plays asynchronously too. Without a
// sound device nothing plays and the result is error 68 with the warning the caller shows the
// user. A missing file plays the system beep unless vbSoundNoDefault is set.
ActionResult playWave(DesktopServices& desktop, const SoundOptions& options, const std::string& strWaveFile,
                      int32_t lngSetting);

} // namespace winglue
