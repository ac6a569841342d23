#pragma once

#include "logformat/Calendar.h"

#include <chrono>

namespace testsupport {

// A clock the test sets and moves on.
class FakeClock : public logformat::Clock {
public:
    explicit FakeClock(logformat::LocalDateTime start) : m_now(start) {}
    logformat::LocalDateTime now() const override { return m_now; }
    void set(logformat::LocalDateTime value) { m_now = value; }
    // Moves the clock on, carrying whole days into the date.
    void advance(std::chrono::seconds by);

private:
    logformat::LocalDateTime m_now;
};

} // namespace testsupport
