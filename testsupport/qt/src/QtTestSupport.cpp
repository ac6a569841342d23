#include "testsupport/QtTestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace testsupport {

void waitUntil(const std::function<bool()>& done, const char* what, std::chrono::milliseconds limit) {
    // The timer wakes the loop at the limit at the latest; every other wake is an event the
    // condition may be waiting for.
    bool expired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&expired] { expired = true; });
    guard.start(limit);
    QEventLoop loop;
    while (!done()) {
        if (expired)
            throw TestStopped(std::string("still waiting for ") + what + " after " +
                              std::to_string(limit.count()) + " ms");
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

} // namespace testsupport
