#include "tray/Workers.h"

#include "qtdesktop/NumberedFailure.h"

#include <QMetaObject>
#include <QPointer>

namespace tray {

WorkerThread::WorkerThread(const char* name) : m_worker(new QObject) {
    m_thread.setObjectName(QString::fromLatin1(name));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

// Jobs already posted run first: a hang-up asked for at exit still goes out.
WorkerThread::~WorkerThread() {
    post([this] { m_thread.quit(); });
    m_thread.wait();
    delete m_worker;
}

void WorkerThread::post(std::function<void()> job) {
    QMetaObject::invokeMethod(m_worker, std::move(job), Qt::QueuedConnection);
}

ThreadedLogCheckRunner::ThreadedLogCheckRunner(LogChecker& checker, QObject* parent)
    : QObject(parent), m_checker(checker) {}

void ThreadedLogCheckRunner::run(std::function<LogCheckResult()> job, Done done) {
    QPointer<ThreadedLogCheckRunner> self(this);
    m_thread.post([self, job = std::move(job), done = std::move(done)]() mutable {
        LogCheckResult result;
        try {
            result = job();
        } catch (...) {
            // Nothing leaves the worker's event loop: the failure is the half's result.
            const qtdesktop::NumberedFailure failure = qtdesktop::currentFailure();
            result.error = failure.number;
            result.description = failure.description;
        }
        if (self)
            QMetaObject::invokeMethod(
                self.data(), [done = std::move(done), result = std::move(result)] { done(result); },
                Qt::QueuedConnection);
    });
}

void ThreadedLogCheckRunner::capture(const Snapshot& settings, Done done) {
    run([this, settings] { return m_checker.capture(settings); }, std::move(done));
}

void ThreadedLogCheckRunner::prune(const Snapshot& settings, Done done) {
    run([this, settings] { return m_checker.prune(settings); }, std::move(done));
}

ThreadedDialup::ThreadedDialup(std::unique_ptr<winglue::DialupService> service, QObject* parent)
    : QObject(parent), m_service(std::move(service)), m_thread(std::make_unique<WorkerThread>("dial-up")) {
    refresh();
}

// The thread goes first: its jobs use the service.
ThreadedDialup::~ThreadedDialup() {
    m_thread.reset();
}

void ThreadedDialup::refresh() {
    if (m_asking.exchange(true))
        return;
    m_thread->post([this] {
        try {
            winglue::DialupState state = m_service->state();
            std::lock_guard lock(m_mutex);
            m_last = std::move(state);
        } catch (...) {
            // A back end that fails gives no answer: the last one stands until the next question.
        }
        m_asking = false;
    });
}

winglue::DialupState ThreadedDialup::lastState() const {
    std::lock_guard lock(m_mutex);
    return m_last;
}

bool ThreadedDialup::IADConnectState(std::string& strConnection) {
    winglue::DialupState state = lastState();
    refresh();
    strConnection = state.connected ? state.name : std::string();
    return state.connected;
}

bool ThreadedDialup::dialing() {
    const winglue::DialupState state = lastState();
    return !state.connected && !state.name.empty();
}

// The tick asks at every second until the link is down; one request waits at most.
void ThreadedDialup::IADDisconnect() {
    if (!m_hangingUp.exchange(true))
        m_thread->post([this] {
            try {
                m_service->hangUp();
            } catch (...) {
                // The tick asks again at its next second while the link stays up.
            }
            m_hangingUp = false;
        });
    refresh();
}

} // namespace tray
