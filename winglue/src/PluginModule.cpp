/*
 * Loads a plugin module from a list of candidate paths and hands out the address of an entry in
 * it. The first module that both loads and has the symbol wins, and failures before it are
 * gathered in one text. siblingPluginEntry starts from an address inside a loaded module to reach
 * another symbol of the same one.
 */
#include "winglue/PluginModule.h"

#include <dlfcn.h>

namespace winglue {

std::vector<std::filesystem::path> pluginCandidates(const std::filesystem::path& executableDirectory,
                                                    std::string_view fileName) {
    // With an empty directory the first candidate would be a bare file name, which dlopen looks up
    // on the library search path.
    if (executableDirectory.empty())
        return {};
    return {executableDirectory / fileName,
            (executableDirectory / DIALMETER_PLUGIN_DIR_FROM_BIN / fileName).lexically_normal()};
}

void* loadPluginEntry(const std::vector<std::filesystem::path>& candidates, const char* symbol,
                      std::string* failure) {
    for (const std::filesystem::path& path : candidates) {
        // Never closed: the module's code and the libraries it brings stay for good.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            if (failure) {
                // Reading dlerror clears it, so the result is kept and tested, not fetched twice.
                const char* reason = ::dlerror();
                *failure += (failure->empty() ? "" : "; ") + std::string(reason ? reason : path.c_str());
            }
            continue;
        }
        if (void* entry = ::dlsym(module, symbol))
            return entry;
        if (failure)
            *failure += (failure->empty() ? "" : "; ") + path.string() + ": no entry " + symbol;
    }
    return nullptr;
}

void* siblingPluginEntry(const void* entry, const char* symbol) {
    Dl_info info{};
    if (entry == nullptr || ::dladdr(entry, &info) == 0 || info.dli_fname == nullptr)
        return nullptr;
    // The module is loaded already: this only finds it again.
    void* module = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    return module ? ::dlsym(module, symbol) : nullptr;
}

} // namespace winglue
