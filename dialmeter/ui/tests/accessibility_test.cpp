#include "support/UiFixture.h"

#include "dialogs/frmAbout.h"
#include "dialogs/frmAddAccount.h"
#include "dialogs/frmAdvPhoneOpt.h"
#include "dialogs/frmEditAccount.h"
#include "dialogs/frmHollyday.h"
#include "dialogs/frmPreConnect.h"
#include "dialogs/frmSpcDay.h"
#include "winglue/Reg.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTreeView>

#include <map>

namespace uitest {
namespace {

QAccessibleInterface* face(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The texts of the labels that label an interface (labels whose buddy it is, and its frame).
QStringList labelledBy(QAccessibleInterface* control) {
    QStringList labels;
    for (const auto& [label, relation] : control->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    return labels;
}

// The page's interfaces as a screen reader walks them; a list or a picker is one stop.
void walk(QAccessibleInterface* node, std::map<QString, QAccessibleInterface*>& byName) {
    if (!node)
        return;
    if (node->object() && !node->object()->objectName().isEmpty())
        byName.emplace(node->object()->objectName(), node);
    const QAccessible::Role role = node->role();
    if (role == QAccessible::Tree || role == QAccessible::Table || role == QAccessible::List ||
        role == QAccessible::SpinBox || role == QAccessible::ComboBox)
        return;
    for (int index = 0; index < node->childCount(); ++index)
        walk(node->child(index), byName);
}

TEST_F(UiFixture, TheCostPageNamesEveryControlAndTotalByWhatItIs) {
    openWindow();
    search();
    std::map<QString, QAccessibleInterface*> controls;
    walk(face(page(0)), controls);
    struct Expected {
        const char* control;
        const char* name;
        QAccessible::Role role;
        const char* label; // a label that names it, "" for none beyond its frame
    };
    const Expected expected[] = {
        {"DTFrom", "Date from", QAccessible::SpinBox, "From"},
        {"DTTo", "Date to", QAccessible::SpinBox, "To"},
        {"cmdGo", "Search", QAccessible::Button, ""},
        {"cmdShow", "Show periods", QAccessible::Button, ""},
        {"DailyCost", "Daily cost list", QAccessible::Tree, ""},
        {"lblTelponMonthly", "Phone monthly", QAccessible::StaticText, "Monthly"},
        {"lblISPMonthly", "ISP monthly", QAccessible::StaticText, "Online Cost"},
        {"lblTelponUsage", "Phone usage", QAccessible::StaticText, "Usage"},
        {"lblISPUsage", "ISP usage", QAccessible::StaticText, "Online Cost"},
        {"lblTotal", "Total", QAccessible::StaticText, "TOTAL"},
        {"lblTotalHour", "Total hour", QAccessible::StaticText, "TOTAL HOUR"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.control);
        auto found = controls.find(QString::fromLatin1(e.control));
        ASSERT_NE(found, controls.end());
        QAccessibleInterface* control = found->second;
        EXPECT_EQ(control->text(QAccessible::Name), QString::fromLatin1(e.name));
        EXPECT_FALSE(control->text(QAccessible::Description).isEmpty());
        EXPECT_EQ(control->role(), e.role);
        if (*e.label) {
            EXPECT_TRUE(labelledBy(control).contains(QString::fromLatin1(e.label)))
                << labelledBy(control).join(',').toStdString();
        }
    }
    // A total says its figure as its value, not as its name.
    EXPECT_EQ(controls["lblTotalHour"]->text(QAccessible::Name), QStringLiteral("Total hour"));
    EXPECT_NE(find<QLabel>("lblTotalHour")->text(), QString());
}

// The focus chain of a page, skipping the parts of compound controls.
QStringList tabOrder(QWidget* window, QWidget* page) {
    QStringList names;
    QWidget* at = window;
    do {
        at = at->nextInFocusChain();
        if (!page->isAncestorOf(at) || !(at->focusPolicy() & Qt::TabFocus))
            continue;
        bool part = false;
        for (QWidget* up = at->parentWidget(); up != nullptr && up != page; up = up->parentWidget())
            part = part || qobject_cast<QAbstractSpinBox*>(up) || qobject_cast<QComboBox*>(up) ||
                   qobject_cast<QAbstractScrollArea*>(up);
        if (!part)
            names << at->objectName();
    } while (at != window);
    return names;
}

TEST_F(UiFixture, TabGoesThroughEachPageInTheOrderOfItsLayout) {
    openWindow();
    window->buildPages();
    const QStringList expected[4] = {
        {"DTFrom", "DTTo", "cmdGo", "cmdShow", "DailyCost"},
        {"ISPFee", "cmdISPFee", "cmdISPFee", "txtFreeTime", "cmdPreConnect", "txtConnectStr",
         "txtDisconnectStr", "txtDateFormat", "cmdApply", "cmdCancel", "txtModemlogDir", "cmdBrowsedir",
         "txtDecNumber"},
        {"Command1", "txtMonthlyFee", "txtPhoneFreeTime", "cmbCategory", "txtCallRate", "TimeFrom", "TimeTo",
         "chkChangeOption", "cmdSpcDay", "cmdHollyday", "FeeList", "cmdAdd", "cmdEdit", "cmdDel", "cmdApply2",
         "cmdCancel2"},
        {"txtReport", "cmdSave", "cmdPrint", "cmdFont"},
    };
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(tabOrder(window.get(), page(index)), expected[index]) << index;
}

TEST_F(UiFixture, LabelsAreTheBuddiesOfTheirFields) {
    openWindow();
    window->buildPages();
    const std::pair<const char*, const char*> buddies[4][8] = {
        {{"From", "DTFrom"}, {"To", "DTTo"}, {"TOTAL", "lblTotal"}, {"TOTAL HOUR", "lblTotalHour"}},
        {{"ISP  F e e  l i s t", "ISPFee"},
         {"Free time:", "txtFreeTime"},
         {"Connect string", "txtConnectStr"},
         {"Disonnect string", "txtDisconnectStr"},
         {"Date format", "txtDateFormat"},
         {"Modem Log Name:", "txtModemlogDir"},
         {"Number of decimal", "txtDecNumber"}},
        {{"Monthly", "txtMonthlyFee"},
         {"Free time:", "txtPhoneFreeTime"},
         {"Category", "cmbCategory"},
         {"Usage fee", "txtCallRate"},
         {"From:", "TimeFrom"},
         {"To:", "TimeTo"}},
        {},
    };
    for (int index = 0; index < 4; ++index)
        for (const auto& [caption, field] : buddies[index]) {
            if (caption == nullptr)
                continue;
            QStringList buddiesOfCaption;
            for (QLabel* label : page(index)->findChildren<QLabel*>())
                if (label->text() == QLatin1String(caption) && label->buddy())
                    buddiesOfCaption << label->buddy()->objectName();
            EXPECT_TRUE(buddiesOfCaption.contains(QLatin1String(field))) << caption;
        }
}

// Every control a user reaches with Tab has a name and a description.
void expectEveryControlDescribed(QWidget* root) {
    for (QWidget* control : root->findChildren<QWidget*>()) {
        if (!(control->focusPolicy() & Qt::TabFocus) || control->focusProxy())
            continue;
        bool part = false;
        for (QWidget* up = control->parentWidget(); up != nullptr && up != root; up = up->parentWidget())
            part = part || qobject_cast<QAbstractSpinBox*>(up) || qobject_cast<QComboBox*>(up) ||
                   qobject_cast<QAbstractScrollArea*>(up) || qobject_cast<QTabBar*>(up);
        if (part)
            continue;
        QAccessibleInterface* described = face(control);
        ASSERT_NE(described, nullptr);
        // A tab strip is named by its current tab; each tab has its own name and description.
        if (qobject_cast<QTabBar*>(control)) {
            for (int tab = 0; tab < described->childCount(); ++tab) {
                if (described->child(tab)->role() != QAccessible::PageTab)
                    continue;
                EXPECT_FALSE(described->child(tab)->text(QAccessible::Name).isEmpty());
                EXPECT_FALSE(described->child(tab)->text(QAccessible::Description).isEmpty());
            }
            continue;
        }
        const std::string what = root->objectName().toStdString() + "/" +
                                 control->objectName().toStdString() + " " +
                                 described->text(QAccessible::Name).toStdString();
        EXPECT_FALSE(described->text(QAccessible::Name).trimmed().isEmpty()) << what;
        EXPECT_FALSE(described->text(QAccessible::Description).trimmed().isEmpty()) << what;
    }
}

class NoUrls : public qtdesktop::UrlOpener {
public:
    bool openUrl(const QUrl&) override { return true; }
};

TEST_F(UiFixture, EveryControlOfTheWindowAndItsDialogsHasANameAndADescription) {
    openWindow();
    window->buildPages();
    expectEveryControlDescribed(window.get());

    winglue::Reg reg{winglue::RegOptions{.storeFile = dir.filePath(QStringLiteral("registry")).toStdString(),
                                         .peersDir = dir.filePath(QStringLiteral("peers")).toStdString(),
                                         .moreConnectionNames = {},
                                         .searchPath = ""}};
    NoUrls urls;
    dialogs::frmHollyday holidays(settings, locale, clock);
    dialogs::frmSpcDay specialDays(settings, locale.language);
    dialogs::frmAddAccount add(settings, desktop, locale, reg, {});
    dialogs::frmEditAccount edit(settings, desktop, locale, reg, 1, {"Home", "1", "2"});
    dialogs::frmPreConnect dialOption(settings, desktop, locale);
    dialogs::frmAdvPhoneOpt advanced(settings);
    dialogs::frmAbout about(settings, urls);
    for (QWidget* dialog : std::initializer_list<QWidget*>{&holidays, &specialDays, &add, &edit, &dialOption,
                                                           &advanced, &about})
        expectEveryControlDescribed(dialog);
}

} // namespace
} // namespace uitest
