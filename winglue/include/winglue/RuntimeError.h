#pragma once

#include <stdexcept>
#include <string>

namespace winglue {

// A numbered run-time error (5 invalid argument, 9 index out of range, 13 type mismatch,
// 53 file not found, 55 file already open, 75 path/file access error, ...). The number and the
// description are what the programs show the user, so they keep the classic numbering.
class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(int number);
    RuntimeError(int number, std::string description);

    int number() const noexcept { return m_number; }
    const std::string& description() const noexcept { return m_description; }

    // The classic description of a run-time error number ("Type mismatch" for 13).
    static std::string standardDescription(int number);

private:
    int m_number;
    std::string m_description;
};

} // namespace winglue
