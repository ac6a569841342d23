#include "testsupport/FakeClock.h"

namespace testsupport {

void FakeClock::advance(std::chrono::seconds by) {
    auto total = m_now.time + by;
    auto days = std::chrono::floor<std::chrono::days>(total);
    m_now.date += days;
    m_now.time = total - days;
}

} // namespace testsupport
