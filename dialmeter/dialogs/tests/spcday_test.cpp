#include "support/dialog_test.h"

#include "dialogs/frmSpcDay.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

class SpecialDaysDialog : public DialogTest {
protected:
    std::unique_ptr<dialogs::frmSpcDay> open(engine::UiLanguage language = engine::UiLanguage::English) {
        return std::make_unique<dialogs::frmSpcDay>(settings, language);
    }
    static void choose(QWidget* form, const QString& day) {
        auto* days = form->findChild<QComboBox*>("cmbDays");
        days->setCurrentIndex(days->findText(day));
    }
    static QStringList offered(QWidget* form) {
        QStringList names;
        auto* days = form->findChild<QComboBox*>("cmbDays");
        for (int i = 0; i < days->count(); ++i)
            names << days->itemText(i);
        return names;
    }
};

TEST_F(SpecialDaysDialog, OffersMondayToSaturdayInTheUsersLanguageAndStoresThatText) {
    struct Case {
        engine::UiLanguage language;
        QStringList names;
    };
    const Case cases[] = {
        {engine::UiLanguage::English, {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}},
        {engine::UiLanguage::Indonesian, {"Senin", "Selasa", "Rabu", "Kamis", "Jumat", "Sabtu"}},
    };
    for (const Case& c : cases) {
        setFile("");
        auto form = open(c.language);
        EXPECT_EQ(offered(form.get()), c.names);
        EXPECT_EQ(control<QComboBox>(form.get(), "cmbDays")->toolTip(), "Select special day here.");
        click(form.get(), "cmdAdd"); // nothing chosen yet: nothing happens
        EXPECT_EQ(file(), "");
        choose(form.get(), c.names.last());
        click(form.get(), "cmdAdd");
        EXPECT_EQ(stored("General", "SpcDaysIDX"), "1");
        EXPECT_EQ(stored("SpecialDays", "1"), c.names.last().toStdString());
    }
}

TEST_F(SpecialDaysDialog, CaptionAndButtons) {
    auto form = open();
    EXPECT_EQ(form->windowTitle(), "Special days");
    EXPECT_EQ(control<QPushButton>(form.get(), "cmdAdd")->text(), "Add");
    EXPECT_TRUE(control<QPushButton>(form.get(), "cmdAdd")->isDefault());
    EXPECT_EQ(control<QPushButton>(form.get(), "cmdExit")->text(), "Exit");
}

TEST_F(SpecialDaysDialog, AddingADayTwiceKeepsOneEntry) {
    auto form = open();
    choose(form.get(), "Saturday");
    click(form.get(), "cmdAdd");
    QTest::keyClick(control<QComboBox>(form.get(), "cmbDays"), Qt::Key_Return);
    EXPECT_EQ(control<QListWidget>(form.get(), "DaysList")->count(), 1);
    EXPECT_EQ(stored("General", "SpcDaysIDX"), "1");
    EXPECT_EQ(stored("SpecialDays", "2"), "");
}

TEST_F(SpecialDaysDialog, DeleteKeyRenumbersAndTheLastDeletionRemovesTheList) {
    setFile("[General]\r\nSpcDaysIDX=2\r\n[SpecialDays]\r\n1=Friday\r\n2=Saturday\r\n");
    auto form = open();
    auto* list = control<QListWidget>(form.get(), "DaysList");
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(stored("General", "SpcDaysIDX"), "1");
    EXPECT_EQ(stored("SpecialDays", "1"), "Saturday");
    EXPECT_EQ(file().find("2=Saturday"), std::string::npos);

    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(stored("General", "SpcDaysIDX"), "0");
    EXPECT_FALSE(hasSection("SpecialDays"));
    EXPECT_TRUE(form->changed());
}

} // namespace
