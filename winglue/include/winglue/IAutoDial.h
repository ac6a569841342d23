#pragma once

#include "winglue/Dialup.h"

#include <cstdint>
#include <memory>
#include <string>

namespace winglue {

enum IAutoDialFlags : int32_t {
    IAD_NoForce = 1,
    IAD_Force = 2,
};

// Connection state and hang-up of the dial-up connection, over whichever DialupService the
// machine offers.
class IAutoDial {
public:
    explicit IAutoDial(std::unique_ptr<DialupService> service);

    // There is no dial-up dialog to open here: answers 1 when a connection is already up,
    // otherwise 0 (no connection was made).
    int32_t IADDial(IAutoDialFlags dwFlags = IAD_NoForce);
    // 0 when no connection was up (nothing is touched), otherwise 1 when the hang-up succeeded
    // and 0 when it failed.
    int32_t IADDisconnect();
    // True while a connection is up; strConnection gets its name ("" while offline, at most
    // 511 characters). Appends "Connection is Not Configured" and CR LF to strStatus every call.
    bool IADConnectState(std::string& strConnection, std::string& strStatus);

    DialupService& service() { return *m_service; }

private:
    std::unique_ptr<DialupService> m_service;
};

} // namespace winglue
