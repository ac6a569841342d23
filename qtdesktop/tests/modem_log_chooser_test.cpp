/*
 * Tests the modem log chooser at three levels: the search for likely files, the dialog built
 * directly with a given list, and the blocking call that returns an answer. The fixture gives each
 * test a fresh temporary folder with two empty logs and one path that does not exist. The dialog
 * is inspected through the object names of its child widgets, so renaming those breaks the tests.
 */
#include "qtdesktop/ModemLogChooser.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

QStringList listed(const qtdesktop::ModemLogChooserDialog& dialog) {
    QStringList texts;
    auto* files = dialog.findChild<QListWidget*>(QStringLiteral("lstFiles"));
    for (int row = 0; row < files->count(); ++row)
        texts << files->item(row)->text();
    return texts;
}

class ModemLogChooserTest : public ::testing::Test {
protected:
    // The members are initialized before this body runs, so both paths are set; each temporary
    // stream creates an empty file and closes it at once.
    ModemLogChooserTest() {
        std::ofstream{a};
        std::ofstream{b};
    }
    QString path(const fs::path& file) const { return QString::fromStdString(file.string()); }

    // Must stay declared before the paths, whose initializers call it.
    QTemporaryDir dir;
    fs::path a = dir.filePath(QStringLiteral("a.log")).toStdString();
    fs::path b = dir.filePath(QStringLiteral("b.log")).toStdString();
    fs::path elsewhere = dir.filePath(QStringLiteral("moved/modem.log")).toStdString();
};

TEST_F(ModemLogChooserTest, LikelyLogsAreTheExistingFilesOnceInTheirOrder) {
    // b comes before a so that sorting would show; the missing file and the second b drop out.
    EXPECT_EQ(qtdesktop::likelyModemLogs({b, dir.filePath(QStringLiteral("none.log")).toStdString(), a, b}),
              (std::vector<fs::path>{b, a}));
}

// The log in use comes first and is selected, so that OK keeps it: also when it is not a likely
// file (not even an existing one), and once only when it is.
TEST_F(ModemLogChooserTest, ListsAndSelectsTheLogInUse) {
    struct Case {
        const char* name;
        QString current;
        QStringList expected;
    };
    // The likely list is {b, a} throughout: with a in use, a moves to the front and b follows. In
    // the padded case the blanks must go before the comparison, or a would be listed twice.
    const Case cases[] = {
        {"a log elsewhere", path(elsewhere), {path(elsewhere), path(b), path(a)}},
        {"a likely log", path(a), {path(a), path(b)}},
        {"blanks around it", QStringLiteral("  ") + path(a) + QStringLiteral(" "), {path(a), path(b)}},
        {"none in use", QString(), {path(b), path(a)}},
    };
    for (const Case& c : cases) {
        qtdesktop::ModemLogChooserDialog dialog(QStringLiteral("Select modem name:"), c.current, {b, a});
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select modem name:")) << c.name;
        EXPECT_EQ(listed(dialog), c.expected) << c.name;
        EXPECT_EQ(dialog.chosenPath(), c.expected.first()) << c.name;
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblNoLogs")), nullptr) << c.name;
    }
}

TEST_F(ModemLogChooserTest, WithNothingToListItSaysSoAndChoosesNothing) {
    qtdesktop::ModemLogChooserDialog dialog(QStringLiteral("Select modem:"), QString(), {});
    EXPECT_TRUE(listed(dialog).isEmpty());
    EXPECT_EQ(dialog.chosenPath(), QString());
    ASSERT_NE(dialog.findChild<QLabel*>(QStringLiteral("lblNoLogs")), nullptr);
}

// The question as both programs ask it: OK answers the log in use, Cancel answers nothing.
TEST_F(ModemLogChooserTest, OkKeepsTheLogInUseAndCancelAnswersNothing) {
    for (bool ok : {true, false}) {
        QString title;
        // Queued before the blocking call below, so that it fires inside the dialog's own event
        // loop; queued afterwards, it would never get to close the dialog.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            ok ? dialog->accept() : dialog->reject();
        });
        std::string answer = qtdesktop::chooseModemLog(nullptr, "Select modem name:", elsewhere.string());
        EXPECT_EQ(title, QStringLiteral("Select modem name:"));
        EXPECT_EQ(answer, ok ? elsewhere.string() : std::string());
    }
}

} // namespace

int main(int argc, char** argv) {
    // Set before the QApplication is constructed, which is when Qt picks its platform plugin; the
    // tests then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
