#include "testsupport/TempDir.h"
#include "winglue/NetworkManagerPlugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <link.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
    // The dial-up service is then the one of a program without the back end (pppd alone): with no
    // pppd and no link it is not usable.
    fs::create_directories(temp.dir() / "sys/class/net/eth0");
    std::unique_ptr<DialupService> dialup =
        makeDialupService(temp.dir(), {pppdOptionsBelow(temp.dir()), hooks});
    ASSERT_NE(dialup, nullptr);
    EXPECT_FALSE(dialup->usable());
    DialupState state = dialup->state();
    EXPECT_FALSE(state.connected);
    EXPECT_EQ(state.name, "");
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

// A system bus that takes the connection and never answers (here a socket that nobody accepts on:
// the kernel takes the connections) costs the back end its time limit once, not minutes: it
// counts as unusable, the choice falls back to pppd, and the capture goes on.
TEST(NetworkManagerPluginTest, ABusThatNeverAnswersMakesTheBackEndUnusable) {
    ASSERT_TRUE(fs::exists(kBuiltPlugin)) << kBuiltPlugin;
    testsupport::TempDir temp;
    const std::string socketPath = (temp.dir() / "bus").string();
    int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 16), 0);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + socketPath).c_str(), 1);

    DialupOptions options;
    options.pppd = pppdOptionsBelow(temp.dir());
    fs::create_directories(options.pppd.sysClassNet / "eth0");
    options.networkManager = lazyNetworkManagerHooks({kBuiltPlugin});
    std::future<std::vector<std::string>> asked = std::async(std::launch::async, [&] {
        std::unique_ptr<DialupService> dialup = makeDialupService(temp.dir(), options);
        std::vector<std::string> answers;
        if (dialup->usable())
            answers.push_back("usable");
        DialupState state = dialup->state();
        if (state.connected || !state.name.empty())
            answers.push_back("connected as " + state.name);
        if (dialup->hangUp())
            answers.push_back("hung up");
        for (const std::string& name : options.networkManager.connectionNames())
            answers.push_back("connection " + name);
        return answers;
    });
    // Far above the time limits, far below the minutes a bus without them takes.
    if (asked.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the back end still waits for the bus after 30 s";
        std::_Exit(1);
    }
    EXPECT_EQ(asked.get(), std::vector<std::string>{});
    ::close(listener);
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
