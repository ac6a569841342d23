#pragma once

#include "winglue/FileReplace.h"

#include <csignal>

namespace testsupport {

// Raises a signal in the writer's own process when it reaches a step: a rewrite stopped from
// outside (kill -9, the SIGTERM of a time limit, Ctrl-C) at that point.
class SignalAtStep : public winglue::WriteSteps {
public:
    SignalAtStep(int signal, winglue::WriteStep at) : m_signal(signal), m_at(at) {}
    void reached(winglue::WriteStep step) override {
        if (step == m_at)
            std::raise(m_signal);
    }

private:
    int m_signal;
    winglue::WriteStep m_at;
};

} // namespace testsupport
