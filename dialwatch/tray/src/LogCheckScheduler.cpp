/*
 * Starts a log check when enough ticks have passed and the log's length has changed, then chains
 * capture, prune and the closing events through the runner's callbacks.
 */
#include "tray/LogCheckScheduler.h"

namespace tray {

bool LogCheckScheduler::checkIfDue(std::uintmax_t logLength, const Snapshot& settings) {
    if (m_tickCount < settings.timer || m_running || m_status == "Working")
        return false;
    if (logLength != m_lastLogLength) {
        m_status = "Working";
        m_running = true;
        m_checkLength = logLength;
        m_events.checkStarting();
        // The callback holds settings by reference, so they must outlive the whole check.
        m_runner.capture(settings,
                         [this, &settings](const LogCheckResult& result) { captureDone(result, settings); });
    }
    m_tickCount = 0;
    return true;
}

void LogCheckScheduler::captureDone(const LogCheckResult& result, const Snapshot& settings) {
    if (!result.ok())
        m_status = "Error";
    const bool pruning = result.error != sessionstore::StoreInUse;
    m_events.captureEnded(result, pruning);
    if (!pruning) {
        pruneDone({});
        return;
    }
    m_runner.prune(settings, [this](const LogCheckResult& pruned) { pruneDone(pruned); });
}

void LogCheckScheduler::pruneDone(const LogCheckResult& result) {
    m_events.pruneEnded(result);
    // Remembering the length from the start lets growth during the check trigger another one;
    // after a failed capture, 0 makes a non-empty log count as changed.
    m_lastLogLength = m_status != "Error" ? m_checkLength : 0;
    m_status.clear();
    m_running = false;
    m_events.checkDone();
}

} // namespace tray
