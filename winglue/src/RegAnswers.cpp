/*
 * Computes the registry keys that mirror the system instead of the store file: the dial-up
 * connections and the command that opens URLs. connectionNames gathers and cleans the names,
 * provided() turns a location into sub-keys and values, and writable() keeps writers away from the
 * same places. Nothing is cached here, so an answer follows the system's current state unless the
 * location carries a snapshot of the connections.
 */
#include "RegInternals.h"

#include "SystemFiles.h"
#include "winglue/Dialup.h"
#include "winglue/RuntimeError.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace winglue::reg {

namespace fs = std::filesystem;

namespace {

// Keeps copies left by editors and package managers from showing up as connections: with a peer
// file isp, neither isp~ nor isp.bak nor .isp is listed.
bool isBackupName(std::string_view name) {
    static constexpr std::string_view suffixes[] = {"~",         ".bak",      ".orig",      ".swp",
                                                    ".dpkg-old", ".dpkg-new", ".dpkg-dist", ".ucf-old",
                                                    ".ucf-new",  ".ucf-dist", ".rpmnew",    ".rpmsave"};
    for (std::string_view suffix : suffixes)
        if (name.ends_with(suffix))
            return true;
    return name.starts_with('.');
}

} // namespace

extern const KeyPath profilePath;
const KeyPath profilePath = {"RemoteAccess", "Profile"};
extern const KeyPath urlCommandPath;
const KeyPath urlCommandPath = {"http", "shell", "open", "command"};

std::vector<std::string> connectionNames(const RegOptions& options) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms do not throw on a directory error: a missing directory gives no names,
    // and a failure midway ends the loop with the names found so far.
    for (fs::directory_iterator it(options.peersDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code statError;
        if (!isBackupName(name) && fs::is_regular_file(it->path(), statError))
            names.push_back(name);
    }
    if (options.moreConnectionNames) {
        try {
            for (std::string& name : options.moreConnectionNames())
                names.push_back(std::move(name));
        } catch (const std::exception&) {
            // A back end that cannot answer just lists nothing.
        }
    }
    for (std::string& name : names)
        name = connectionName(name);
    // This runs after connectionName, so it judges the final names. A backslash would read as a
    // path separator and a NUL would cut the name short; the explicit length 2 is what brings the
    // NUL into the search set.
    std::erase_if(names, [](const std::string& name) {
        return name.empty() || name.size() > maxNameLength ||
               name.find_first_of(std::string_view("\\\0", 2)) != std::string::npos;
    });
    sortUnique(names);
    return names;
}

// Nullopt means the system does not answer for this key, while an empty ProvidedKey means the key
// exists but has nothing in it.
std::optional<ProvidedKey> provided(const RegOptions& options, const Location& at, bool listSubKeys) {
    const KeyPath& path = at.path;
    auto is = [&](const KeyPath& fixed) { return path.size() == fixed.size() && startsWith(path, fixed); };
    if (at.root == HKEY_CURRENT_USER) {
        if (path.empty())
            return ProvidedKey{{profilePath[0]}, {}};
        if (is({profilePath[0]}))
            return ProvidedKey{{profilePath[1]}, {}};
        if (is(profilePath)) {
            // An existence check needs no names, so the directory is not read for it. Otherwise
            // the snapshot of an open handle goes before a fresh list.
            if (!listSubKeys)
                return ProvidedKey{};
            return ProvidedKey{at.connections ? *at.connections : connectionNames(options), {}};
        }
        // A single connection is checked against the current list, not the snapshot, so one
        // removed meanwhile no longer exists.
        if (path.size() == profilePath.size() + 1 && startsWith(path, profilePath)) {
            for (const std::string& name : connectionNames(options))
                if (equalsNoCase(name, path.back()))
                    return ProvidedKey{};
        }
        return std::nullopt;
    }
    if (at.root == HKEY_CLASSES_ROOT) {
        // Each level of the path lists the next name: depth 0, the root, lists http, and depth 3,
        // http\shell\open, lists command.
        for (size_t depth = 0; depth < urlCommandPath.size(); ++depth)
            if (is(KeyPath(urlCommandPath.begin(), urlCommandPath.begin() + static_cast<long>(depth))))
                return ProvidedKey{{urlCommandPath[depth]}, {}};
        if (is(urlCommandPath)) {
            ProvidedKey command;
            // Without xdg-open on the search path the key still exists but has no value. Both
            // parts are quoted, so a program path with spaces stays one word.
            std::string opener = glue::findProgram("xdg-open", options.searchPath);
            if (!opener.empty())
                command.values.push_back({"", REG_SZ, "\"" + opener + "\" \"%1\""});
            return command;
        }
    }
    return std::nullopt;
}

// The connection list and the URL opener belong to the system; nothing is written there.
bool writable(const Location& at) {
    // Everything at or below the two paths is closed to writers. Their parents are not: a key
    // beside Profile under RemoteAccess can still be stored.
    return !(at.root == HKEY_CURRENT_USER && startsWith(at.path, profilePath)) &&
           !(at.root == HKEY_CLASSES_ROOT && startsWith(at.path, urlCommandPath));
}

} // namespace winglue::reg
