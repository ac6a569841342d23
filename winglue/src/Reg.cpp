#include "winglue/Reg.h"

#include "GlueFiles.h"
#include "winglue/Desktop.h"
#include "winglue/RuntimeError.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace winglue {

namespace fs = std::filesystem;
using glue::equalsNoCase;

namespace {

using KeyPath = std::vector<std::string>;

constexpr size_t maxNameLength = 255;
// The callers' name buffers hold 255 characters, one of them for the closing NUL.
constexpr size_t enumBufferLength = 255;

struct RootName {
    int32_t root;
    const char* name;
};
constexpr RootName rootNames[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},     {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},   {HKEY_USERS, "HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"}, {HKEY_DYN_DATA, "HKEY_DYN_DATA"},
};

const char* rootName(int32_t root) {
    for (const RootName& entry : rootNames)
        if (entry.root == root)
            return entry.name;
    return nullptr;
}

std::optional<int32_t> rootFromName(std::string_view name) {
    for (const RootName& entry : rootNames)
        if (equalsNoCase(entry.name, name))
            return entry.root;
    return std::nullopt;
}

// A sub-key path: names separated by backslashes, none empty or longer than a key name may be.
std::optional<KeyPath> splitSubKey(std::string_view subKey) {
    KeyPath path;
    if (subKey.empty())
        return path;
    while (true) {
        size_t slash = subKey.find('\\');
        std::string_view name = subKey.substr(0, slash);
        if (name.empty() || name.size() > maxNameLength || name.find('\0') != std::string_view::npos)
            return std::nullopt;
        path.emplace_back(name);
        if (slash == std::string_view::npos)
            return path;
        subKey.remove_prefix(slash + 1);
    }
}

bool startsWith(const KeyPath& path, const KeyPath& prefix) {
    return path.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), path.begin(),
                      [](const std::string& a, const std::string& b) { return equalsNoCase(a, b); });
}

struct Location {
    int32_t root = 0;
    KeyPath path;
    // The dial-up connections as they were when a handle to the connection list was opened, so
    // that a walk over its indexes sees one list.
    std::shared_ptr<const std::vector<std::string>> connections;
};

std::string keyId(int32_t root, const KeyPath& path) {
    std::string id = rootName(root);
    for (const std::string& name : path)
        id += '\\' + name;
    return glue::lowerAscii(id);
}

struct Value {
    std::string name;
    int32_t type = REG_SZ;
    std::string data;
};

struct StoredKey {
    Location location;
    std::vector<Value> values;
};

// Keyed by the lower-case full path, so that names match without regard to case.
using Store = std::map<std::string, StoredKey>;

Value* findValue(std::vector<Value>& values, std::string_view name) {
    for (Value& value : values)
        if (equalsNoCase(value.name, name))
            return &value;
    return nullptr;
}

// The store file. One section per key, then its values, one a line:
//   [HKEY_CURRENT_USER\Software\Dialmeter]
//   @=sz:default%20value
//   Count=hex(4):70110100
// Names and text are percent-encoded where a byte could break the line or the layout.

