#include "winglue/Desktop.h"

namespace winglue {

MsgResult RecordingDesktop::messageBox(const Message& message) {
    messages.push_back(message);
    if (!answers.empty()) {
        MsgResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    switch (message.buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::Yes;
    case MsgButtons::RetryCancel:
        return MsgResult::Retry;
    default:
        return MsgResult::Ok;
    }
}

bool RecordingDesktop::startProgram(const std::string& program, const std::vector<std::string>& arguments) {
    started.push_back({program, arguments});
    return startSucceeds;
}

} // namespace winglue
