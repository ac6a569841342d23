#pragma once

// The registry stand-in's insides: the store file's text, its lock, number conversions and the
// keys the system answers itself. Only Reg.cpp and its parts include this.

#include "winglue/FileLock.h"
#include "winglue/FileReplace.h"
#include "winglue/Reg.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winglue::reg {

using KeyPath = std::vector<std::string>;

constexpr size_t maxNameLength = 255;
// The callers' name buffers hold 255 characters, one of them for the closing NUL.
constexpr size_t enumBufferLength = 255;

// Roots by handle and by name; the name of an unknown root is nullptr.
const char* rootName(int32_t root);
std::optional<int32_t> rootFromName(std::string_view name);
// The names of a sub-key path ("a\b"); nothing for a path no key can have.
std::optional<KeyPath> splitSubKey(std::string_view subKey);
bool startsWith(const KeyPath& path, const KeyPath& prefix);

struct Location {
    int32_t root = 0;
    KeyPath path;
    // The dial-up connections as they were when a handle to the connection list was opened, so
    // that a walk over its indexes sees one list.
    std::shared_ptr<const std::vector<std::string>> connections;
};

// The store's key for a location: the lower-case full path.
std::string keyId(int32_t root, const KeyPath& path);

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

Value* findValue(std::vector<Value>& values, std::string_view name);
// Sorted without regard to case, each name once.
void sortUnique(std::vector<std::string>& names);

// The store file's text (RegStoreText.cpp).
std::string formatStore(const Store& store);
Store parseStore(std::string_view text);

// Holds the store's lock file for a read-modify-write of the store.
class StoreLock {
public:
    explicit StoreLock(const std::filesystem::path& storeFile);

private:
    std::optional<FileLock> m_lock; // ending it releases the lock
};

// Number conversions of SaveValue and GetValue (RegNumbers.cpp).
std::optional<long double> parseNumber(std::string_view text);
int32_t toInt32(long double number);
std::string int32Bytes(int32_t number);
int32_t bytesInt32(std::string_view bytes);

// The keys the system answers itself (RegAnswers.cpp), with their sub-keys and values: the dial-up
// connections under HKEY_CURRENT_USER\RemoteAccess\Profile and the URL opener under
// HKEY_CLASSES_ROOT\http\shell\open\command.
struct ProvidedKey {
    std::vector<std::string> subKeys;
    std::vector<Value> values;
};
extern const KeyPath profilePath;
extern const KeyPath urlCommandPath;
std::vector<std::string> connectionNames(const RegOptions& options);
std::optional<ProvidedKey> provided(const RegOptions& options, const Location& at, bool listSubKeys = true);
// The connection list and the URL opener belong to the system; nothing is written there.
bool writable(const Location& at);

} // namespace winglue::reg
