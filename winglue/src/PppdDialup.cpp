/*
 * Finds, reports and ends a pppd connection from what the system shows in files: interface
 * directories, pid files, the hooks' link file and process entries. activeLink picks an interface
 * and then looks for its name and pid; state, hangUp and usable build on it. No result is cached,
 * so each call reads the files anew and may see another link. A pid file can outlive its process,
 * so hangUp asks isPppd before it sends a signal.
 */
#include "winglue/PppdDialup.h"

#include "SystemFiles.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <optional>

namespace winglue {

namespace fs = std::filesystem;

namespace {

// ARPHRD_PPP: the kernel's device type of every ppp interface, whatever pppd named it.
constexpr std::string_view pppDeviceType = "512";
constexpr unsigned interfaceUpFlag = 0x1;

std::string firstLine(std::string_view text) {
    return std::string(winglue::trimLine(text.substr(0, text.find('\n'))));
}

// Only a plain positive number above 1 is a pid worth a signal: 0, 1 and negative numbers would
// reach a process group, init or every process.
std::optional<pid_t> parsePid(std::string_view text) {
    pid_t pid = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
    // from_chars stops at the first character that is no digit, so the end check is what rejects
    // "12a" instead of taking it as 12.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || pid <= 1)
        return std::nullopt;
    return pid;
}

struct PidFile {
    pid_t pid = 0;
    std::string interfaceName;
};

// pppd writes its pid on the first line and, once the link has an interface, its name on the second.
std::optional<PidFile> readPidFile(const fs::path& path) {
    std::optional<std::string> text = glue::readFile(path);
    if (!text)
        return std::nullopt;
    std::string_view rest = *text;
    std::optional<pid_t> pid = parsePid(firstLine(rest));
    if (!pid)
        return std::nullopt;
    size_t newline = rest.find('\n');
    // A newline at the very end is fine: substr at the text's size is empty, so "1234\n" gives pid
    // 1234 and no interface name.
    PidFile file{*pid, newline == std::string_view::npos ? "" : firstLine(rest.substr(newline + 1))};
    return file;
}

bool isPppInterface(const fs::path& interfaceDir) {
    std::optional<std::string> type = glue::readFile(interfaceDir / "type");
    if (!type || winglue::trimLine(*type) != pppDeviceType)
        return false;
    // The interface exists from the start of negotiation; it counts as connected once it is up.
    std::optional<std::string> flags = glue::readFile(interfaceDir / "flags");
    // Without readable flags the device type alone decides, and the interface counts as up.
    if (!flags)
        return true;
    std::string_view digits = winglue::trimLine(*flags);
    // from_chars takes no "0x" even in base 16. "0x1091" has the lowest bit set and is up;
    // "0x1090" is not.
    if (digits.starts_with("0x"))
        digits.remove_prefix(2);
    unsigned value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return error == std::errc() && (value & interfaceUpFlag) != 0;
}

// The link name or the peer that pppd was started for ("pppd call NAME", "linkname NAME").
std::string peerName(const fs::path& procDir, pid_t pid) {
    std::optional<std::string> cmdline = glue::readFile(procDir / std::to_string(pid) / "cmdline");
    if (!cmdline)
        return "";
    std::vector<std::string> args;
    // The arguments are separated by NUL bytes, and the last may lack one: "pppd\0call\0isp\0"
    // becomes pppd, call, isp.
    for (size_t start = 0; start < cmdline->size();) {
        size_t end = cmdline->find('\0', start);
        if (end == std::string::npos)
            end = cmdline->size();
        args.push_back(cmdline->substr(start, end - start));
        start = end + 1;
    }
    std::string call;
    // A linkname wins at once, even after a call; of several calls the first is kept. The bound
    // leaves out the last argument, which has no value after it.
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "linkname")
            return args[i + 1];
        if (args[i] == "call" && call.empty())
            call = args[i + 1];
    }
    return call;
}

struct LinkFile {
    std::string name;
    std::string interfaceName;
};

// The hooks' link file while the pppd it was written for runs. A dial that fails never reaches
// ip-down, so its file stays behind; a later pppd (one started without a peer name) must not
// take that name, and a file that names no running pppd is no link.
std::optional<LinkFile> readLinkFile(const fs::path& path, const std::function<bool(pid_t)>& isPppd) {
    std::optional<std::string> text = path.empty() ? std::nullopt : glue::readFile(path);
    if (!text)
        return std::nullopt;
    LinkFile file;
    std::optional<pid_t> pid;
    std::string_view rest = *text;
    while (!rest.empty()) {
        std::string_view line = rest.substr(0, rest.find('\n'));
        // The last line may have no newline, and removing more than what is left would be
        // undefined, hence the min.
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        if (line.starts_with("name="))
            file.name = winglue::connectionName(winglue::trimLine(line.substr(5)));
        else if (line.starts_with("interface="))
            file.interfaceName = winglue::trimLine(line.substr(10));
        else if (line.starts_with("pid="))
            pid = parsePid(winglue::trimLine(line.substr(4)));
    }
    // The interface may be empty here: state() reports such a file as a name without a connection.
    if (file.name.empty() || !pid || !isPppd(*pid))
        return std::nullopt;
    return file;
}

} // namespace

