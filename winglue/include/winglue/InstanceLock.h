#pragma once

// One running copy of a program per program directory. The copy that starts first holds an
// exclusive lock on ".<program>.lock" in the directory for as long as the InstanceLock lives
// (the life of the process, in the programs). A copy that dies gives the lock up with its
// process, so a lock file left behind by a crash never keeps the next start out.

#include "winglue/FileLock.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace winglue {

class InstanceLock {
public:
    enum class State {
        Alone,       // this copy holds the lock
        AnotherRuns, // another copy holds it
        NoLockFile,  // the lock file cannot be had (a missing or read-only directory): each program
                     // decides whether it runs without the lock
    };

    // Tries the lock of `program` ("dialmeter") in `programDir` once, without waiting.
    InstanceLock(const std::filesystem::path& programDir, std::string_view program);
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return m_state; }

private:
    std::optional<FileLock> m_lock;
    State m_state = State::NoLockFile;
};

} // namespace winglue
