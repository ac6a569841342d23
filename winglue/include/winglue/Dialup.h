#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace winglue {

// Whether a connection name holds a control character (a line feed, a lone CR, a tab, DEL): one
// would break the line of the session store, the settings or the link file it is written to.
bool hasControlCharacter(std::string_view name);

// A connection name as every back end hands it on: each control character replaced by '_', so
// that whatever the system calls a connection, its name stays on one line of any file.
std::string connectionName(std::string_view name);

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
