#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace winglue {

enum REG_HKEY : int32_t {
    HKEY_CLASSES_ROOT = INT32_MIN,
    HKEY_CURRENT_USER = -2147483647,
    HKEY_LOCAL_MACHINE = -2147483646,
    HKEY_USERS = -2147483645,
    HKEY_CURRENT_CONFIG = -2147483643,
    HKEY_DYN_DATA = -2147483642,
};

enum REG_OPTION : int32_t {
    REG_OPTION_NON_VOLATILE = 0,
    REG_OPTION_RESERVED = 0,
    REG_OPTION_VOLATILE = 1,
    REG_OPTION_CREATE_LINK = 2,
    REG_OPTION_BACKUP_RESTORE = 4,
};

enum REG_TYPE : int32_t {
    REG_SZ = 1,
    REG_BINARY = 3,
    REG_DWORD = 4,
};

// Status numbers that EnumKey and EnumValue answer besides 0.
enum RegStatus : int32_t {
    RegInvalidHandle = 6,
    RegMoreData = 234,
    RegNoMoreItems = 259,
    RegKeyDeleted = 1018,
    // SaveValue: the data of a number type is not a number.
    RegNotNumeric = 1,
};

// Where the registry's contents come from on this system.
struct RegOptions {
    // Keys and values written by the programs (one text file per user).
    std::filesystem::path storeFile = defaultStoreFile();
    // Every file here is a pppd peer, listed as a dial-up connection.
    std::filesystem::path peersDir = "/etc/ppp/peers";
    // More dial-up connection names (the NetworkManager ones when that back end is linked in).
    std::function<std::vector<std::string>()> moreConnectionNames;
    // Directories searched for the desktop's URL opener, as in PATH.
    std::string searchPath = currentSearchPath();

    // $XDG_CONFIG_HOME/dialmeter/registry, or ~/.config/dialmeter/registry.
    static std::filesystem::path defaultStoreFile();
    static std::string currentSearchPath();
};

// The registry as the programs see it. Two keys are answered by the system itself and cannot be
// written: HKEY_CURRENT_USER\RemoteAccess\Profile, whose sub-keys are the dial-up connections, and
// HKEY_CLASSES_ROOT\http\shell\open\command, whose default value is the desktop's URL opener
// (xdg-open) as a quoted program path, a blank and "%1" in quotes; it is missing when no opener is
// on the search path. Every other key lives in the per-user store file,
// which each change rewrites whole (temporary file, then rename) under a file lock, so that the
// two programs never lose each other's values.
//
// Keys are handed around as 32-bit handles; a REG_HKEY value is a handle to its root. No member
// throws for a missing key or a bad handle: failures show as a 0 handle, a non-zero status or "".
class Reg {
public:
    explicit Reg(RegOptions options = {});
    ~Reg();
    Reg(const Reg&) = delete;
    Reg& operator=(const Reg&) = delete;

    // Only the local machine is reachable: an empty name, "localhost" or this host's name
    // (with or without a leading "\\"). 0 for any other machine.
    int32_t ConnectReg(std::string_view sMachineName, REG_HKEY hKey);
    // Creates the key and any missing parent keys. The option is accepted and not used: every
    // key is kept in the store file.
    void CreateKey(REG_HKEY hKey, std::string_view SubKey, REG_OPTION lOptions = REG_OPTION_NON_VOLATILE);
    // Removes a key with its values; a key that still has sub-keys is kept.
    void DeleteKey(REG_HKEY hKey, std::string_view SubKey);
    int32_t OpenKey(REG_HKEY hKey, std::string_view SubKey, REG_OPTION lOptions = REG_OPTION_NON_VOLATILE);
    // Writes the sub-key's name and a NUL over the start of sReturn (grown when shorter).
    // 0 when a name was delivered, RegNoMoreItems past the last one, RegInvalidHandle for an
    // unknown handle, RegKeyDeleted when the key is gone, RegMoreData for a name of 255 or more.
    int32_t EnumKey(int32_t lHKEY, int32_t nIndex, std::string& sReturn);
    void CloseKey(int32_t lHKEY);
    // Types 3 and 4 store the data as a 4-byte integer; data that is not a number writes nothing
    // and answers RegNotNumeric (the program then shows "Must be numeric." in a box titled
    // "Dialmeter", no icon, OK button); a number outside the 32-bit range throws RuntimeError 6
    // (overflow) and writes nothing. Other types write nothing. 0 otherwise.
    int32_t SaveValue(REG_HKEY hKey, std::string_view sSubKey, std::string_view sValue,
                      std::string_view sData, REG_TYPE lType);
    int32_t EnumValue(int32_t lHKEY, int32_t nIndex, std::string& sReturn);
    void DeleteValue(int32_t lHKEY, std::string_view sValue);
    // An empty sValue names the key's default value.
    std::string GetValue(REG_HKEY hKey, std::string_view sPath, std::string_view sValue);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace winglue
