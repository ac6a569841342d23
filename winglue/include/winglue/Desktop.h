#pragma once

#include <string>
#include <vector>

namespace winglue {

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

struct Message {
    std::string title;
    std::string text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;

    bool operator==(const Message&) const = default;
};

// Everything that reaches the user's desktop: message boxes, the beep, starting programs.
// The programs use the Qt implementation; code below the windows takes this interface so that
// a test can script the answers and read back exactly what the user would have seen.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    virtual MsgResult messageBox(const Message& message) = 0;
    virtual void beep() = 0;
    // Starts a program without a shell and without waiting for it; false when it cannot start.
    virtual bool startProgram(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

} // namespace winglue
