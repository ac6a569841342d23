#include "winglue/IAutoDial.h"

#include <algorithm>

namespace winglue {

namespace {
// The connection name comes back through a 512-character buffer, NUL included.
constexpr size_t maxConnectionName = 511;
} // namespace

IAutoDial::IAutoDial(std::unique_ptr<DialupService> service) : m_service(std::move(service)) {}

int32_t IAutoDial::IADDial(IAutoDialFlags) {
    return m_service->state().connected ? 1 : 0;
}

int32_t IAutoDial::IADDisconnect() {
    std::string connection;
    std::string status;
    if (!IADConnectState(connection, status))
        return 0;
    return m_service->hangUp() ? 1 : 0;
}

bool IAutoDial::IADConnectState(std::string& strConnection, std::string& strStatus) {
    DialupState state = m_service->state();
    std::string name = state.connected ? state.name : "";
    strConnection = name.substr(0, std::min(name.find('\0'), maxConnectionName));
    strStatus += "Connection is Not Configured\r\n";
    return state.connected;
}

} // namespace winglue
