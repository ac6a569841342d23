#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace winglue {

// The settings file of both programs: a private-profile (INI) file bound to one path.
// Members that fail throw winglue::RuntimeError carrying the run-time error number.
class Ini {
public:
    Ini();
    ~Ini();
    Ini(const Ini&) = delete;
    Ini& operator=(const Ini&) = delete;

    std::string IniName() const;
    void setIniName(std::string strNewFile);

    void WriteSec(std::string_view strSection, std::string_view strValue);
    void WriteINI(std::string_view strSection, std::string_view strKey, std::string_view strValue);
    std::string ReadSec(std::string_view strSection);
    std::string ReadINI(std::string_view strSection, std::string_view strKey);
    int32_t ReadINIint(std::string_view strSection, std::string_view strKey, int32_t nDefault);
    void DeliniSec(std::string_view strSection);
    void DeliniKey(std::string_view strSection, std::string_view strKey);
    int32_t Count(bool bSection, std::string_view sSection = "");
    bool iEOF();
    std::string EnumKey(std::string_view sSection, int16_t IDX);

    // A number that changes whenever the file's content may have changed (a write through any
    // Ini, by this or the other program, or an edit by hand). Cheap enough to ask on every
    // priced call, so that callers can keep values derived from the settings between calls.
    uint64_t generation();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace winglue
