#include "winglue/DialupFactory.h"

#include "winglue/SimulatedDialup.h"

namespace winglue {

DialupKind chooseDialup(bool simulatedStateFile, bool pppLinkUp, bool networkManagerReachable) {
    if (simulatedStateFile)
        return DialupKind::Simulated;
    if (pppLinkUp)
        return DialupKind::Pppd;
    if (networkManagerReachable)
        return DialupKind::NetworkManager;
    return DialupKind::Pppd;
}

namespace {

class ChoosingDialup : public DialupService {
public:
    ChoosingDialup(PppdOptions pppd, std::unique_ptr<DialupService> networkManager)
        : m_pppd(std::move(pppd)), m_networkManager(std::move(networkManager)) {}

    DialupState state() override { return current().state(); }
    bool hangUp() override { return current().hangUp(); }
    bool usable() override { return m_pppd.usable() || (m_networkManager && m_networkManager->usable()); }

private:
    DialupService& current() {
        bool pppLinkUp = m_pppd.activeLink().has_value();
        bool reachable = !pppLinkUp && m_networkManager && m_networkManager->usable();
        if (chooseDialup(false, pppLinkUp, reachable) == DialupKind::NetworkManager)
            return *m_networkManager;
        return m_pppd;
    }

    PppdDialup m_pppd;
    std::unique_ptr<DialupService> m_networkManager;
};

} // namespace

std::unique_ptr<DialupService> makeDialupService(const std::filesystem::path& programDir,
                                                 DialupOptions options) {
    std::filesystem::path stateFile = programDir / SimulatedDialup::stateFileName;
    std::error_code ec;
    if (chooseDialup(std::filesystem::exists(stateFile, ec), false, false) == DialupKind::Simulated)
        return std::make_unique<SimulatedDialup>(stateFile);
    std::unique_ptr<DialupService> networkManager;
    if (options.networkManager.makeService)
        networkManager = options.networkManager.makeService();
    return std::make_unique<ChoosingDialup>(std::move(options.pppd), std::move(networkManager));
}

} // namespace winglue
