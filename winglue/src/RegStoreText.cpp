/*
 * Turns registry keys and values into the text of the store file and back, and holds the name
 * handling that both directions share. formatStore writes a section per key; parseStore goes line
 * by line, lets parseKeyLine choose the current key and adds to it what parseValueLine returns.
 * encode and decode are the two halves of the percent-encoding. Keys are filed under keyId, a
 * lower-case path, while their location keeps the spelling that is written out. StoreLock takes a
 * lock file beside the store.
 */
#include "RegInternals.h"

#include "SystemFiles.h"
#include "winglue/RuntimeError.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace winglue::reg {

namespace fs = std::filesystem;

struct RootName {
    int32_t root;
    const char* name;
};
constexpr RootName rootNames[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},     {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},   {HKEY_USERS, "HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"}, {HKEY_DYN_DATA, "HKEY_DYN_DATA"},
};

// Null for a number outside the table. keyId and formatStore use the result as text without a
// check, so the roots they are given must be in rootNames.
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
    // The empty sub-key stands for the root itself: a valid path without names.
    if (subKey.empty())
        return path;
    while (true) {
        size_t slash = subKey.find('\\');
        std::string_view name = subKey.substr(0, slash);
        // A leading, doubled or trailing backslash gives an empty name here, so "A\B" splits into
        // two names while "A\" is refused.
        if (name.empty() || name.size() > maxNameLength || name.find('\0') != std::string_view::npos)
            return std::nullopt;
        path.emplace_back(name);
        if (slash == std::string_view::npos)
            return path;
        subKey.remove_prefix(slash + 1);
    }
}

// Whole names are compared: Software\Dialmeter starts with "software" but not with "Soft". A path
// also starts with itself and with the empty path. The size test must come first, as std::equal
// reads as many names from path as prefix holds.
bool startsWith(const KeyPath& path, const KeyPath& prefix) {
    return path.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), path.begin(),
                      [](const std::string& a, const std::string& b) { return equalsNoCase(a, b); });
}

// Spellings that differ only in ASCII case get the same id: HKEY_USERS with "Software" becomes
// "hkey_users\software".
std::string keyId(int32_t root, const KeyPath& path) {
    std::string id = rootName(root);
    for (const std::string& name : path)
        id += '\\' + name;
    return winglue::lowerAscii(id);
}

// An empty name finds the key's default value. The pointer leads into the vector, so adding or
// removing values can invalidate it.
Value* findValue(std::vector<Value>& values, std::string_view name) {
    for (Value& value : values)
        if (equalsNoCase(value.name, name))
            return &value;
    return nullptr;
}

// std::unique drops only neighbours, so the sort has to come first. Being stable, it keeps the
// spelling given first: "b", "A", "a" ends as "A", "b".
void sortUnique(std::vector<std::string>& names) {
    std::stable_sort(names.begin(), names.end(), winglue::lessNoCase);
    names.erase(std::unique(names.begin(), names.end(),
                            [](const std::string& a, const std::string& b) { return equalsNoCase(a, b); }),
                names.end());
}

namespace {

// The store file. One section per key, then its values, one a line:
//   [HKEY_CURRENT_USER\Software\Dialmeter]
//   @=sz:default%20value
//   Count=hex(4):70110100
// Names and text are percent-encoded where a byte could break the line or the layout.

char hexDigit(int n) {
    // The mask lets a caller pass a whole byte to get its low digit.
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

// Blanks, control bytes and the percent sign are escaped everywhere; special adds what the place
// in the line requires. With "=" in special, "a=b" becomes "a%3Db". The byte is made unsigned
// first, or values from 0x80 up could turn negative and pass for control bytes.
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
        // Two digits must follow the sign: "%41" is "A", while a text ending in "%4" is refused as
        // a whole.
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

// The backslash parts the names of a path, so one inside a name has to be escaped.
constexpr std::string_view keyNameSpecial = "[]\\=";
// A bare "=" would end the name early, a name of just "@" would read as the default value, and a
// leading "[" would open a key line.
constexpr std::string_view valueNameSpecial = "=@[";

// The path is split before its names are decoded, so an escaped backslash is not taken for a
// separator. One that appears after decoding is refused, since the name would then read as two.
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
    // The first "=" ends the name, as encode writes one inside a name as "%3D". Later ones belong
    // to the data, where they stay as they are.
    size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    Value value;
    std::string_view name = line.substr(0, equals);
    std::string_view data = line.substr(equals + 1);
    // "@" leaves the name empty, which marks the default value. A written name that decodes to
    // nothing is refused, or it would pass for that default.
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
    // In "hex(4):70110100" close is 5, so the type is the single character "4" and the bytes start
    // at 7. from_chars has to use up the whole type, which turns away "hex(4x):".
    std::string_view type = data.substr(4, close - 4);
    auto [end, error] = std::from_chars(type.data(), type.data() + type.size(), value.type);
    if (error != std::errc() || end != type.data() + type.size())
        return std::nullopt;
    std::string_view bytes = data.substr(close + 2);
    // Two digits make one byte. An even count also keeps i + 1 within range in the loop.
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

} // namespace

// REG_SZ data is written as escaped text, data of other types as two hex digits a byte behind the
// type number. The opening line starts with ";", so parseStore skips it.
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

// A line that cannot be read is passed over, so that a damaged line costs only itself.
Store parseStore(std::string_view text) {
    Store store;
    StoredKey* current = nullptr;
    while (!text.empty()) {
        size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // Without a last newline the rest of the text is used up here; npos + 1 would wrap to 0,
        // remove nothing and keep the loop running.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Cleared before the line is read, so that values below an unreadable key line are
            // dropped instead of joining the key above it.
            current = nullptr;
            if (line.back() != ']')
                continue;
            if (std::optional<Location> location = parseKeyLine(line.substr(1, line.size() - 2))) {
                // A key that appears twice, in whatever case, lands in the same entry: its values
                // are merged and the later spelling is kept.
                StoredKey& key = store[keyId(location->root, location->path)];
                key.location = *location;
                current = &key;
            }
            continue;
        }
        if (!current)
            continue;
        if (std::optional<Value> value = parseValueLine(line)) {
            // When a name is repeated within a key, the last line wins but keeps the place of the
            // first.
            if (Value* existing = findValue(current->values, value->name))
                *existing = *value;
            else
                current->values.push_back(*value);
        }
    }
    return store;
}

// The directory is created first so that the lock file has somewhere to go even before the store
// exists. Adding ".lock" with += extends the file name itself, where "/" would name a child of the
// store file.
StoreLock::StoreLock(const fs::path& storeFile) {
    std::error_code ec;
    if (storeFile.has_parent_path())
        fs::create_directories(storeFile.parent_path(), ec);
    fs::path lockFile = storeFile;
    lockFile += ".lock";
    // A lock file that cannot be had, or that another process keeps past the wait, does not stop
    // the store: the write goes on without it.
    try {
        m_lock.emplace(lockFile, "the registry store");
        m_lock->lock(std::chrono::seconds(5));
    } catch (const FileError&) {
        m_lock.reset();
    }
}

} // namespace winglue::reg
