/*
 * Exercises the holiday dialog, which keeps a count under General and the dates as keys 1, 2, 3
 * and so on in HollydayList. Tests write that file, open the form with a clock fixed at 25
 * December 2001, then add or delete entries by button and keyboard. They compare three views of
 * the result: the rows on screen, the keys in the file and the changed flag. The numbering must
 * stay without gaps, so a deletion renumbers the entries that follow.
 */
#include "support/dialog_test.h"

#include "dialogs/frmHollyday.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

#include <vector>

namespace {

using logformat::makeDate;

class HolidayDialog : public DialogTest {
protected:
    std::unique_ptr<dialogs::frmHollyday> open(const engine::LocaleConventions& locale = {}) {
        return std::make_unique<dialogs::frmHollyday>(settings, locale, clock);
    }
    // Reads the rows in screen order, which is also the order of the numbered keys.
    static QStringList entries(dialogs::frmHollyday& form) {
        QStringList texts;
        auto* list = form.findChild<QListWidget*>("HollydayList");
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }
    // The count and keys 1..count+1 as stored; "-" for a missing key past the count.
    std::vector<std::string> storedList() {
        std::vector<std::string> keys{stored("General", "HollydayIndex")};
        const int count = std::atoi(keys[0].c_str());
        // Looks one key past the count, so that a key left over after a deletion would show up.
        // With a count of 2 and two stored dates the result is the count, both dates and "-".
        for (int n = 1; n <= count + 1; ++n)
            keys.push_back(file().find("\n" + std::to_string(n) + "=") == std::string::npos && n > count
                               ? "-"
                               : stored("HollydayList", std::to_string(n)));
        return keys;
    }

    // The picker opens on the clock's date, so a fixed day keeps the expected texts the same
    // whenever the tests run.
    testsupport::FakeClock clock{{makeDate(2001, 12, 25), {}}};
};

TEST_F(HolidayDialog, OpensWithItsCaptionControlsAndTodayInThePicker) {
    auto form = open();
    EXPECT_EQ(form->windowTitle(), "Holiday list");
    EXPECT_EQ(control<QPushButton>(form.get(), "cmdAdd")->text(), "Add");
    EXPECT_TRUE(control<QPushButton>(form.get(), "cmdAdd")->isDefault());
    EXPECT_EQ(control<QPushButton>(form.get(), "cmdExit")->text(), "Exit");
    EXPECT_EQ(control<QDateEdit>(form.get(), "valDate")->date(), QDate(2001, 12, 25));
    EXPECT_NE(form->findChild<QWidget*>("Frame1"), nullptr);
}

TEST_F(HolidayDialog, AddsThePickedDateOnceWithTheLocaleSeparator) {
    struct Case {
        const char* separator;
        const char* expected;
    };
    for (const Case& c : {Case{"/", "25/12/2001"}, Case{"-", "25-12-2001"}, Case{".", "25.12.2001"}}) {
        SCOPED_TRACE(c.separator);
        // Empties the file for each separator; otherwise the date of the case before would still
        // be listed.
        setFile("");
        engine::LocaleConventions locale;
        locale.dateSeparator = c.separator;
        auto form = open(locale);
        // The click adds the date, and the Enter that follows offers the same date again, so the
        // count must still be 1.
        click(form.get(), "cmdAdd");
        QTest::keyClick(control<QDateEdit>(form.get(), "valDate"), Qt::Key_Return); // Enter adds too
        EXPECT_EQ(entries(*form), QStringList{c.expected});
        EXPECT_EQ(storedList(), (std::vector<std::string>{"1", c.expected, "-"}));
        EXPECT_TRUE(form->changed());
    }
}

// The picker shows its date as the list does (day, month, four-figure year, the locale's separator),
// and a date typed after a click on a section is the date added.
TEST_F(HolidayDialog, ThePickerShowsDatesInTheListsOrderAndTakesTypedFigures) {
    struct Case {
        const char* separator;
        const char* shown;
        const char* added;
    };
    for (const Case& c : {Case{"/", "25/12/2001", "17/08/1999"}, Case{"-", "25-12-2001", "17-08-1999"},
                          Case{".", "25.12.2001", "17.08.1999"}}) {
        SCOPED_TRACE(c.separator);
        setFile("");
        engine::LocaleConventions locale;
        // A short format that would give 12/25/01 here. The expected 25/12/2001 shows that the
        // picker takes just the separator from the locale and keeps its own order and four-figure
        // year.
        locale.shortDateFormat = "M/d/yy";
        locale.dateSeparator = c.separator;
        auto form = open(locale);
        form->show();
        auto* picker = control<QDateEdit>(form.get(), "valDate");
        auto* text = picker->findChild<QLineEdit*>();
        EXPECT_EQ(text->text(), c.shown);
        // Day, then month, then year: a click on each and the figures typed over it.
        const QString shown = text->text();
        // In the ten characters of the shown date the day starts at offset 0, the month at 3 and
        // the year at 6.
        const std::pair<int, const char*> sections[] = {{0, "17"}, {3, "08"}, {6, "1999"}};
        for (const auto& [start, figures] : sections) {
            // Measures the text up to and including the first character of the section and goes 3
            // pixels further, so the click lands inside the section in whatever font is used. For
            // the month that text is "25/1".
            int x = text->fontMetrics().horizontalAdvance(shown.left(start + 1)) + 3;
            QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, text->height() / 2));
            // Lets anything the click has queued take effect before the figures are typed.
            QCoreApplication::processEvents();
            QTest::keyClicks(picker, figures);
        }
        click(form.get(), "cmdAdd");
        EXPECT_EQ(entries(*form), QStringList{c.added});
    }
}

