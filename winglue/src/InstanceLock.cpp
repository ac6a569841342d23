/*
 * Tries for a lock on a dot-file named after the program at construction and keeps the outcome as
 * a state; a RuntimeError becomes NoLockFile.
 */
#include "winglue/InstanceLock.h"

#include "winglue/RuntimeError.h"

#include <string>

namespace winglue {

InstanceLock::InstanceLock(const std::filesystem::path& programDir, std::string_view program) {
    try {
        m_lock.emplace(programDir / ("." + std::string(program) + ".lock"), "the running copy");
        m_state = m_lock->tryLock() ? State::Alone : State::AnotherRuns;
    } catch (const RuntimeError&) {
        m_lock.reset();
        m_state = State::NoLockFile;
    }
}

} // namespace winglue
