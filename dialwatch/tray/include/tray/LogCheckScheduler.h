#pragma once

#include "tray/LogChecker.h"
#include "tray/Snapshot.h"

#include <cstdint>
#include <string>

namespace tray {

// What the tray shows and does around a log check. Each call comes on the tray's thread.
class LogCheckEvents {
public:
    virtual ~LogCheckEvents() = default;
    // A check starts; its capture follows.
    virtual void checkStarting() = 0;
    // The capture ended with `result`; the pruning follows when `pruning` says so.
    virtual void captureEnded(const LogCheckResult& result, bool pruning) = 0;
    // The pruning ended with `result` (or was left to the next check: an empty result); the
    // check still counts as running.
    virtual void pruneEnded(const LogCheckResult& result) = 0;
    // The check is over and the next may start.
    virtual void checkDone() = 0;
};

// When the log check runs, one at a time: every `Timer` ticks, when the modem log's length
// differs from its length at the last capture that went through. A check is the capture and
// then the pruning (also after a failed capture; not when the capture could not take the store's
// lock, since the pruning would only wait as long again).
class LogCheckScheduler {
public:
    LogCheckScheduler(LogCheckRunner& runner, LogCheckEvents& events) : m_runner(runner), m_events(events) {}

    void countTick() { ++m_tickCount; }
    // When the ticks counted have reached the snapshot's Timer and no check runs: starts a check
    // when the log's length changed, and counts afresh. Answers whether the check was due.
    bool checkIfDue(std::uintmax_t logLength, const Snapshot& settings);

    // From the start of the capture to the end of the pruning. Status alone does not tell: it
    // reads "Error" while the pruning after a failed capture runs.
    bool running() const { return m_running; }
    // "" idle, "Working" during a log check, "Error" after a failed capture until the check ends.
    const std::string& Status() const { return m_status; }
    std::int32_t TickCount() const { return m_tickCount; }
    // At the last capture that went through; 0 = none yet, or the last capture failed.
    std::uintmax_t LastLogLength() const { return m_lastLogLength; }

private:
    void captureDone(const LogCheckResult& result, const Snapshot& settings);
    void pruneDone(const LogCheckResult& result);

    LogCheckRunner& m_runner;
    LogCheckEvents& m_events;
    std::int32_t m_tickCount = 0;
    std::uintmax_t m_lastLogLength = 0;
    std::uintmax_t m_checkLength = 0;
    std::string m_status;
    bool m_running = false;
};

} // namespace tray
