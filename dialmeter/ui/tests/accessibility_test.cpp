/*
 * Reads the main window and its dialogs through QAccessible, the focus chain and "What's This?"
 * events, and checks names, labels, values, tab order and help topics. Each test opens the window
 * on the fixture first, and the tests that look across pages or dialogs mostly build all pages
 * before they search for widgets. The cost page test gathers its interfaces with walk(), while the
 * broader checks go over the widgets and ask face() for the interface of each. Two tests share the
 * Dialogs struct, which keeps one of each dialog alive for the length of the test.
 */
#include "support/UiFixture.h"

#include "dialogs/frmAbout.h"
#include "dialogs/frmAddAccount.h"
#include "dialogs/frmAdvPhoneOpt.h"
#include "dialogs/frmEditAccount.h"
#include "dialogs/frmHollyday.h"
#include "dialogs/frmPreConnect.h"
#include "dialogs/frmSpcDay.h"
#include "qtdesktop/Help.h"
#include "ui/HelpTopics.h"
#include "ui/frmBudget.h"
#include "winglue/Reg.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTabBar>
#include <QTreeView>

#include <map>

namespace uitest {
namespace {

// Answers every request as opened and opens nothing, so the about dialog can be built here without
// starting a browser.
class NoUrls : public qtdesktop::UrlOpener {
public:
    bool openUrl(const QUrl&) override { return true; }
};

// Qt caches the interface and destroys it along with its object, so callers must not delete it or
// use it after the widget is gone. A null object gives a null interface.
QAccessibleInterface* face(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The texts of the labels that label an interface (labels whose buddy it is, and its frame).
QStringList labelledBy(QAccessibleInterface* control) {
    QStringList labels;
    // Each pair holds the related interface first and the relation second. The argument already
    // limits the pairs to Label relations, so the second half is not looked at.
    for (const auto& [label, relation] : control->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    return labels;
}

// The page's interfaces as a screen reader walks them; a list or a picker is one stop.
void walk(QAccessibleInterface* node, std::map<QString, QAccessibleInterface*>& byName) {
    // The null check stands here once, so the recursive call below can pass on whatever child()
    // gives.
    if (!node)
        return;
    // An interface without an object, or with an unnamed one, is not recorded, but its children
    // are still walked. emplace keeps the first interface met under a name, so with duplicates the
    // outer or earlier one wins.
    if (node->object() && !node->object()->objectName().isEmpty())
        byName.emplace(node->object()->objectName(), node);
    // The role is tested after the node is recorded, so DailyCost, a Tree, is in the map while its
    // rows and headers are not. Without this stop the editors and buttons inside pickers would be
    // entered as controls of the page.
    const QAccessible::Role role = node->role();
    if (role == QAccessible::Tree || role == QAccessible::Table || role == QAccessible::List ||
        role == QAccessible::SpinBox || role == QAccessible::ComboBox)
        return;
    for (int index = 0; index < node->childCount(); ++index)
        walk(node->child(index), byName);
}

// The controls are looked up in the accessibility tree of page 0 and not with findChild, so a
// widget that exists but cannot be reached through the tree fails the test.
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
        // Adds the control's name to every failure of this row, as the checks below do not mention
        // it themselves.
        SCOPED_TRACE(e.control);
        auto found = controls.find(QString::fromLatin1(e.control));
        // Ends the test on a missing control, because the iterator is dereferenced on the next
        // line.
        ASSERT_NE(found, controls.end());
        QAccessibleInterface* control = found->second;
        EXPECT_EQ(control->text(QAccessible::Name), QString::fromLatin1(e.name));
        EXPECT_FALSE(control->text(QAccessible::Description).isEmpty());
        EXPECT_EQ(control->role(), e.role);
        // Tests the first character, so a row with "" skips the label check. The list is searched
        // and not compared whole, because the frame around a control counts as a label too: DTFrom
        // must have "From" among its labels, whatever else is there.
        if (*e.label) {
            EXPECT_TRUE(labelledBy(control).contains(QString::fromLatin1(e.label)))
                << labelledBy(control).join(',').toStdString();
        }
    }
    // A total says its figure as its value, not as its name.
    EXPECT_EQ(controls["lblTotalHour"]->text(QAccessible::Name), QStringLiteral("Total hour"));
    // QString() compares equal to an empty string, so a blank figure fails here just as a null one
    // does.
    EXPECT_NE(find<QLabel>("lblTotalHour")->text(), QString());
}

// A figure keeps its name and is read as its value and through the text interface, the way AT-SPI
// reads a label; it follows the label's text.
TEST_F(UiFixture, EveryTotalIsReadAsItsFigure) {
    openWindow();
    search();
    const std::pair<const char*, const char*> totals[] = {{"lblTelponMonthly", "Phone monthly"},
                                                          {"lblISPMonthly", "ISP monthly"},
                                                          {"lblTelponUsage", "Phone usage"},
                                                          {"lblISPUsage", "ISP usage"},
                                                          {"lblTotal", "Total"},
                                                          {"lblTotalHour", "Total hour"},
                                                          {"lblChartFigures", "Chart figures"}};
    for (const auto& [name, accessibleName] : totals) {
        SCOPED_TRACE(name);
        auto* label = find<QLabel>(name);
        // The text is set by hand after the search, so each label has the same known figure and
        // the checks show that the interface reads the label's present text, not an earlier one.
        label->setText(QStringLiteral("$32.64"));
        QAccessibleInterface* total = face(label);
        EXPECT_EQ(total->text(QAccessible::Name), QLatin1String(accessibleName));
        EXPECT_EQ(total->text(QAccessible::Value), QStringLiteral("$32.64"));
        QAccessibleTextInterface* text = total->textInterface();
        // A label without a text interface would make the next lines dereference null, so the test
        // ends here instead.
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->characterCount(), 6);
        EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("$32.64"));
        // The end offset is exclusive: in "$32.64" the characters at 1 and 2 are "3" and "2", and
        // the dollar sign at 0 is left out.
        EXPECT_EQ(text->text(1, 3), QStringLiteral("32"));
    }
}

