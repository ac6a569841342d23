/*
 * Runs the countdown to a call's automatic hang-up on seconds of the day: start sets the length
 * and the starting point, step reports what is left, and reset clears everything for a new
 * countdown.
 */
#include "tray/Countdown.h"

namespace tray {

namespace {

constexpr std::int32_t SecondsPerDay = 86400;

logformat::TimeOfDay timeOfDay(std::int32_t seconds) {
    // C++'s % keeps the sign, so a day is added before the second one: -10 becomes 86390, and a
    // span across midnight stays positive.
    return logformat::TimeOfDay{(seconds % SecondsPerDay + SecondsPerDay) % SecondsPerDay};
}

} // namespace

std::string stopTip(std::int32_t remaining) {
    if (remaining < 60)
        return "Dialmeter [Stop in " + std::to_string(remaining) + " seconds]";
    return "Dialmeter [Stop in " + std::to_string(remaining / 60) + " minutes]";
}

std::int32_t Countdown::SecondsSince(logformat::TimeOfDay t) const {
    auto now = std::int32_t(m_clock.now().time.count());
    return std::int32_t(timeOfDay(now - std::int32_t(t.count())).count());
}

void Countdown::start(std::int32_t length, std::int32_t behind) {
    m_length = length;
    m_start = timeOfDay(std::int32_t(m_clock.now().time.count()) - behind);
}

Countdown::Step Countdown::step() {
    Step step;
    step.remaining = remaining();
    // The dialog is asked for once until reset, while hangUp is answered at every step with
    // nothing left.
    if (step.remaining < 30 && !m_shown) {
        m_shown = true;
        step.showDialog = true;
    }
    step.hangUp = step.remaining <= 0;
    return step;
}

void Countdown::budgetUsedUp(std::int32_t seconds) {
    if (m_byBudget || m_cancelled)
        return;
    m_byBudget = true;
    // A countdown already ending sooner is kept.
    if (m_length == 0 || remaining() > seconds)
        start(seconds, 0);
}

void Countdown::disconnectNow() {
    m_cancelled = false;
    m_length = 0;
}

void Countdown::reset() {
    m_cancelled = false;
    m_length = 0;
    m_start = logformat::TimeOfDay{0};
    m_shown = false;
    m_byBudget = false;
}

} // namespace tray
