#pragma once

#include "winglue/Desktop.h"

#include <deque>
#include <string>
#include <vector>

namespace testsupport {

// Records every message and program start; answers message boxes from a queue set by the test
// (Ok, or Yes for a Yes/No box, when the queue is empty).
class RecordingDesktop : public winglue::DesktopServices {
public:
    winglue::MsgResult messageBox(const winglue::Message& message) override;
    void beep() override { ++beeps; }
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments) override;

    std::vector<winglue::Message> messages;
    std::deque<winglue::MsgResult> answers;
    int beeps = 0;
    struct Start {
        std::string program;
        std::vector<std::string> arguments;
    };
    std::vector<Start> started;
    bool startSucceeds = true;
};

} // namespace testsupport
