#pragma once

#include "logformat/Calendar.h"

#include <cstdint>
#include <string>

namespace tray {

// The tooltip of a running countdown: whole minutes from one minute up, seconds below.
std::string stopTip(std::int32_t remaining);

// The automatic disconnection of the connection that is up: the countdown's length and start,
// whether the user cancelled it, whether its dialog was shown, and whether the used-up budget
// started it. It shows nothing and hangs up nothing: each step answers what the tray does.
class Countdown {
public:
    // What one tick of a running countdown asks of the tray.
    struct Step {
        std::int32_t remaining = 0;
        bool showDialog = false; // below 30 seconds, once per connection
        bool hangUp = false;     // at 0 or less, at every tick until the connection is down
    };

    explicit Countdown(const logformat::Clock& clock) : m_clock(clock) {}

    // Whole seconds since the time of day t, modulo one day.
    std::int32_t SecondsSince(logformat::TimeOfDay t) const;
    std::int32_t remaining() const { return m_length - SecondsSince(m_start); }

    // Starts a countdown `length` seconds long, measured from `behind` seconds before now.
    void start(std::int32_t length, std::int32_t behind);
    // A tick of a connection whose countdown runs.
    Step step();
    // A new length for the countdown that runs, measured from the same start.
    void setLength(std::int32_t length) { m_length = length; }

    // The used-up budget hangs up within `seconds`: once per connection, unless cancelled; a
    // countdown that would end later is shortened.
    void budgetUsedUp(std::int32_t seconds);

    // The countdown dialog's buttons: Ok lets it run, Disconnect ends it (the tray hangs up at
    // once), Cancel stops it for the rest of the connection.
    void keep() { m_cancelled = false; }
    void disconnectNow();
    void cancel() { m_cancelled = true; }

    // The connection is down: no countdown, nothing cancelled.
    void reset();

    std::int32_t DisconnectCountdown() const { return m_length; } // seconds; 0 = no countdown
    logformat::TimeOfDay CountdownStart() const { return m_start; }
    bool CountdownCancelled() const { return m_cancelled; }
    bool CountdownShown() const { return m_shown; }
    bool startedByBudget() const { return m_byBudget; }

private:
    const logformat::Clock& m_clock;
    std::int32_t m_length = 0;
    logformat::TimeOfDay m_start{0};
    bool m_cancelled = false;
    bool m_shown = false;
    bool m_byBudget = false;
};

} // namespace tray