char hexDigit(int n) {
    return "0123456789ABCDEF"[n & 15];
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string encode(std::string_view text, std::string_view special) {
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || c == '%' || special.find(c) != std::string_view::npos) {
            out += '%';
            out += hexDigit(byte >> 4);
            out += hexDigit(byte);
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> decode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = hexValue(text[i + 1]);
        int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

constexpr std::string_view keyNameSpecial = "[]\\=";
constexpr std::string_view valueNameSpecial = "=@[";

std::string formatStore(const Store& store) {
    std::string out = "; Dialmeter registry: [key] lines, each followed by its values as name=sz:text or "
                      "name=hex(type):bytes; @ names a key's default value.\n";
    for (const auto& [id, key] : store) {
        out += "\n[";
        out += rootName(key.location.root);
        for (const std::string& name : key.location.path)
            out += '\\' + encode(name, keyNameSpecial);
        out += "]\n";
        for (const Value& value : key.values) {
            out += value.name.empty() ? "@" : encode(value.name, valueNameSpecial);
            if (value.type == REG_SZ) {
                out += "=sz:" + encode(value.data, "");
            } else {
                out += "=hex(" + std::to_string(value.type) + "):";
                for (char c : value.data) {
                    out += hexDigit(static_cast<unsigned char>(c) >> 4);
                    out += hexDigit(static_cast<unsigned char>(c));
                }
            }
            out += '\n';
        }
    }
    return out;
}

std::optional<Location> parseKeyLine(std::string_view inner) {
    size_t slash = inner.find('\\');
    std::optional<int32_t> root = rootFromName(inner.substr(0, slash));
    if (!root)
        return std::nullopt;
    Location location{*root, {}, nullptr};
    if (slash == std::string_view::npos)
        return location;
    std::optional<KeyPath> encoded = splitSubKey(inner.substr(slash + 1));
    if (!encoded)
        return std::nullopt;
    for (const std::string& name : *encoded) {
        std::optional<std::string> decoded = decode(name);
        if (!decoded || decoded->empty() || decoded->find('\\') != std::string::npos)
            return std::nullopt;
        location.path.push_back(*decoded);
    }
    return location;
}

std::optional<Value> parseValueLine(std::string_view line) {
    size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    Value value;
    std::string_view name = line.substr(0, equals);
    std::string_view data = line.substr(equals + 1);
    if (name != "@") {
        std::optional<std::string> decoded = decode(name);
        if (!decoded || decoded->empty())
            return std::nullopt;
        value.name = *decoded;
    }
    if (data.starts_with("sz:")) {
        std::optional<std::string> text = decode(data.substr(3));
        if (!text)
            return std::nullopt;
        value.type = REG_SZ;
        value.data = *text;
        return value;
    }
    if (!data.starts_with("hex("))
        return std::nullopt;
    size_t close = data.find("):");
    if (close == std::string_view::npos)
        return std::nullopt;
    std::string_view type = data.substr(4, close - 4);
    auto [end, error] = std::from_chars(type.data(), type.data() + type.size(), value.type);
    if (error != std::errc() || end != type.data() + type.size())
        return std::nullopt;
    std::string_view bytes = data.substr(close + 2);
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        int high = hexValue(bytes[i]);
        int low = hexValue(bytes[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        value.data += static_cast<char>(high * 16 + low);
    }
    return value;
}

// A line that cannot be read is passed over, so that a damaged line costs only itself.
Store parseStore(std::string_view text) {
    Store store;
    StoredKey* current = nullptr;
    while (!text.empty()) {
        size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            current = nullptr;
            if (line.back() != ']')
                continue;
            if (std::optional<Location> location = parseKeyLine(line.substr(1, line.size() - 2))) {
                StoredKey& key = store[keyId(location->root, location->path)];
                key.location = *location;
                current = &key;
            }
            continue;
        }
        if (!current)
            continue;
        if (std::optional<Value> value = parseValueLine(line)) {
            if (Value* existing = findValue(current->values, value->name))
                *existing = *value;
            else
                current->values.push_back(*value);
        }
    }
    return store;
}

// Holds the store's lock file for a read-modify-write of the store.
class StoreLock {
public:
    explicit StoreLock(const fs::path& storeFile) {
        std::error_code ec;
        if (storeFile.has_parent_path())
            fs::create_directories(storeFile.parent_path(), ec);
        fs::path lockFile = storeFile;
        lockFile += ".lock";
        m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~StoreLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    int m_fd = -1;
};

// What the numeric check of SaveValue accepts: blanks around, a sign, digits with an optional
// decimal point, an optional exponent.
std::optional<long double> parseNumber(std::string_view text) {
    text = glue::trimBlanks(text);
    std::string clean;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            clean += '-';
        ++i;
    }
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        clean += text[i++];
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        clean += text[i++];
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            clean += text[i++];
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        clean += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            clean += text[i++];
        size_t exponentDigits = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            clean += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    long double number = 0;
    auto [end, error] = std::from_chars(clean.data(), clean.data() + clean.size(), number);
    if (error == std::errc::result_out_of_range)
        throw RuntimeError(6);
    if (error != std::errc() || end != clean.data() + clean.size())
        return std::nullopt;
    return number;
}

// Rounds halves to the even neighbour, like every conversion to a whole number in the programs.
int32_t toInt32(long double number) {
    long double rounded = std::nearbyint(number);
    if (!(rounded >= -2147483648.0L && rounded <= 2147483647.0L))
        throw RuntimeError(6);
    return static_cast<int32_t>(rounded);
}

std::string int32Bytes(int32_t number) {
    auto bits = static_cast<uint32_t>(number);
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xff);
    return bytes;
}

int32_t bytesInt32(std::string_view bytes) {
    uint32_t bits = 0;
    for (size_t i = 0; i < bytes.size() && i < 4; ++i)
        bits |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return static_cast<int32_t>(bits);
}

bool isBackupName(std::string_view name) {
    static constexpr std::string_view suffixes[] = {"~",         ".bak",      ".orig",      ".swp",
                                                    ".dpkg-old", ".dpkg-new", ".dpkg-dist", ".ucf-old",
                                                    ".ucf-new",  ".ucf-dist", ".rpmnew",    ".rpmsave"};
    for (std::string_view suffix : suffixes)
        if (name.ends_with(suffix))
            return true;
    return name.starts_with('.');
}

void writeName(std::string& buffer, const std::string& name) {
    if (buffer.size() < name.size() + 1)
        buffer.resize(name.size() + 1, '\0');
    std::copy(name.begin(), name.end(), buffer.begin());
    buffer[name.size()] = '\0';
}

int32_t enumerate(const std::vector<std::string>& names, int32_t index, std::string& buffer) {
    if (index < 0 || static_cast<size_t>(index) >= names.size())
        return RegNoMoreItems;
    const std::string& name = names[static_cast<size_t>(index)];
    if (name.size() >= enumBufferLength)
        return RegMoreData;
    writeName(buffer, name);
    return 0;
}

void sortUnique(std::vector<std::string>& names) {
    std::stable_sort(names.begin(), names.end(), glue::lessNoCase);
    names.erase(std::unique(names.begin(), names.end(),
                            [](const std::string& a, const std::string& b) { return equalsNoCase(a, b); }),
                names.end());
}

const KeyPath profilePath = {"RemoteAccess", "Profile"};
const KeyPath urlCommandPath = {"http", "shell", "open", "command"};

} // namespace

