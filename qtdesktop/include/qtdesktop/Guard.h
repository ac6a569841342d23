#pragma once

#include "qtdesktop/NumberedFailure.h"
#include "winglue/Desktop.h"

#include <functional>
#include <optional>

namespace qtdesktop {

// How a program words the box of a failure that ended one of its handlers.
using FailureBox = std::function<winglue::Message(const NumberedFailure&)>;

// Runs the work of an event handler so that no failure leaves it for the event loop: a failure
// is shown in the box `box` words, and the program goes on. Answers whether the work finished.
bool runHandler(winglue::DesktopServices& desktop, const std::function<void()>& work,
                const FailureBox& box) noexcept;

// The guard of one event source (a timer, a menu item, a step of the start-up) that may fail
// again and again: as runHandler, but a failure is shown once. No second box comes while its box
// is open (a timer ticks on under it), and the same failure is not shown again until the work
// has once finished.
class HandlerGuard {
public:
    HandlerGuard(winglue::DesktopServices& desktop, FailureBox box);
    bool run(const std::function<void()>& work) noexcept;

private:
    winglue::DesktopServices& m_desktop;
    FailureBox m_box;
    std::optional<winglue::Message> m_shown;
    bool m_showing = false;
};

} // namespace qtdesktop
