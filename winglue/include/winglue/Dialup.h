#pragma once

#include <memory>
#include <string>

namespace winglue {

struct DialupState {
    bool connected = false;
    // The connection's name while it is up, or while it is being dialled (not yet connected), so
    // that a dial line captured before the link is up still gets its connection; else empty.
    std::string name;
};

// "Is a dial-up connection up, under which name" and "hang up", whatever stands behind it
// (pppd, NetworkManager, or the simulated state file used by the tests and the demo).
class DialupService {
public:
    virtual ~DialupService() = default;

    virtual DialupState state() = 0;
    // Ends the connection that is up; false when none was up or it could not be ended.
    virtual bool hangUp() = 0;
    // Whether this back end can answer at all on this machine.
    virtual bool usable() = 0;
};

} // namespace winglue
