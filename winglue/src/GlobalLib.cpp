#include "winglue/GlobalLib.h"

namespace winglue {

GlobalLib::GlobalLib(std::filesystem::path programDir, DesktopServices& desktop, GlobalLibOptions options)
    : m_programDir(std::move(programDir)), m_desktop(desktop), m_options(std::move(options)) {}

GlobalLib::~GlobalLib() = default;

winglue::Ini& GlobalLib::Ini() {
    if (!m_ini)
        m_ini = std::make_unique<winglue::Ini>();
    return *m_ini;
}

ActionResult GlobalLib::PlayWav(const std::string& strWaveFile, int32_t lngSetting) {
    return playWave(m_desktop, m_options.sound, strWaveFile, lngSetting);
}

ActionResult GlobalLib::ShutdownWin(int32_t uFlags) {
    return shutdownSystem(m_desktop, m_options.shutdown, uFlags);
}

winglue::IAutoDial& GlobalLib::IAutoDial() {
    if (!m_autoDial) {
        std::unique_ptr<DialupService> service =
            m_options.makeDialup
                ? m_options.makeDialup(m_programDir)
                : makeDialupService(m_programDir, DialupOptions{m_options.pppd, m_options.networkManager});
        m_autoDial = std::make_unique<winglue::IAutoDial>(std::move(service));
    }
    return *m_autoDial;
}

winglue::Reg& GlobalLib::Reg() {
    if (!m_reg) {
        if (m_options.makeReg) {
            m_reg = m_options.makeReg();
        } else {
            RegOptions regOptions;
            regOptions.moreConnectionNames = m_options.networkManager.connectionNames;
            m_reg = std::make_unique<winglue::Reg>(std::move(regOptions));
        }
    }
    return *m_reg;
}

} // namespace winglue
