#pragma once

#include "winglue/DialupFactory.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winglue {

// Whether a NetworkManager connection of this type is a dial-up one: mobile broadband (gsm,
// cdma), PPP over Ethernet or ATM (pppoe, adsl), and Bluetooth when it dials (type "dun"), not
// when it joins a personal network.
bool isDialupConnectionType(std::string_view type, std::string_view bluetoothType = "");

struct NmActiveConnection {
    std::string path; // D-Bus object path, what DeactivateConnection takes
    std::string id;   // the name the user gave the connection
    std::string type;
    std::string bluetoothType;
    uint32_t state = 0; // 2 once activated
};

// The first activated dial-up connection, in NetworkManager's order.
std::optional<NmActiveConnection> pickDialupConnection(const std::vector<NmActiveConnection>& active);

// Over the system bus; when NetworkManager is not running the service is simply not usable.
std::unique_ptr<DialupService> makeNetworkManagerDialup();

// The names of the configured dial-up connections, empty when NetworkManager does not answer.
std::vector<std::string> networkManagerDialupNames();

// Both of the above, ready for GlobalLibOptions::networkManager.
NetworkManagerHooks networkManagerHooks();

} // namespace winglue
