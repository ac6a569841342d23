#include "../src/SystemBusProbe.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace winglue;
using namespace std::chrono_literals;

namespace {

// A listening socket at `path`; nothing accepts on it unless a test does.
int listenAt(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0)
        return -1;
    return fd;
}

TEST(SystemBusProbeTest, OnlyABusThatAnswersWithinTheLimitAnswers) {
    testsupport::TempDir temp;
    const std::string silent = (temp.dir() / "silent").string();
    const std::string answering = (temp.dir() / "answering").string();
    int silentFd = listenAt(silent);
    int answeringFd = listenAt(answering);
    ASSERT_GE(silentFd, 0);
    ASSERT_GE(answeringFd, 0);
    // The first step of a bus: read the authentication, answer OK.
    std::thread bus([answeringFd] {
        int client = ::accept(answeringFd, nullptr, nullptr);
        char request[64];
        if (client >= 0 && ::read(client, request, sizeof request) > 0) {
            const char reply[] = "OK 0123456789abcdef0123456789abcdef\r\n";
            (void)!::write(client, reply, sizeof reply - 1);
        }
        if (client >= 0)
            ::close(client);
    });

    const std::pair<std::string, bool> cases[] = {
        {"unix:path=" + answering, true},
        {"unix:path=" + silent, false},
        {"unix:path=" + (temp.dir() / "missing").string(), false},
        {"unixexec:path=/bin/true", false},
        {"not an address", false},
        {"unix:path=" + silent + ",guid=%zz", false},
    };
    for (const auto& [address, answers] : cases)
        EXPECT_EQ(busAnswers(address, 200ms), answers) << address;
    bus.join();
    ::close(silentFd);
    ::close(answeringFd);
}

} // namespace
