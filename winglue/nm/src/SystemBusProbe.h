#pragma once

#include <chrono>
#include <string_view>

namespace winglue {

// Whether the bus at `address` (a D-Bus address: "unix:path=...", "unix:abstract=...",
// "tcp:host=...,port=...", several separated by ';') answers the first step of a connection,
// the authentication, within `limit`. A bus that accepts the connection and never answers does
// not; neither does an address of a kind that cannot be reached with a time limit.
bool busAnswers(std::string_view address, std::chrono::milliseconds limit);

// The same for the system bus: DBUS_SYSTEM_BUS_ADDRESS, else the standard socket.
bool systemBusAnswers(std::chrono::milliseconds limit);

} // namespace winglue