fs::path RegOptions::defaultStoreFile() {
    std::string config = glue::environment("XDG_CONFIG_HOME");
    fs::path base = !config.empty() ? fs::path(config) : fs::path(glue::environment("HOME")) / ".config";
    return base / "dialmeter" / "registry";
}

std::string RegOptions::currentSearchPath() {
    return glue::environment("PATH");
}

struct Reg::Impl {
    DesktopServices& desktop;
    RegOptions options;
    std::map<int32_t, Location> handles;
    int32_t lastHandle = 0;

    // The keys that the system answers itself: their sub-keys and values, and whether the
    // programs may write below them.
    struct ProvidedKey {
        std::vector<std::string> subKeys;
        std::vector<Value> values;
    };

    Store load() const {
        std::optional<std::string> text = glue::readFile(options.storeFile);
        return text ? parseStore(*text) : Store{};
    }

    bool save(const Store& store) const {
        return glue::writeFileAtomically(options.storeFile, formatStore(store));
    }

    std::vector<std::string> connectionNames() const {
        std::vector<std::string> names;
        std::error_code ec;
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
        std::erase_if(names, [](const std::string& name) {
            return name.empty() || name.size() > maxNameLength ||
                   name.find_first_of(std::string_view("\\\0", 2)) != std::string::npos;
        });
        sortUnique(names);
        return names;
    }

    std::optional<ProvidedKey> provided(const Location& at, bool listSubKeys = true) const {
        const KeyPath& path = at.path;
        auto is = [&](const KeyPath& fixed) {
            return path.size() == fixed.size() && startsWith(path, fixed);
        };
        if (at.root == HKEY_CURRENT_USER) {
            if (path.empty())
                return ProvidedKey{{profilePath[0]}, {}};
            if (is({profilePath[0]}))
                return ProvidedKey{{profilePath[1]}, {}};
            if (is(profilePath)) {
                if (!listSubKeys)
                    return ProvidedKey{};
                return ProvidedKey{at.connections ? *at.connections : connectionNames(), {}};
            }
            if (path.size() == profilePath.size() + 1 && startsWith(path, profilePath)) {
                for (const std::string& name : connectionNames())
                    if (equalsNoCase(name, path.back()))
                        return ProvidedKey{};
            }
            return std::nullopt;
        }
        if (at.root == HKEY_CLASSES_ROOT) {
            for (size_t depth = 0; depth < urlCommandPath.size(); ++depth)
                if (is(KeyPath(urlCommandPath.begin(), urlCommandPath.begin() + static_cast<long>(depth))))
                    return ProvidedKey{{urlCommandPath[depth]}, {}};
            if (is(urlCommandPath)) {
                ProvidedKey command;
                std::string opener = glue::findProgram("xdg-open", options.searchPath);
                if (!opener.empty())
                    command.values.push_back({"", REG_SZ, "\"" + opener + "\" \"%1\""});
                return command;
            }
        }
        return std::nullopt;
    }