// The arrows beside a number box are named with the box, on the pages and in the Budget dialog.
TEST_F(UiFixture, NumberBoxArrowsAreNamedWithTheirBox) {
    openWindow();
    // findChild sees only widgets that exist already, so the pages are built before the arrows are
    // looked up.
    window->buildPages();
    ui::frmBudget budget(*context, window.get());
    const std::pair<const char*, const char*> arrows[] = {{"UDFreeTime", "ISP free time"},
                                                          {"upDecNumber", "Number of decimals"},
                                                          {"UDPhoneFreeTime", "Phone free time"},
                                                          {"UDWarnAt", "Warn at"}};
    for (const auto& [name, field] : arrows) {
        SCOPED_TRACE(name);
        // The window is searched first and the Budget dialog second, so the table need not say
        // where a box lives. A name found in neither stops the test at the assertion.
        QWidget* upDown = window->findChild<QWidget*>(QLatin1String(name));
        if (upDown == nullptr)
            upDown = budget.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(upDown, nullptr);
        // The buttons are looked up below their own box, since every box uses the same object
        // names "up" and "down". For UDWarnAt the names must be "Warn at up" and "Warn at down".
        EXPECT_EQ(face(upDown->findChild<QWidget*>(QStringLiteral("up")))->text(QAccessible::Name),
                  QLatin1String(field) + QStringLiteral(" up"));
        EXPECT_EQ(face(upDown->findChild<QWidget*>(QStringLiteral("down")))->text(QAccessible::Name),
                  QLatin1String(field) + QStringLiteral(" down"));
    }
}

