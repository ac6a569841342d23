#include "testsupport/TempDir.h"
#include "winglue/NetworkManagerPlugin.h"

#include <gtest/gtest.h>

#include <link.h>

namespace fs = std::filesystem;
using namespace winglue;

namespace {

const fs::path kBuiltPlugin = fs::path(DM_BINARY_DIR) / "bin" / std::string(networkManagerPluginName);

// Whether a library whose path holds `name` is mapped into the process.
bool mapped(std::string_view name) {
    return ::dl_iterate_phdr(
               [](dl_phdr_info* info, size_t, void* data) {
                   auto wanted = static_cast<std::string_view*>(data);
                   return std::string_view(info->dlpi_name).find(*wanted) != std::string_view::npos ? 1 : 0;
               },
               &name) != 0;
}

TEST(NetworkManagerPluginTest, WithoutAModuleTheBackEndIsMissing) {
    testsupport::TempDir temp;
    // Not a module at all, and a path where nothing is.
    testsupport::TempDir::write(temp.dir() / networkManagerPluginName, "not a shared object\n");
    NetworkManagerHooks hooks =
        lazyNetworkManagerHooks({temp.dir() / networkManagerPluginName, temp.dir() / "missing.so"});
    ASSERT_TRUE(hooks.makeService && hooks.connectionNames);
    EXPECT_EQ(hooks.makeService(), nullptr);
    EXPECT_TRUE(hooks.connectionNames().empty());
    // The dial-up service is then the one of a program without the back end (pppd alone).
    std::unique_ptr<DialupService> dialup = makeDialupService(temp.dir(), {{}, hooks});
    ASSERT_NE(dialup, nullptr);
    dialup->usable();
    dialup->state();
}

TEST(NetworkManagerPluginTest, LoadsTheFirstModuleThatLoadsOnFirstUse) {
    ASSERT_TRUE(fs::exists(kBuiltPlugin)) << kBuiltPlugin;
    testsupport::TempDir temp;
    testsupport::TempDir::write(temp.dir() / networkManagerPluginName, "not a shared object\n");
    NetworkManagerHooks hooks =
        lazyNetworkManagerHooks({temp.dir() / networkManagerPluginName, kBuiltPlugin});
    EXPECT_FALSE(mapped(networkManagerPluginName)) << "loaded before it was asked for";
    EXPECT_NE(hooks.makeService(), nullptr);
    EXPECT_TRUE(mapped(networkManagerPluginName));
}

TEST(NetworkManagerPluginTest, LooksBesideTheProgramFirst) {
    std::vector<fs::path> candidates = networkManagerPluginCandidates("/opt/dialmeter/bin");
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0], fs::path("/opt/dialmeter/bin") / networkManagerPluginName);
    EXPECT_EQ(candidates[1].filename(), networkManagerPluginName);
    EXPECT_EQ(candidates[1].parent_path().filename(), "dialmeter");
    EXPECT_TRUE(networkManagerPluginCandidates({}).empty());
}

} // namespace