    // The connection list and the URL opener belong to the system; nothing is written there.
    static bool writable(const Location& at) {
        return !(at.root == HKEY_CURRENT_USER && startsWith(at.path, profilePath)) &&
               !(at.root == HKEY_CLASSES_ROOT && startsWith(at.path, urlCommandPath));
    }

    std::optional<Location> resolve(int32_t handle) const {
        if (rootName(handle))
            return Location{handle, {}, nullptr};
        auto it = handles.find(handle);
        if (it == handles.end())
            return std::nullopt;
        return it->second;
    }

    std::optional<Location> locate(int32_t base, std::string_view subKey) const {
        std::optional<Location> at = resolve(base);
        std::optional<KeyPath> path = splitSubKey(subKey);
        if (!at || !path)
            return std::nullopt;
        at->path.insert(at->path.end(), path->begin(), path->end());
        return at;
    }

    static bool storedBelowOrAt(const StoredKey& key, const Location& at) {
        return key.location.root == at.root && startsWith(key.location.path, at.path);
    }

    bool exists(const Location& at, const Store& store) const {
        if (at.path.empty())
            return true;
        for (const auto& [id, key] : store)
            if (storedBelowOrAt(key, at))
                return true;
        return provided(at, false).has_value();
    }

    std::vector<std::string> subKeys(const Location& at, const Store& store) const {
        std::vector<std::string> names;
        if (std::optional<ProvidedKey> fixed = provided(at))
            names = fixed->subKeys;
        for (const auto& [id, key] : store)
            if (key.location.path.size() > at.path.size() && storedBelowOrAt(key, at))
                names.push_back(key.location.path[at.path.size()]);
        sortUnique(names);
        return names;
    }

    std::vector<Value> values(const Location& at, const Store& store) const {
        std::vector<Value> result;
        if (std::optional<ProvidedKey> fixed = provided(at))
            result = fixed->values;
        auto stored = store.find(keyId(at.root, at.path));
        if (stored != store.end())
            for (const Value& value : stored->second.values)
                if (!findValue(result, value.name))
                    result.push_back(value);
        return result;
    }

    int32_t newHandle(Location at) {
        if (at.root == HKEY_CURRENT_USER && at.path.size() == profilePath.size() &&
            startsWith(at.path, profilePath))
            at.connections = std::make_shared<const std::vector<std::string>>(connectionNames());
        do {
            lastHandle = lastHandle == INT32_MAX ? 1 : lastHandle + 1;
        } while (handles.contains(lastHandle));
        handles.emplace(lastHandle, std::move(at));
        return lastHandle;
    }
};

Reg::Reg(DesktopServices& desktop, RegOptions options)
    : m_impl(std::make_unique<Impl>(Impl{desktop, std::move(options), {}, 0})) {}

Reg::~Reg() = default;

int32_t Reg::ConnectReg(std::string_view sMachineName, REG_HKEY hKey) {
    if (!rootName(hKey))
        return 0;
    std::string_view machine = glue::trimBlanks(sMachineName);
    if (machine.starts_with("\\\\"))
        machine.remove_prefix(2);
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    if (!machine.empty() && !equalsNoCase(machine, "localhost") && !equalsNoCase(machine, host))
        return 0;
    return m_impl->newHandle(Location{hKey, {}, nullptr});
}

void Reg::CreateKey(REG_HKEY hKey, std::string_view SubKey, REG_OPTION) {
    std::optional<Location> at = m_impl->locate(hKey, SubKey);
    if (!at || at->path.empty() || !Impl::writable(*at))
        return;
    StoreLock lock(m_impl->options.storeFile);
    Store store = m_impl->load();
    bool changed = false;
    for (size_t depth = 1; depth <= at->path.size(); ++depth) {
        Location step{at->root, KeyPath(at->path.begin(), at->path.begin() + static_cast<long>(depth)),
                      nullptr};
        std::string id = keyId(step.root, step.path);
        if (store.contains(id) || m_impl->provided(step))
            continue;
        store[id].location = step;
        changed = true;
    }
    if (changed)
        m_impl->save(store);
}