// The page tabs are known by the strip's own name on every page; each tab by its caption, the
// shown one selected, and pressing a tab shows its page.
TEST_F(UiFixture, ThePageTabsAreNamedByTheStripNotByThePageShown) {
    openWindow();
    auto* tabs = find<QTabBar>("tbsOptions");
    const QStringList captions{"Cost", "General option", "Phone option", "Print report", "Chart"};
    // All five tabs are checked again for each page shown, so in every round exactly one tab must
    // report itself selected and the strip's name must stay "Pages".
    for (int shown = 0; shown < 5; ++shown) {
        tabs->setCurrentIndex(shown);
        QAccessibleInterface* strip = face(tabs);
        EXPECT_EQ(strip->role(), QAccessible::PageTabList);
        EXPECT_EQ(strip->text(QAccessible::Name), QStringLiteral("Pages"));
        // The strip may expose its tabs and nothing else as children. A different count ends the
        // test before child() is asked for a tab that is not there.
        ASSERT_EQ(strip->childCount(), 5);
        for (int tab = 0; tab < 5; ++tab) {
            QAccessibleInterface* child = strip->child(tab);
            EXPECT_EQ(child->role(), QAccessible::PageTab);
            EXPECT_EQ(child->text(QAccessible::Name), captions[tab]);
            // The way up from a tab and the way down from the strip must agree, as assistive tools
            // move through the tree in both directions.
            EXPECT_EQ(child->parent(), strip);
            EXPECT_EQ(strip->indexOfChild(child), tab);
            EXPECT_EQ(child->state().selected, tab == shown) << tab;
        }
    }
    // The loop leaves the last page, index 4, showing, so pressing tab 2 has to make a real change
    // for the next check to hold.
    face(tabs)->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tabs->currentIndex(), 2);
}

// The special days' weekday box is labelled by its caption, not only named by the day it shows.
TEST_F(UiFixture, TheWeekdayBoxHasALabel) {
    openWindow();
    dialogs::frmSpcDay specialDays(settings, locale.language);
    auto* days = specialDays.findChild<QComboBox*>(QStringLiteral("cmbDays"));
    ASSERT_NE(days, nullptr);
    // A day is chosen first, so the box has a text of its own that could pass for its name. The
    // caption must still be found among its labels.
    days->setCurrentIndex(1);
    EXPECT_TRUE(labelledBy(face(days)).contains(QStringLiteral("Weekday:")))
        << labelledBy(face(days)).join(',').toStdString();
}

// The focus chain of a page, skipping the parts of compound controls.
QStringList tabOrder(QWidget* window, QWidget* page) {
    QStringList names;
    QWidget* at = window;
    // The focus chain is a ring, so the walk starts at the window and ends when it comes round to
    // it again. A continue inside do-while jumps to the condition, which means skipped widgets are
    // still tested for the end of the ring.
    do {
        at = at->nextInFocusChain();
        // Widgets of other pages, and the page itself, are not below the page and drop out here.
        // So do widgets that take focus by click only, as they lack the TabFocus bit.
        if (!page->isAncestorOf(at) || !(at->focusPolicy() & Qt::TabFocus))
            continue;
        bool part = false;
        // Climbs from the parent up to the page. A line edit inside a spin box or combo box meets
        // that control on the way and counts as a part, while the compound control itself is kept
        // because the climb starts above it.
        for (QWidget* up = at->parentWidget(); up != nullptr && up != page; up = up->parentWidget())
            part = part || qobject_cast<QAbstractSpinBox*>(up) || qobject_cast<QComboBox*>(up) ||
                   qobject_cast<QAbstractScrollArea*>(up);
        if (!part)
            names << at->objectName();
    } while (at != window);
    return names;
}

