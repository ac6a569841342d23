#include "testsupport/RecordingDesktop.h"

namespace testsupport {

winglue::MsgResult RecordingDesktop::messageBox(const winglue::Message& message) {
    messages.push_back(message);
    if (!answers.empty()) {
        winglue::MsgResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    switch (message.buttons) {
    case winglue::MsgButtons::YesNo:
    case winglue::MsgButtons::YesNoCancel:
        return winglue::MsgResult::Yes;
    case winglue::MsgButtons::RetryCancel:
        return winglue::MsgResult::Retry;
    default:
        return winglue::MsgResult::Ok;
    }
}

bool RecordingDesktop::startProgram(const std::string& program, const std::vector<std::string>& arguments) {
    started.push_back({program, arguments});
    return startSucceeds;
}

} // namespace testsupport
