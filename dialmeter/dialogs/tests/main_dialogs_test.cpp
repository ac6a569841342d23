/*
 * Runs the functions that open each dialog modally and checks their yes or no answer against the
 * settings file. Every case starts from an empty file, queues the button presses, and then opens
 * the dialog, which blocks until one of those presses closes it. The answer must be true exactly
 * when the file is no longer empty.
 */
#include "support/dialog_test.h"

#include "dialogs/MainDialogsImpl.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Each door opens its dialog modally; the script presses the named buttons once it is up and
// the door answers whether the settings file changed.
class MainDialogs : public DialogTest {
protected:
    static void whenOpen(std::vector<const char*> buttons) {
        // The list is captured by value because this function has returned by the time the timer
        // fires inside the dialog's own event loop.
        QTimer::singleShot(0, [buttons] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            for (const char* name : buttons)
                dialog->findChild<QPushButton*>(name)->click();
        });
    }

    engine::LocaleConventions locale;
    testsupport::FakeClock clock{{logformat::makeDate(2001, 12, 25), {}}};
};

TEST_F(MainDialogs, AnswerWhetherTheSettingsChanged) {
    struct Case {
        const char* name;
        std::function<bool()> open;
        std::vector<const char*> buttons;
        bool changed;
    };
    // Confirming untouched options still counts as a change, because OK and Save write their keys
    // even when nothing was edited.
    const std::vector<Case> cases = {
        {"holiday added",
         [&] { return dialogs::showHolidays(nullptr, settings, locale, clock); },
         {"cmdAdd", "cmdExit"},
         true},
        {"holidays looked at",
         [&] { return dialogs::showHolidays(nullptr, settings, locale, clock); },
         {"cmdExit"},
         false},
        {"special days looked at",
         [&] { return dialogs::showSpecialDays(nullptr, settings, locale.language); },
         {"cmdExit"},
         false},
        {"options confirmed",
         [&] { return dialogs::showAdvancedPhoneOption(nullptr, settings); },
         {"cmdAdvPhoneOpt0"},
         true},
        {"options cancelled",
         [&] { return dialogs::showAdvancedPhoneOption(nullptr, settings); },
         {"cmdAdvPhoneOpt1"},
         false},
        {"dial option saved",
         [&] { return dialogs::showDialOption(nullptr, settings, desktop, locale); },
         {"cmdSave"},
         true},
        {"dial option cancelled",
         [&] { return dialogs::showDialOption(nullptr, settings, desktop, locale); },
         {"cmdCancel"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setFile("");
        // Must come before the opening call, which does not return until the dialog closes.
        whenOpen(c.buttons);
        EXPECT_EQ(c.open(), c.changed);
        EXPECT_EQ(file().empty(), !c.changed);
    }
}

} // namespace