// The lists hold object names and are compared element by element, so a swapped pair fails as
// surely as a missing control. cmdISPFee stands twice because two neighbouring stops carry that
// same object name.
TEST_F(UiFixture, TabGoesThroughEachPageInTheOrderOfItsLayout) {
    openWindow();
    window->buildPages();
    // The position in this array is the page index, 0 to 3. The chart page, index 4, is not
    // covered here.
    const QStringList expected[4] = {
        {"DTFrom", "DTTo", "cmdGo", "cmdShow", "DailyCost"},
        {"ISPFee", "cmdISPFee", "cmdISPFee", "txtFreeTime", "cmdPreConnect", "txtConnectStr",
         "txtDisconnectStr", "txtDateFormat", "cmdApply", "cmdCancel", "txtModemlogDir", "cmdBrowsedir",
         "txtDecNumber", "cmdBudget"},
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
    // Each row has room for eight pairs, and the places left over are value-initialised, so both
    // their pointers are null. A ninth pair for a page needs a larger array bound.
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
            // Skips the unused places of a row. Page 0 has four real pairs and four null ones, and
            // page 3 has null ones only.
            if (caption == nullptr)
                continue;
            // Gathers the buddies of every label with this caption, as a page may use one caption
            // more than once. One label pointing at the expected field is enough. The text must
            // match character for character, spaces included.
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
        // A widget with a focus proxy hands its focus on to another widget, so it is not a stop of
        // its own.
        if (!(control->focusPolicy() & Qt::TabFocus) || control->focusProxy())
            continue;
        // Works like the climb in tabOrder(), but a widget inside a tab strip counts as a part
        // here as well.
        bool part = false;
        for (QWidget* up = control->parentWidget(); up != nullptr && up != root; up = up->parentWidget())
            part = part || qobject_cast<QAbstractSpinBox*>(up) || qobject_cast<QComboBox*>(up) ||
                   qobject_cast<QAbstractScrollArea*>(up) || qobject_cast<QTabBar*>(up);
        if (part)
            continue;
        QAccessibleInterface* described = face(control);
        // ASSERT macros return from the enclosing function, which must therefore return void. Only
        // this root is given up; the calling test goes on with its next dialog.
        ASSERT_NE(described, nullptr);
        // A tab strip is named by its current tab; each tab has its own name and description.
        if (qobject_cast<QTabBar*>(control)) {
            // Children of the strip that are not tabs are passed over, so only the tabs themselves
            // need texts.
            for (int tab = 0; tab < described->childCount(); ++tab) {
                if (described->child(tab)->role() != QAccessible::PageTab)
                    continue;
                EXPECT_FALSE(described->child(tab)->text(QAccessible::Name).isEmpty());
                EXPECT_FALSE(described->child(tab)->text(QAccessible::Description).isEmpty());
            }
            continue;
        }
        // Identifies the control in a failure message by root, object name and accessible name,
        // since the same object name can occur under several roots.
        const std::string what = root->objectName().toStdString() + "/" +
                                 control->objectName().toStdString() + " " +
                                 described->text(QAccessible::Name).toStdString();
        // Trimmed first, so a text made of spaces counts as missing.
        EXPECT_FALSE(described->text(QAccessible::Name).trimmed().isEmpty()) << what;
        EXPECT_FALSE(described->text(QAccessible::Description).trimmed().isEmpty()) << what;
    }
}

// Every dialog of the window, with the help topic F1 opens in it.
struct Dialogs {
    // The registry file and the peers directory both lie below dir, the test's temporary
    // directory. The add and edit dialogs work on the same reg, and the edit dialog is given
    // account 1, "Home".
    Dialogs(settings::Settings& settings, ScriptedDesktop& desktop, const engine::LocaleConventions& locale,
            const logformat::Clock& clock, ui::MainContext& context, const QTemporaryDir& dir)
        : reg{winglue::RegOptions{.storeFile = dir.filePath(QStringLiteral("registry")).toStdString(),
                                  .peersDir = dir.filePath(QStringLiteral("peers")).toStdString(),
                                  .moreConnectionNames = {},
                                  .searchPath = ""}},
          holidays(settings, locale, clock), specialDays(settings, locale.language),
          add(settings, desktop, locale, reg, {}),
          edit(settings, desktop, locale, reg, 1, {"Home", "1", "2"}), dialOption(settings, desktop, locale),
          advanced(settings), about(settings, urls), budget(context, nullptr) {}
    // The pointers lead to the members of this object, so the list is good only while the object
    // lives. The add and edit dialogs share topic 23.
    std::vector<std::pair<QWidget*, int>> withTopics() {
        return {{&holidays, 7},    {&specialDays, 19}, {&add, 23},   {&edit, 23},
                {&dialOption, 13}, {&advanced, 14},    {&about, 15}, {&budget, 24}};
    }
    // Members are built in the order of declaration and destroyed in reverse, so reg and urls must
    // stay above the dialogs that receive them. Moved below, they would be handed over before they
    // were constructed.
    winglue::Reg reg;
    NoUrls urls;
    dialogs::frmHollyday holidays;
    dialogs::frmSpcDay specialDays;
    dialogs::frmAddAccount add;
    dialogs::frmEditAccount edit;
    dialogs::frmPreConnect dialOption;
    dialogs::frmAdvPhoneOpt advanced;
    dialogs::frmAbout about;
    ui::frmBudget budget;
};

