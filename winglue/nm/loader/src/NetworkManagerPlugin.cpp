#include "winglue/NetworkManagerPlugin.h"

#include "winglue/PluginModule.h"

#include <memory>
#include <mutex>

namespace winglue {

namespace {

// The plug-in's hooks once it is loaded; empty when no candidate loaded.
class PluginLoader {
public:
    explicit PluginLoader(std::vector<std::filesystem::path> candidates)
        : m_candidates(std::move(candidates)) {}

    const NetworkManagerHooks& hooks() {
        std::call_once(m_once, [this] { load(); });
        return m_hooks;
    }

private:
    void load() {
        if (auto entry = reinterpret_cast<decltype(&dialmeter_network_manager_hooks_v1)>(
                loadPluginEntry(m_candidates, "dialmeter_network_manager_hooks_v1")))
            entry(&m_hooks);
    }

    std::vector<std::filesystem::path> m_candidates;
    std::once_flag m_once;
    NetworkManagerHooks m_hooks;
};

} // namespace

std::vector<std::filesystem::path>
networkManagerPluginCandidates(const std::filesystem::path& executableDirectory) {
    return pluginCandidates(executableDirectory, networkManagerPluginName);
}

NetworkManagerHooks lazyNetworkManagerHooks(std::vector<std::filesystem::path> candidates) {
    auto loader = std::make_shared<PluginLoader>(std::move(candidates));
    return {[loader]() -> std::unique_ptr<DialupService> {
                const NetworkManagerHooks& hooks = loader->hooks();
                return hooks.makeService ? hooks.makeService() : nullptr;
            },
            [loader]() -> std::vector<std::string> {
                const NetworkManagerHooks& hooks = loader->hooks();
                return hooks.connectionNames ? hooks.connectionNames() : std::vector<std::string>{};
            }};
}

} // namespace winglue
