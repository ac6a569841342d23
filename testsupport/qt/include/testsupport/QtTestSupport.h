#pragma once

// What the window tests share: the one QApplication (testsupport_qt's main makes it, on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise), finding a control by its name, and
// waiting on the event loop with a limit.

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>

namespace testsupport {

// Thrown to end a test at once; GoogleTest reports it as the test's failure with its text.
class TestStopped : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The control of `parent` (at any depth) of type T named `name`. A missing control ends the test.
template <class T> T* control(const QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
        throw TestStopped(std::string("no control ") + T::staticMetaObject.className() + " named " + name);
    return found;
}

// Turns the event loop until `done` holds. A wait that outlasts `limit` ends the test, so a fault
// shows as a failure instead of a hang; the limit never decides a passing test.
void waitUntil(const std::function<bool()>& done, const char* what,
               std::chrono::milliseconds limit = std::chrono::seconds(60));

} // namespace testsupport
