/*
 * Runs a capture of the modem log into the store, alone or with pruning, and turns its failures
 * into result fields. When both are wanted, the window makes one pass do both jobs, and the
 * separate pruning runs only if the capture failed. The busy mark guards against a nested check on
 * this object, while the store lock is held from before the read until the new store is in place.
 */
#include "sessionstore/SessionStore.h"

#include "Capture.h"
#include "LogCheck.h"

#include <new>
#include <optional>

namespace sessionstore {

using namespace detail;

SessionStore::SessionStore(std::filesystem::path programDir, const logformat::Clock& clock,
                           winglue::DialupService& dialup)
    : m_dir(std::move(programDir)), m_clock(clock), m_dialup(dialup) {}

LogCheckResult SessionStore::Get_Log_Contents(const SettingsSnapshot& settings) {
    return check(settings, false);
}

LogCheckResult SessionStore::checkLog(const SettingsSnapshot& settings) {
    return check(settings, true);
}

LogCheckResult SessionStore::check(const SettingsSnapshot& settings, bool prune) {
    if (m_busy)
        return refused();
    // Set on every path that leaves the block below without returning, since a successful capture
    // returns from inside it.
    std::optional<LogCheckResult> captureFailure;
    {
        // The mark has to be gone before Keep_The_Last_Months is called further down, or that call
        // would be refused; the block ends its life in time.
        BusyMark busy(m_busy);
        LogCheckResult result;
        try {
            // Stays empty for a plain capture, an unreadable KeepLast or a 0, and the capture then
            // keeps lines of any date.
            std::optional<Window> window;
            if (prune) {
                std::optional<int> keep = monthsToKeep(settings.keepLast);
                if (!keep)
                    result.notice = keepLastNotice(settings.keepLast);
                else if (*keep > 0)
                    window = Window::around(m_clock.today(), *keep);
            }
            StoreLock lock(m_dir, m_lockWait);
            std::optional<winglue::FileBytes> store =
                winglue::readFileBytesIfExists(storePath(), "the session store");
            std::optional<winglue::FileBytes> log;
            if (!settings.logFile.empty())
                log = winglue::readFileBytesIfExists(settings.logFile, "the modem log");
            // A missing file is treated as empty text. These views point into store and log, which
            // therefore outlive the output and the capture.
            std::string_view storeText = store ? store->view() : std::string_view{};
            StoreOutput output(storePath(), storeText, m_steps);
            Capture capture(settings, window ? &*window : nullptr, m_dialup);
            LogCheckResult captured = capture.run(storeText, log ? log->view() : std::string_view{}, output);
            // Whether the file existed matters when there is nothing to write: an existing empty
            // store is left alone, a missing one is created empty.
            output.finish(store.has_value());
            captured.notice = std::move(result.notice);
            return captured;
        } catch (const Failure& error) {
            fill(result, error);
        } catch (const FormatError& error) {
            fill(result, Failure{error.code(), error.description() + ": " + error.detail()});
        } catch (const RuntimeError& error) {
            fill(result, error);
        } catch (const std::bad_alloc&) {
            // This has to come before the std::exception handler, which would otherwise take it as
            // an internal error.
            fill(result, Failure{7, RuntimeError::standardDescription(7)});
        } catch (const std::exception& error) {
            fill(result, Failure{51, std::string("Internal error: ") + error.what()});
        }
        LogCheckResult failed;
        // A Failure carries no reason, so that field is copied separately, as is the notice.
        fill(failed, Failure{result.error, result.description, result.file, result.line});
        failed.reason = result.reason;
        failed.notice = result.notice;
        captureFailure = failed;
    }
    // The pruning runs after a failed capture too (not after a wait for the lock that ran out:
    // it would only wait as long again); the capture's failure is the one reported.
    if (prune && captureFailure->error != StoreInUse)
        Keep_The_Last_Months(settings);
    return *captureFailure;
}

} // namespace sessionstore