void Reg::DeleteKey(REG_HKEY hKey, std::string_view SubKey) {
    std::optional<Location> at = m_impl->locate(hKey, SubKey);
    if (at && !at->path.empty() && Impl::writable(*at) && !m_impl->provided(*at)) {
        StoreLock lock(m_impl->options.storeFile);
        Store store = m_impl->load();
        bool hasSubKeys = false;
        for (const auto& [id, key] : store)
            if (key.location.path.size() > at->path.size() && Impl::storedBelowOrAt(key, *at))
                hasSubKeys = true;
        if (!hasSubKeys && store.erase(keyId(at->root, at->path)) > 0)
            m_impl->save(store);
    }
    // The handle passed in is finished with, as after any delete.
    CloseKey(hKey);
}

int32_t Reg::OpenKey(REG_HKEY hKey, std::string_view SubKey, REG_OPTION) {
    std::optional<Location> at = m_impl->locate(hKey, SubKey);
    if (!at || !m_impl->exists(*at, m_impl->load()))
        return 0;
    return m_impl->newHandle(std::move(*at));
}

int32_t Reg::EnumKey(int32_t lHKEY, int32_t nIndex, std::string& sReturn) {
    std::optional<Location> at = m_impl->resolve(lHKEY);
    if (!at)
        return RegInvalidHandle;
    Store store = m_impl->load();
    if (!m_impl->exists(*at, store))
        return RegKeyDeleted;
    return enumerate(m_impl->subKeys(*at, store), nIndex, sReturn);
}

void Reg::CloseKey(int32_t lHKEY) {
    m_impl->handles.erase(lHKEY);
}

void Reg::SaveValue(REG_HKEY hKey, std::string_view sSubKey, std::string_view sValue, std::string_view sData,
                    REG_TYPE lType) {
    std::optional<Location> at = m_impl->locate(hKey, sSubKey);
    if (!at || !Impl::writable(*at) || !m_impl->exists(*at, m_impl->load()))
        return;
    Value value{std::string(sValue), lType, {}};
    if (lType == REG_SZ) {
        value.data = sData;
    } else if (lType == REG_BINARY || lType == REG_DWORD) {
        std::optional<long double> number = parseNumber(sData);
        if (!number) {
            m_impl->desktop.messageBox({"Dialmeter", "Must be numeric.", MsgIcon::None, MsgButtons::Ok});
            return;
        }
        value.data = int32Bytes(toInt32(*number));
    } else {
        return;
    }
    StoreLock lock(m_impl->options.storeFile);
    Store store = m_impl->load();
    if (!m_impl->exists(*at, store))
        return;
    StoredKey& key = store[keyId(at->root, at->path)];
    key.location = *at;
    if (Value* existing = findValue(key.values, value.name))
        existing->type = value.type, existing->data = value.data;
    else
        key.values.push_back(value);
    m_impl->save(store);
}

int32_t Reg::EnumValue(int32_t lHKEY, int32_t nIndex, std::string& sReturn) {
    std::optional<Location> at = m_impl->resolve(lHKEY);
    if (!at)
        return RegInvalidHandle;
    Store store = m_impl->load();
    if (!m_impl->exists(*at, store))
        return RegKeyDeleted;
    std::vector<std::string> names;
    for (const Value& value : m_impl->values(*at, store))
        names.push_back(value.name);
    return enumerate(names, nIndex, sReturn);
}

void Reg::DeleteValue(int32_t lHKEY, std::string_view sValue) {
    std::optional<Location> at = m_impl->resolve(lHKEY);
    if (!at || !Impl::writable(*at))
        return;
    StoreLock lock(m_impl->options.storeFile);
    Store store = m_impl->load();
    auto key = store.find(keyId(at->root, at->path));
    if (key == store.end())
        return;
    std::vector<Value>& values = key->second.values;
    auto removed =
        std::erase_if(values, [&](const Value& value) { return equalsNoCase(value.name, sValue); });
    if (removed > 0)
        m_impl->save(store);
}

std::string Reg::GetValue(REG_HKEY hKey, std::string_view sPath, std::string_view sValue) {
    std::optional<Location> at = m_impl->locate(hKey, sPath);
    if (!at)
        return "";
    Store store = m_impl->load();
    if (!m_impl->exists(*at, store))
        return "";
    std::vector<Value> values = m_impl->values(*at, store);
    const Value* value = findValue(values, sValue);
    if (!value)
        return "";
    if (value->type == REG_SZ)
        return value->data.substr(0, value->data.find('\0'));
    if ((value->type == REG_DWORD || value->type == REG_BINARY) && value->data.size() <= 4)
        return std::to_string(bytesInt32(value->data));
    return "";
}

} // namespace winglue
