#pragma once

#include "tray/DialupWatch.h"
#include "tray/LogChecker.h"
#include "winglue/Dialup.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace tray {

// A thread of its own that runs jobs one after the other, in the order they were posted.
class WorkerThread {
public:
    WorkerThread(const char* name);
    // Runs the jobs posted so far, then ends the thread.
    ~WorkerThread();
    void post(std::function<void()> job);

private:
    QThread m_thread;
    QObject* m_worker;
};

// Runs the log check's halves on a worker thread; each result comes back to `context`'s thread
// as an event, so the tick goes on while the store is read and written.
class ThreadedLogCheckRunner : public QObject, public LogCheckRunner {
    Q_OBJECT
public:
    explicit ThreadedLogCheckRunner(LogChecker& checker, QObject* parent = nullptr);
    void capture(const Snapshot& settings, Done done) override;
    void prune(const Snapshot& settings, Done done) override;

private:
    void run(std::function<LogCheckResult()> job, Done done);
    LogChecker& m_checker;
    WorkerThread m_thread{"log check"};
};

// The dial-up service asked on a worker thread: the tick reads the last answer at once and asks
// for a fresh one (at most one question waits), so a slow back end (a D-Bus round trip, a stuck
// pid file) never holds the tick up. The answer the tick sees is at most one tick old. A hang-up
// is posted the same way.
class ThreadedDialup : public QObject, public DialupWatch {
    Q_OBJECT
public:
    explicit ThreadedDialup(std::unique_ptr<winglue::DialupService> service, QObject* parent = nullptr);
    ~ThreadedDialup() override;

    bool IADConnectState(std::string& strConnection) override;
    void IADDisconnect() override;
    bool dialing() override;

    // The last answer, from any thread.
    winglue::DialupState lastState() const;
    // The last answer as a dial-up service, for the capture on the log check's thread.
    winglue::DialupService& cached() { return m_cached; }

private:
    void refresh();

    class Cached : public winglue::DialupService {
    public:
        explicit Cached(ThreadedDialup& owner) : m_owner(owner) {}
        winglue::DialupState state() override { return m_owner.lastState(); }
        bool hangUp() override {
            m_owner.IADDisconnect();
            return true;
        }
        bool usable() override { return true; }

    private:
        ThreadedDialup& m_owner;
    };

    std::unique_ptr<winglue::DialupService> m_service;
    mutable std::mutex m_mutex;
    winglue::DialupState m_last;
    std::atomic<bool> m_asking{false};
    std::atomic<bool> m_hangingUp{false};
    Cached m_cached{*this};
    std::unique_ptr<WorkerThread> m_thread;
};

} // namespace tray
