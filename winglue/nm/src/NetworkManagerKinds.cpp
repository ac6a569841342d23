#include "winglue/NetworkManagerDialup.h"

namespace winglue {

namespace {
constexpr uint32_t activated = 2;
}

bool isDialupConnectionType(std::string_view type, std::string_view bluetoothType) {
    if (type == "gsm" || type == "cdma" || type == "pppoe" || type == "adsl")
        return true;
    return type == "bluetooth" && bluetoothType == "dun";
}

std::optional<NmActiveConnection> pickDialupConnection(const std::vector<NmActiveConnection>& active) {
    for (const NmActiveConnection& connection : active)
        if (connection.state == activated &&
            isDialupConnectionType(connection.type, connection.bluetoothType))
            return connection;
    return std::nullopt;
}

} // namespace winglue
