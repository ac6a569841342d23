/*
 * Checks that date patterns are widened to four-figure years and that the pickers take figures
 * typed after a mouse click. clickAndType turns a section number into a pixel position in the
 * picker's inner line edit, clicks there and types; the window tests then read the resulting date
 * or time.
 */
#include "support/UiFixture.h"

#include "qtdesktop/Controls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>

namespace uitest {
namespace {

TEST(FourDigitYears, EveryYearOfAPatternShowsFourFigures) {
    struct Case {
        const char* pattern;
        const char* format;
    };
    // The quoted 'yy' is literal text and must stay as it is, while the unquoted one after it
    // becomes yyyy.
    for (const Case& c :
         {Case{"M/d/yy", "M/d/yyyy"}, Case{"dd.MM.yyyy", "dd.MM.yyyy"}, Case{"yy-MM-dd", "yyyy-MM-dd"},
          Case{"d/M/y", "d/M/yyyy"}, Case{"d 'yy' M yy", "d 'yy' M yyyy"}})
        EXPECT_EQ(qtdesktop::fourDigitYears(QString::fromLatin1(c.pattern)), QString::fromLatin1(c.format))
            << c.pattern;
}

// A click on a section of a picker, as a user makes it, then the figures typed.
void clickAndType(QDateTimeEdit* picker, int section, const QString& figures) {
    QLineEdit* text = picker->findChild<QLineEdit*>();
    QString shown = text->text();
    // The middle of the section-th run of figures.
    int start = 0, run = -1;
    // Sections count from 0, and a run starts at a digit with no digit before it. In 9/13/2000,
    // section 1 gives start 2 and, below, end 4.
    for (int at = 0; at < shown.size(); ++at)
        if (shown[at].isDigit() && (at == 0 || !shown[at - 1].isDigit()) && ++run == section) {
            start = at;
            break;
        }
    int end = start;
    while (end < shown.size() && shown[end].isDigit())
        ++end;
    // Measured in the line edit's own font: the width of the text before the run plus half the
    // run's width lands the click inside the section.
    QFontMetrics metrics(text->font());
    int x = metrics.horizontalAdvance(shown.left(start)) +
            metrics.horizontalAdvance(shown.mid(start, end - start)) / 2;
    QPoint at(x + text->textMargins().left() + 3, text->height() / 2);
    QTest::mouseClick(text, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    QTest::keyClicks(picker, figures);
}

TEST_F(UiFixture, DatePickersShowTheCenturyAndTakeFiguresTypedAfterAClick) {
    locale.shortDateFormat = "M/d/yy";
    openWindow();
    auto* from = find<QDateEdit>("DTFrom");
    auto* to = find<QDateEdit>("DTTo");
    for (QDateEdit* picker : {from, to}) {
        EXPECT_EQ(picker->displayFormat(), QStringLiteral("M/d/yyyy"));
        EXPECT_EQ(picker->findChild<QLineEdit*>()->text(), QStringLiteral("9/13/2000"));
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Each step changes one section and keeps the others: 9/13/2000 becomes 9/13/1999, then
    // 9/14/1999.
    clickAndType(from, 2, QStringLiteral("1999"));
    clickAndType(from, 1, QStringLiteral("14"));
    EXPECT_EQ(from->date(), QDate(1999, 9, 14));
    clickAndType(to, 0, QStringLiteral("12"));
    EXPECT_EQ(to->date(), QDate(2000, 12, 13));
}

TEST_F(UiFixture, TimePickersTakeFiguresTypedAfterAClick) {
    openWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    click("chkChangeOption");
    auto* timeFrom = find<QTimeEdit>("TimeFrom");
    auto* timeTo = find<QTimeEdit>("TimeTo");
    clickAndType(timeFrom, 1, QStringLiteral("30"));
    EXPECT_EQ(timeFrom->time(), QTime(0, 30, 0));
    clickAndType(timeTo, 0, QStringLiteral("22"));
    clickAndType(timeTo, 2, QStringLiteral("15"));
    EXPECT_EQ(timeTo->time(), QTime(22, 0, 15));
}

} // namespace
} // namespace uitest