TEST_F(UiFixture, EveryControlOfTheWindowAndItsDialogsHasANameAndADescription) {
    openWindow();
    window->buildPages();
    expectEveryControlDescribed(window.get());
    // Kept in a local variable for the whole loop, because withTopics() returns plain pointers
    // into it.
    Dialogs all(settings, desktop, locale, clock, *context, dir);
    for (const auto& [dialog, topic] : all.withTopics())
        expectEveryControlDescribed(dialog);
}

// Every control that takes input or shows a figure, on every page and in every dialog, answers
// "What's This?" and has a help topic (its own or its page's or dialog's) with a place on the help
// pages; a dialog's own topic is the one given.
TEST_F(UiFixture, EveryControlOfTheWindowAndItsDialogsAnswersWhatsThis) {
    openWindow();
    window->buildPages();
    Dialogs all(settings, desktop, locale, clock, *context, dir);
    std::vector<std::pair<QWidget*, int>> roots = all.withTopics();
    // The window is walked like a dialog, as one more root. Its topic is 15, the same as that of
    // the about dialog.
    roots.emplace_back(window.get(), 15);
    int walked = 0;
    for (const auto& [root, topic] : roots) {
        EXPECT_EQ(qtdesktop::helpTopicOf(root), topic) << root->objectName().toStdString();
        for (QWidget* control : root->findChildren<QWidget*>()) {
            // Wider than the Tab checks above: any focus policy but NoFocus counts, and buttons
            // count even when they take no focus at all.
            const bool input =
                control->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(control);
            // A control that shows a figure takes no input, so it is recognised by its figureText
            // property. Whatever has neither is left out.
            if (!input && !control->property("figureText").isValid())
                continue;
            bool part = false;
            for (QWidget* up = control->parentWidget(); up != nullptr && up != root; up = up->parentWidget())
                part = part || qobject_cast<QAbstractSpinBox*>(up) || qobject_cast<QComboBox*>(up) ||
                       qobject_cast<QAbstractScrollArea*>(up);
            // Qt's own parts (the menu bar's overflow button) stand outside the window's design.
            if (part || control->objectName().startsWith(QStringLiteral("qt_")))
                continue;
            // Counted after all the skips, so the total at the end stands for controls that were
            // really asked.
            ++walked;
            const std::string what =
                root->objectName().toStdString() + "/" + control->objectName().toStdString();
            // What the "What's This?" mode asks before it lets a control be clicked (a tab strip
            // answers for the tab at the point).
            const QPoint at = qobject_cast<QTabBar*>(control)
                                  ? static_cast<QTabBar*>(control)->tabRect(1).center()
                                  : control->rect().center();
            // The event carries the point in the control's own coordinates and in screen
            // coordinates, and both must mean the same spot. For a tab strip that is the middle of
            // its second tab.
            QHelpEvent query(QEvent::QueryWhatsThis, at, control->mapToGlobal(at));
            // sendEvent delivers before it returns and does not take ownership, so the event can
            // live on the stack and its accepted flag can be read straight away.
            QCoreApplication::sendEvent(control, &query);
            EXPECT_TRUE(query.isAccepted()) << what;
            EXPECT_FALSE(control->whatsThis().trimmed().isEmpty()) << what;
            const int controlTopic = qtdesktop::helpTopicOf(control);
            EXPECT_FALSE(ui::helpTopicText(controlTopic).isEmpty()) << what << " topic " << controlTopic;
        }
    }
    // A floor against an empty pass: if the filters above dropped nearly everything, the loop
    // would find no failure. At least 91 controls must have been asked.
    EXPECT_GT(walked, 90);
}

} // namespace
} // namespace uitest
