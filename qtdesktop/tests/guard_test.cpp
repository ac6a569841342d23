#include "qtdesktop/Guard.h"
#include "winglue/RuntimeError.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records the boxes; a box may run more work while it is open, as a timer ticks under a modal box.
class Desktop : public winglue::DesktopServices {
public:
    winglue::MsgResult messageBox(const winglue::Message& message) override {
        texts.push_back(message.text);
        if (whileOpen)
            std::exchange(whileOpen, nullptr)();
        return winglue::MsgResult::Ok;
    }
    void beep() override {}
    bool startProgram(const std::string&, const std::vector<std::string>&) override { return true; }

    std::vector<std::string> texts;
    std::function<void()> whileOpen;
};

winglue::Message numbered(const qtdesktop::NumberedFailure& failure) {
    return {"Dialmeter - Timer.", std::to_string(failure.number) + " " + failure.description};
}

std::function<void()> failing(int number) {
    return [number] { throw winglue::RuntimeError(number); };
}

// The handler's guard: a failure is shown in its box and goes no further; the same failure again
// is not shown again until the work has once finished; no second box comes while one is open.
TEST(HandlerGuard, ShowsAFailureOnceWhileItLasts) {
    Desktop desktop;
    qtdesktop::HandlerGuard guard(desktop, numbered);
    const struct {
        std::function<void()> work;
        bool finished;
        std::vector<std::string> boxes; // all boxes so far
    } steps[] = {
        {failing(75), false, {"75 Path/File access error"}},
        {failing(75), false, {"75 Path/File access error"}}, // a tick later: no second box
        {failing(53), false, {"75 Path/File access error", "53 File not found"}},
        {[] {}, true, {"75 Path/File access error", "53 File not found"}},
        {failing(53), false, {"75 Path/File access error", "53 File not found", "53 File not found"}},
        {[] { throw std::bad_alloc(); },
         false,
         {"75 Path/File access error", "53 File not found", "53 File not found", "7 Out of memory"}},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(guard.run(step.work), step.finished);
        EXPECT_EQ(desktop.texts, step.boxes);
    }
    desktop.whileOpen = [&] { EXPECT_FALSE(guard.run(failing(13))); };
    EXPECT_FALSE(guard.run(failing(9)));
    EXPECT_EQ(desktop.texts.back(), "9 Subscript out of range"); // the failure under it showed nothing
    EXPECT_EQ(desktop.texts.size(), 5u);
}

TEST(HandlerGuard, RunHandlerShowsEveryFailureAndLetsNoneOut) {
    Desktop desktop;
    EXPECT_TRUE(qtdesktop::runHandler(
        desktop, [] {}, numbered));
    EXPECT_FALSE(qtdesktop::runHandler(desktop, failing(13), numbered));
    EXPECT_FALSE(qtdesktop::runHandler(desktop, failing(13), numbered));
    EXPECT_FALSE(qtdesktop::runHandler(
        desktop, [] { throw 42; }, numbered));
    EXPECT_EQ(desktop.texts, (std::vector<std::string>{"13 Type mismatch", "13 Type mismatch",
                                                       "5 Invalid procedure call or argument"}));
}

} // namespace
