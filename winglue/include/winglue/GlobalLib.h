#pragma once

#include "winglue/DialupFactory.h"
#include "winglue/IAutoDial.h"
#include "winglue/Ini.h"
#include "winglue/Reg.h"
#include "winglue/Shutdown.h"
#include "winglue/Sound.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace winglue {

class DesktopServices;

struct GlobalLibOptions {
    // Empty makers build the real ones: Reg over the default store and dial-up list,
    // the dial-up service chosen for the program directory.
    std::function<std::unique_ptr<winglue::Reg>()> makeReg;
    std::function<std::unique_ptr<DialupService>(const std::filesystem::path& programDir)> makeDialup;
    PppdOptions pppd;
    NetworkManagerHooks networkManager;
    SoundOptions sound;
    ShutdownOptions shutdown;
};

// The library's one object per program: it creates the Ini, the Reg and the IAutoDial on first
// request and keeps them for its whole life, so every caller shares one IniName.
class GlobalLib {
public:
    GlobalLib(std::filesystem::path programDir, DesktopServices& desktop, GlobalLibOptions options = {});
    ~GlobalLib();
    GlobalLib(const GlobalLib&) = delete;
    GlobalLib& operator=(const GlobalLib&) = delete;

    winglue::Ini& Ini();
    // lngSetting takes SoundFlag values, added; the default plays asynchronously without a
    // default sound for a missing file. Both return what the caller is to tell the user, if
    // anything (see playWave and shutdownSystem).
    ActionResult PlayWav(const std::string& strWaveFile,
                         int32_t lngSetting = vbSoundAsync | vbSoundNoDefault);
    ActionResult ShutdownWin(int32_t uFlags);
    winglue::IAutoDial& IAutoDial();
    winglue::Reg& Reg();

    const std::filesystem::path& programDir() const { return m_programDir; }

private:
    std::filesystem::path m_programDir;
    DesktopServices& m_desktop;
    GlobalLibOptions m_options;
    std::unique_ptr<winglue::Ini> m_ini;
    std::unique_ptr<winglue::IAutoDial> m_autoDial;
    std::unique_ptr<winglue::Reg> m_reg;
};

} // namespace winglue