TEST_F(HolidayDialog, AppendsAfterTheStoredDates) {
    setFile("[General]\r\nHollydayIndex=1\r\n[HollydayList]\r\n1=01/01/2001\r\n");
    auto form = open();
    control<QDateEdit>(form.get(), "valDate")->setDate(QDate(2001, 8, 17));
    // The keypad's Enter, pressed while the list is the target, must add the picked date as the
    // button does.
    QTest::keyClick(form->findChild<QListWidget*>("HollydayList"), Qt::Key_Enter);
    EXPECT_EQ(storedList(), (std::vector<std::string>{"2", "01/01/2001", "17/08/2001", "-"}));
}

TEST_F(HolidayDialog, DeleteKeyRemovesTheSelectedEntriesAndRenumbers) {
    struct Case {
        const char* name;
        std::vector<int> selected;
        std::vector<std::string> expected; // count, keys, "-" for the missing key past the count
    };
    const std::vector<Case> cases = {
        {"middle of three", {1}, {"2", "01/01/2001", "25/12/2001", "-"}},
        {"first and last", {0, 2}, {"1", "17/08/2001", "-"}},
        {"nothing selected", {}, {"3", "01/01/2001", "17/08/2001", "25/12/2001", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases start from the same three dates. Deleting the middle one must move 25/12/2001
        // from key 3 to key 2 and leave no key 3.
        setFile("[General]\r\nHollydayIndex=3\r\n[HollydayList]\r\n1=01/01/2001\r\n2=17/08/2001\r\n3=25/12/"
                "2001\r\n");
        auto form = open();
        auto* list = control<QListWidget>(form.get(), "HollydayList");
        // The Select flag adds a row to the selection; without it choosing row 2 would drop row 0.
        for (int row : c.selected)
            list->setCurrentRow(row, QItemSelectionModel::Select);
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(storedList(), c.expected);
        // The expected vector holds the count in front and "-" at the end, so the number of rows
        // is its size less two.
        EXPECT_EQ(entries(*form).size(), int(c.expected.size()) - 2);
        EXPECT_EQ(form->changed(), !c.selected.empty());
    }
}

TEST_F(HolidayDialog, DeletingTheOnlyEntryLeavesACountOfZeroAndNoList) {
    setFile("[General]\r\nHollydayIndex=1\r\n[HollydayList]\r\n1=01/01/2001\r\n");
    auto form = open();
    auto* list = control<QListWidget>(form.get(), "HollydayList");
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(stored("General", "HollydayIndex"), "0");
    // When the last date goes, the whole section goes with it, while the count stays in the file
    // as 0.
    EXPECT_FALSE(hasSection("HollydayList"));
    QTest::keyClick(list, Qt::Key_Delete); // on the empty list: nothing
    EXPECT_EQ(stored("General", "HollydayIndex"), "0");
}

TEST_F(HolidayDialog, ACountBeyondTheStoredKeysOpensWithEmptyEntries) {
    setFile("[General]\r\nHollydayIndex=3\r\n[HollydayList]\r\n1=01/01/2001\r\n2=17/08/2001\r\n");
    auto form = open();
    // The count decides the number of rows: 3 with two stored keys gives a third, empty row.
    EXPECT_EQ(entries(*form), (QStringList{"01/01/2001", "17/08/2001", ""}));
    const std::string before = file();
    form->reject();
    // Opening and leaving must not repair the count or write anything.
    EXPECT_EQ(file(), before);
    EXPECT_FALSE(form->changed());
}

} // namespace
