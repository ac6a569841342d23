#pragma once

#include "winglue/Dialup.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace winglue {

struct PppdOptions {
    std::filesystem::path sysClassNet = "/sys/class/net";
    // Where pppd leaves IF.pid and ppp-LINKNAME.pid; the same file found twice does no harm.
    std::vector<std::filesystem::path> runDirs = {"/run", "/var/run", "/run/pppd", "/var/run/pppd"};
    std::filesystem::path procDir = "/proc";
    // The hooks' file of the link being dialled or up: "name=NAME", "interface=IFNAME" (empty
    // while dialling) and "pid=PID" of the pppd it was written for; it counts only while that
    // pppd runs. Only root can write its folder.
    std::filesystem::path linkFile = "/run/dialmeter/link";
    // pppd being installed makes the back end usable even while no link is up.
    std::vector<std::filesystem::path> pppdPrograms = {"/usr/sbin/pppd", "/sbin/pppd"};
    // Whether the process is a pppd; empty means: procDir/PID/comm reads "pppd".
    std::function<bool(pid_t)> isPppd;
    // Sends the hang-up signal; empty means ::kill.
    std::function<int(pid_t, int)> sendSignal;
};

// The same places below another root folder (root/sys/class/net, root/run ...): a copy of the
// system's state, or a folder of a test that stands in for it.
PppdOptions pppdOptionsBelow(const std::filesystem::path& root);

// The places the programs look at: the system's own, or those below DIALMETER_SYSTEM_ROOT when it
// names a folder; the link file follows DIALMETER_STATE_DIR as the hooks' state folder does.
PppdOptions pppdOptionsFromEnvironment();

// A ppp link is a network interface of type 512 (whatever its name) that is up. Its name is the
// one the hooks gave it in the link file (the name of its dial line), else pppd's link name, else
// the peer that pppd was called for, else the interface name.
struct PppLink {
    std::string interfaceName;
    std::string name;
    pid_t pid = 0; // the pppd serving it, 0 when no pid file names one

    bool operator==(const PppLink&) const = default;
};

class PppdDialup : public DialupService {
public:
    explicit PppdDialup(PppdOptions options = {});

    // While no link is up but the hooks' link file tells of one being dialled: not connected,
    // with the name its dial line is given.
    DialupState state() override;
    // SIGTERM to the pppd of the link, after checking that the pid file's process is a pppd,
    // so that a stale pid file never ends an unrelated process.
    bool hangUp() override;
    bool usable() override;

    // The first link that is up, in interface name order.
    std::optional<PppLink> activeLink() const;

private:
    PppdOptions m_options;
};

} // namespace winglue