PppdDialup::PppdDialup(PppdOptions options) : m_options(std::move(options)) {
    if (!m_options.isPppd) {
        // The lambda holds its own copy of the path, so it does not depend on this object's
        // address.
        fs::path procDir = m_options.procDir;
        m_options.isPppd = [procDir](pid_t pid) {
            std::optional<std::string> comm = glue::readFile(procDir / std::to_string(pid) / "comm");
            return comm && winglue::trimLine(*comm) == "pppd";
        };
    }
    if (!m_options.sendSignal)
        m_options.sendSignal = [](pid_t pid, int signal) { return ::kill(pid, signal); };
}

std::optional<PppLink> PppdDialup::activeLink() const {
    std::vector<std::string> interfaces;
    std::error_code ec;
    // An unreadable directory sets ec and ends the loop, which then counts as no interface found.
    for (fs::directory_iterator it(m_options.sysClassNet, ec), end; !ec && it != end; it.increment(ec))
        if (isPppInterface(it->path()))
            interfaces.push_back(it->path().filename().string());
    if (interfaces.empty())
        return std::nullopt;
    // Directory order is unspecified; sorting makes repeated calls pick the same interface. The
    // order is by text, so "ppp10" comes before "ppp2".
    std::sort(interfaces.begin(), interfaces.end());
    PppLink link{interfaces.front(), interfaces.front(), 0};
    std::optional<LinkFile> hooks = readLinkFile(m_options.linkFile, m_options.isPppd);
    // The link file's name is used only when it names the chosen interface, so it cannot label
    // another link.
    const bool named = hooks && hooks->interfaceName == link.interfaceName;
    // Every return below goes through here, so the hooks' name overrides one from a pid file name
    // or a command line.
    auto found = [&](PppLink result) {
        if (named)
            result.name = hooks->name;
        result.name = winglue::connectionName(result.name);
        return result;
    };

    for (const fs::path& dir : m_options.runDirs) {
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::string file = it->path().filename().string();
            // Prefix and suffix take 4 characters each, so a longer name has something between
            // them: "ppp-isp.pid" has 11 and yields the 3 of "isp".
            if (!file.starts_with("ppp-") || !file.ends_with(".pid") || file.size() <= 8)
                continue;
            std::optional<PidFile> pidFile = readPidFile(it->path());
            if (pidFile && pidFile->interfaceName == link.interfaceName) {
                link.name = file.substr(4, file.size() - 8);
                link.pid = pidFile->pid;
                return found(link);
            }
        }
    }
    // Reached when no "ppp-" file in any run directory matched. A file named after the interface,
    // such as "ppp0.pid", gives a pid but no peer name, so that comes from the command line, and
    // only if the pid is still a pppd.
    for (const fs::path& dir : m_options.runDirs) {
        std::optional<PidFile> pidFile = readPidFile(dir / (link.interfaceName + ".pid"));
        if (!pidFile)
            continue;
        link.pid = pidFile->pid;
        if (m_options.isPppd(link.pid)) {
            std::string peer = peerName(m_options.procDir, link.pid);
            if (!peer.empty())
                link.name = peer;
        }
        return found(link);
    }
    // With no pid file the pid stays 0, which hangUp refuses.
    return found(link);
}

DialupState PppdDialup::state() {
    std::optional<PppLink> link = activeLink();
    if (link)
        return {true, link->name};
    std::optional<LinkFile> hooks = readLinkFile(m_options.linkFile, m_options.isPppd);
    // A link file that does name an interface is not reported here, since that interface was not
    // the active link.
    if (hooks && hooks->interfaceName.empty())
        return {false, hooks->name};
    return {};
}

bool PppdDialup::hangUp() {
    std::optional<PppLink> link = activeLink();
    // Pid 0 would signal the caller's own process group. activeLink can return a pid it has not
    // checked with isPppd, so the check is made here.
    if (!link || link->pid <= 1 || !m_options.isPppd(link->pid))
        return false;
    // True means the signal was sent, not that the link is down yet.
    return m_options.sendSignal(link->pid, SIGTERM) == 0;
}

PppdOptions pppdOptionsBelow(const fs::path& root) {
    PppdOptions options;
    // Joining an absolute path would discard root, so its leading slash goes first: "/a" and
    // "/run" give "/a/run".
    auto below = [&root](const fs::path& path) { return root / path.relative_path(); };
    options.sysClassNet = below(options.sysClassNet);
    for (fs::path& dir : options.runDirs)
        dir = below(dir);
    options.procDir = below(options.procDir);
    options.linkFile = below(options.linkFile);
    for (fs::path& program : options.pppdPrograms)
        program = below(program);
    return options;
}

PppdOptions pppdOptionsFromEnvironment() {
    std::string root = glue::environment("DIALMETER_SYSTEM_ROOT");
    PppdOptions options = root.empty() ? PppdOptions{} : pppdOptionsBelow(root);
    // Applied after the root, so this directory replaces the link file's path as given, without
    // the root in front.
    if (std::string stateDir = glue::environment("DIALMETER_STATE_DIR"); !stateDir.empty())
        options.linkFile = fs::path(stateDir) / "link";
    return options;
}

bool PppdDialup::usable() {
    std::error_code ec;
    if (!fs::is_directory(m_options.sysClassNet, ec))
        return false;
    for (const fs::path& program : m_options.pppdPrograms)
        if (fs::exists(program, ec))
            return true;
    // With no pppd program found, a link that is already up still makes this usable.
    return activeLink().has_value();
}

} // namespace winglue
