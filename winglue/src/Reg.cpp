/*
 * Implements registry calls on top of a text store file, merged with the keys that provided()
 * computes from the system. Handles live only in memory and map a number to a location; stored
 * keys and values are read from the file again on each call that needs them. A call first turns
 * handle and sub-key into a Location through resolve or locate, then checks that the key exists.
 * Writers take the StoreLock before loading and keep it until after saving, so that a change made
 * by another lock holder in between is not lost.
 */
#include "winglue/Reg.h"

#include "RegInternals.h"
#include "SystemFiles.h"
#include "winglue/RuntimeError.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <optional>

namespace winglue {

namespace fs = std::filesystem;
using namespace reg;

namespace {

// The buffer grows when needed but never shrinks, so bytes behind the NUL may be left from an
// earlier, longer name.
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
    // The closing NUL has to fit as well: with a limit of 255 a name of 254 characters is
    // delivered and one of 255 gives RegMoreData. The buffer is left alone in every failing case.
    if (name.size() >= enumBufferLength)
        return RegMoreData;
    writeName(buffer, name);
    return 0;
}

} // namespace

fs::path RegOptions::defaultStoreFile() {
    std::string config = glue::environment("XDG_CONFIG_HOME");
    fs::path base = !config.empty() ? fs::path(config) : fs::path(glue::environment("HOME")) / ".config";
    return base / "dialmeter" / "registry";
}

std::string RegOptions::currentSearchPath() {
    return glue::environment("PATH");
}

// Holds the options and the open handles; lastHandle starts at 0 and is raised before use, so 0
// stays free to mean failure.
struct Reg::Impl {
    RegOptions options;
    std::map<int32_t, Location> handles;
    int32_t lastHandle = 0;

    // When the file yields no text the store counts as empty, which lets the first write start
    // from nothing.
    Store load() const {
        std::optional<std::string> text = glue::readFile(options.storeFile);
        return text ? parseStore(*text) : Store{};
    }

    bool save(const Store& store) const {
        return glue::writeFileAtomically(options.storeFile, formatStore(store));
    }

    // Roots need no opening: their own numbers are accepted as handles with an empty path. Any
    // other number must be in the handle table.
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
        // Works on a copy, so the open handle keeps its own path. A handle on Software\A with the
        // sub-key B\C gives Software\A\B\C.
        at->path.insert(at->path.end(), path->begin(), path->end());
        return at;
    }

    static bool storedBelowOrAt(const StoredKey& key, const Location& at) {
        return key.location.root == at.root && startsWith(key.location.path, at.path);
    }

    // Roots always exist. A key also exists when only something below it is stored, even without
    // an entry of its own. The provided keys come last and are asked without their sub-keys, which
    // saves building the connection list.
    bool exists(const Location& at, const Store& store) const {
        if (at.path.empty())
            return true;
        for (const auto& [id, key] : store)
            if (storedBelowOrAt(key, at))
                return true;
        return provided(options, at, false).has_value();
    }

    std::vector<std::string> subKeys(const Location& at, const Store& store) const {
        std::vector<std::string> names;
        if (std::optional<ProvidedKey> fixed = provided(options, at))
            names = fixed->subKeys;
        for (const auto& [id, key] : store)
            if (key.location.path.size() > at.path.size() && storedBelowOrAt(key, at))
                names.push_back(key.location.path[at.path.size()]);
        // Only the name directly below is taken, so stored keys A\B\C and A\B\D both report B
        // under A. Removing the repeats and sorting gives the indexes of EnumKey a fixed order.
        sortUnique(names);
        return names;
    }

    std::vector<Value> values(const Location& at, const Store& store) const {
        std::vector<Value> result;
        if (std::optional<ProvidedKey> fixed = provided(options, at))
            result = fixed->values;
        auto stored = store.find(keyId(at.root, at.path));
        if (stored != store.end())
            for (const Value& value : stored->second.values)
                if (!findValue(result, value.name))
                    result.push_back(value);
        return result;
    }

    // Only a handle on the connection list itself gets a snapshot; the size test keeps out the
    // keys below it.
    int32_t newHandle(Location at) {
        if (at.root == HKEY_CURRENT_USER && at.path.size() == profilePath.size() &&
            startsWith(at.path, profilePath))
            at.connections = std::make_shared<const std::vector<std::string>>(connectionNames(options));
        // Numbers run from 1 to INT32_MAX and then start again at 1, which avoids signed overflow;
        // the loop skips those still open.
        do {
            lastHandle = lastHandle == INT32_MAX ? 1 : lastHandle + 1;
        } while (handles.contains(lastHandle));
        handles.emplace(lastHandle, std::move(at));
        return lastHandle;
    }
};

Reg::Reg(RegOptions options) : m_impl(std::make_unique<Impl>(Impl{std::move(options), {}, 0})) {}

Reg::~Reg() = default;

