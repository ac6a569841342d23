#pragma once

#include <string>

namespace tray {

// The dial-up connection as the tick sees it. Neither call may keep the tick waiting.
class DialupWatch {
public:
    virtual ~DialupWatch() = default;
    // True while a connection is up; strConnection gets its name ("" when none).
    virtual bool IADConnectState(std::string& strConnection) = 0;
    // Asks for the connection to be ended.
    virtual void IADDisconnect() = 0;
    // True while a connection is being dialled and is not up yet.
    virtual bool dialing() { return false; }
};

} // namespace tray
