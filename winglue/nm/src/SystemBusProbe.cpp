#include "SystemBusProbe.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace winglue {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view defaultSystemBus = "unix:path=/var/run/dbus/system_bus_socket";

class Socket {
public:
    explicit Socket(int fd) : m_fd(fd) {}
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Waits for `events` on `fd` until `deadline`; false when the time is up first.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd entry{fd, events, 0};
        int ready = ::poll(&entry, 1, static_cast<int>(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// "%2f" and the like, as addresses escape their values.
std::optional<std::string> unescape(std::string_view value) {
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            result += value[i];
            continue;
        }
        if (i + 2 >= value.size())
            return std::nullopt;
        char hex[3] = {value[i + 1], value[i + 2], 0};
        char* end = nullptr;
        long byte = std::strtol(hex, &end, 16);
        if (end != hex + 2)
            return std::nullopt;
        result += static_cast<char>(byte);
        i += 2;
    }
    return result;
}

struct Address {
    std::string transport;
    std::vector<std::pair<std::string, std::string>> keys;

    std::optional<std::string> get(std::string_view key) const {
        for (const auto& [name, value] : keys)
            if (name == key)
                return value;
        return std::nullopt;
    }
};

std::optional<Address> parseAddress(std::string_view text) {
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    Address address{std::string(text.substr(0, colon)), {}};
    std::string_view rest = text.substr(colon + 1);
    while (!rest.empty()) {
        std::string_view pair = rest.substr(0, rest.find(','));
        rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
        std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        std::optional<std::string> value = unescape(pair.substr(equals + 1));
        if (!value)
            return std::nullopt;
        address.keys.emplace_back(std::string(pair.substr(0, equals)), std::move(*value));
    }
    return address;
}

// Connects without blocking past `deadline`; -1 when it cannot.
int connectBefore(const sockaddr* target, socklen_t length, int family, Clock::time_point deadline) {
    int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, target, length) == 0)
        return fd;
    if (errno == EINPROGRESS && waitFor(fd, POLLOUT, deadline)) {
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
            return fd;
    }
    ::close(fd);
    return -1;
}

int connectTo(const Address& address, Clock::time_point deadline) {
    if (address.transport == "unix") {
        sockaddr_un target{};
        target.sun_family = AF_UNIX;
        std::optional<std::string> path = address.get("path");
        std::optional<std::string> abstract = address.get("abstract");
        std::string name = path ? *path : abstract ? *abstract : std::string();
        std::size_t offset = path ? 0 : 1; // an abstract name starts with a NUL
        if ((!path && !abstract) || name.empty() || offset + name.size() >= sizeof target.sun_path)
            return -1;
        std::memcpy(target.sun_path + offset, name.data(), name.size());
        auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() + (path ? 1 : 0));
        return connectBefore(reinterpret_cast<const sockaddr*>(&target), length, AF_UNIX, deadline);
    }
    if (address.transport == "tcp") {
        std::string host = address.get("host").value_or("localhost");
        std::optional<std::string> port = address.get("port");
        if (!port)
            return -1;
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        std::string family = address.get("family").value_or("");
        hints.ai_family = family == "ipv4" ? AF_INET : family == "ipv6" ? AF_INET6 : AF_UNSPEC;
        addrinfo* found = nullptr;
        if (::getaddrinfo(host.c_str(), port->c_str(), &hints, &found) != 0)
            return -1;
        int fd = -1;
        for (addrinfo* at = found; at && fd < 0; at = at->ai_next)
            fd = connectBefore(at->ai_addr, at->ai_addrlen, at->ai_family, deadline);
        ::freeaddrinfo(found);
        return fd;
    }
    return -1;
}

bool sendAll(int fd, std::string_view data, Clock::time_point deadline) {
    while (!data.empty()) {
        ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            data.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// The bus's first answer: one line ending in CR LF ("OK GUID", or "REJECTED ..." when it wants
// another way to authenticate; either way it answers).
bool answersAuthentication(int fd, Clock::time_point deadline) {
    std::string request("\0AUTH EXTERNAL ", 15);
    static constexpr char digits[] = "0123456789abcdef";
    for (char c : std::to_string(::geteuid())) {
        request += digits[(static_cast<unsigned char>(c) >> 4) & 0xf];
        request += digits[static_cast<unsigned char>(c) & 0xf];
    }
    request += "\r\n";
    if (!sendAll(fd, request, deadline))
        return false;
    std::string answer;
    while (answer.find("\r\n") == std::string::npos && answer.size() < 4096) {
        if (!waitFor(fd, POLLIN, deadline))
            return false;
        char buffer[256];
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
        if (got > 0)
            answer.append(buffer, static_cast<std::size_t>(got));
    }
    return answer.starts_with("OK ") || answer.starts_with("REJECTED");
}

} // namespace

bool busAnswers(std::string_view addresses, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    while (!addresses.empty()) {
        std::string_view text = addresses.substr(0, addresses.find(';'));
        addresses.remove_prefix(std::min(addresses.size(), text.size() + 1));
        std::optional<Address> address = parseAddress(text);
        if (!address)
            continue;
        Socket socket(connectTo(*address, deadline));
        if (socket.fd() >= 0)
            return answersAuthentication(socket.fd(), deadline);
    }
    return false;
}

bool systemBusAnswers(std::chrono::milliseconds limit) {
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    return busAnswers(address && *address ? std::string_view(address) : defaultSystemBus, limit);
}

} // namespace winglue
