#pragma once

#include "winglue/Dialup.h"

#include <functional>

namespace testsupport {

// A dial-up service whose state the test sets; counts how often it was asked, and can run a
// step of the test inside the query, as an event handled during it would.
class ScriptedDialup : public winglue::DialupService {
public:
    winglue::DialupState state() override {
        ++asked;
        if (onState)
            onState();
        return current;
    }
    bool hangUp() override {
        ++hangUps;
        return hangUpSucceeds;
    }
    bool usable() override { return true; }

    winglue::DialupState current;
    int asked = 0;
    int hangUps = 0;
    bool hangUpSucceeds = false;
    std::function<void()> onState;
};

} // namespace testsupport