// Only the local machine can be reached: an empty name, localhost or the host's own name, with or
// without two leading backslashes. Anything else, or an unknown root, gives 0.
int32_t Reg::ConnectReg(std::string_view sMachineName, REG_HKEY hKey) {
    if (!rootName(hKey))
        return 0;
    std::string_view machine = winglue::trimLine(sMachineName);
    if (machine.starts_with("\\\\"))
        machine.remove_prefix(2);
    // One byte is held back so that the zero-filled array stays terminated even when the host name
    // is cut off.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    if (!machine.empty() && !equalsNoCase(machine, "localhost") && !equalsNoCase(machine, host))
        return 0;
    return m_impl->newHandle(Location{hKey, {}, nullptr});
}

void Reg::CreateKey(REG_HKEY hKey, std::string_view SubKey, REG_OPTION) {
    std::optional<Location> at = m_impl->locate(hKey, SubKey);
    if (!at || at->path.empty() || !writable(*at))
        return;
    StoreLock lock(m_impl->options.storeFile);
    Store store = m_impl->load();
    bool changed = false;
    // Missing parents are created on the way down: A\B\C adds A, then A\B, then A\B\C. Keys
    // already stored or provided by the system are passed over, and the file is written only if
    // something was added.
    for (size_t depth = 1; depth <= at->path.size(); ++depth) {
        Location step{at->root, KeyPath(at->path.begin(), at->path.begin() + static_cast<long>(depth)),
                      nullptr};
        std::string id = keyId(step.root, step.path);
        if (store.contains(id) || provided(m_impl->options, step))
            continue;
        store[id].location = step;
        changed = true;
    }
    if (changed)
        m_impl->save(store);
}

// A key goes only when nothing is stored below it; the caller has to delete from the leaves
// upward. Root keys and provided keys are left alone.
void Reg::DeleteKey(REG_HKEY hKey, std::string_view SubKey) {
    std::optional<Location> at = m_impl->locate(hKey, SubKey);
    if (at && !at->path.empty() && writable(*at) && !provided(m_impl->options, *at)) {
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

// Opening never creates a key; a missing one gives 0.
int32_t Reg::OpenKey(REG_HKEY hKey, std::string_view SubKey, REG_OPTION) {
    std::optional<Location> at = m_impl->locate(hKey, SubKey);
    if (!at || !m_impl->exists(*at, m_impl->load()))
        return 0;
    return m_impl->newHandle(std::move(*at));
}

// The list is rebuilt on every call, so adding or deleting keys during a walk shifts the indexes.
// A handle can outlive its key, in which case the answer is RegKeyDeleted.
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

int32_t Reg::SaveValue(REG_HKEY hKey, std::string_view sSubKey, std::string_view sValue,
                       std::string_view sData, REG_TYPE lType) {
    std::optional<Location> at = m_impl->locate(hKey, sSubKey);
    if (!at || !writable(*at) || !m_impl->exists(*at, m_impl->load()))
        return 0;
    Value value{std::string(sValue), lType, {}};
    if (lType == REG_SZ) {
        value.data = sData;
    } else if (lType == REG_BINARY || lType == REG_DWORD) {
        std::optional<long double> number = parseNumber(sData);
        if (!number)
            return RegNotNumeric;
        // Both number types are stored as the bytes of one 32-bit integer, the form GetValue turns
        // back into text.
        value.data = int32Bytes(toInt32(*number));
    } else {
        return 0;
    }
    StoreLock lock(m_impl->options.storeFile);
    Store store = m_impl->load();
    // The key is checked again under the lock because another process may have deleted it since
    // the first check; without this the write would bring it back.
    if (!m_impl->exists(*at, store))
        return 0;
    // The entry may be new, for a key that existed only through its sub-keys, so its location has
    // to be filled in.
    StoredKey& key = store[keyId(at->root, at->path)];
    key.location = *at;
    // An existing value is changed in place, keeping its spelling and its position in the
    // enumeration.
    if (Value* existing = findValue(key.values, value.name))
        existing->type = value.type, existing->data = value.data;
    else
        key.values.push_back(value);
    m_impl->save(store);
    return 0;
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

// Only stored values can be removed. The key stays even when its last value goes, and the file is
// not written if no name matched.
void Reg::DeleteValue(int32_t lHKEY, std::string_view sValue) {
    std::optional<Location> at = m_impl->resolve(lHKEY);
    if (!at || !writable(*at))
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
    // Text ends at the first NUL, or runs to the end without one. Numbers of up to four bytes come
    // back as decimal text; longer data and other types give an empty string, the same answer as
    // for a missing value.
    if (value->type == REG_SZ)
        return value->data.substr(0, value->data.find('\0'));
    if ((value->type == REG_DWORD || value->type == REG_BINARY) && value->data.size() <= 4)
        return std::to_string(bytesInt32(value->data));
    return "";
}

} // namespace winglue
