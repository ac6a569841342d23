#include "qtdesktop/Guard.h"

namespace qtdesktop {

namespace {

// The box of the failure being handled; nothing when even its text cannot be made.
std::optional<winglue::Message> failureMessage(const FailureBox& box) noexcept {
    try {
        return box(currentFailure());
    } catch (...) {
        return std::nullopt;
    }
}

void show(winglue::DesktopServices& desktop, const winglue::Message& message) noexcept {
    try {
        desktop.messageBox(message);
    } catch (...) {
        // The box itself failed (no memory left): the program goes on without it.
    }
}

} // namespace

bool runHandler(winglue::DesktopServices& desktop, const std::function<void()>& work,
                const FailureBox& box) noexcept {
    try {
        work();
        return true;
    } catch (...) {
        if (std::optional<winglue::Message> message = failureMessage(box))
            show(desktop, *message);
        return false;
    }
}

HandlerGuard::HandlerGuard(winglue::DesktopServices& desktop, FailureBox box)
    : m_desktop(desktop), m_box(std::move(box)) {}

bool HandlerGuard::run(const std::function<void()>& work) noexcept {
    try {
        work();
        m_shown.reset();
        return true;
    } catch (...) {
        std::optional<winglue::Message> message = failureMessage(m_box);
        if (!message || m_showing || message == m_shown)
            return false;
        m_shown = message;
        m_showing = true;
        show(m_desktop, *message);
        m_showing = false;
        return false;
    }
}

} // namespace qtdesktop
