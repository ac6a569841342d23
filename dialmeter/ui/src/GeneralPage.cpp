/*
 * Builds the page of provider fees, modem log and number options, and moves its values between the
 * settings and the boxes. The two number boxes store each change at once, while the connect
 * string, disconnect string and date format wait for Apply, and Cancel reads them back. The same
 * values also exist as a Fields record without widgets, filled by the functions that take a
 * context and put into the boxes by restoreFields. The account list mirrors the stored accounts
 * row by row and is filled again from the settings after an add or edit.
 */
#include "ui/GeneralPage.h"
#include "ui/frmBudget.h"

#include "Widgets.h"
#include "ui/MainContext.h"
#include "ui/MainDialogs.h"
#include "ui/UiDesktop.h"

#include "qtdesktop/Controls.h"
#include "winglue/Numbers.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

#include <set>

namespace ui {

namespace keys = settings::keys;

namespace {

using Fields = GeneralPage::Fields;

// The list shows the whole-number part of a stored amount, as an integer read gives it, even
// beyond the range a search accepts (the search reports that as overflow).
QString wholePart(const std::string& stored) {
    // Spaces around the text are dropped first. "12.75" shows as 12; a text with no leading
    // number, or a number that does not fit, shows as 0.
    const std::optional<winglue::WholeNumber> whole = winglue::leadingWholeNumber(ss(qs(stored).trimmed()));
    return QString::number(whole ? whole->fitting(64).value_or(0) : 0);
}

// What the decimals box stores once its text is settled: the text and the number formats.
void writeDecNumber(settings::Settings& settings, const QString& shown, const settings::NumberBox& rule) {
    // One choice sets three keys, so that the number and the two formats agree. The formats come
    // from the rule's last whole number and not from the text, so the rule must have settled the
    // text before this is called.
    writeChanged(settings, keys::DecNumber, ss(shown));
    writeChanged(settings, keys::FormatNumber, settings::Settings::formatNumberFor(rule.lastWhole()));
    writeChanged(settings, keys::ShortNumber, settings::Settings::shortNumberFor(rule.lastWhole()));
}

// The counterpart of txtDecNumber_Change for a Fields record: the settled text goes back into the
// record instead of a box. A change to one of the two belongs in the other as well.
void decNumberChanged(MainContext& context, Fields& fields) {
    fields.decNumber = qs(qtdesktop::settle(fields.decNumberRule, fields.decNumber, context.desktop).text);
    writeDecNumber(context.settings, fields.decNumber, fields.decNumberRule);
}

} // namespace

void GeneralPage::loadFields(MainContext& context, Fields& fields) {
    refreshFields(context, fields);
    assignStored(context, fields, &Fields::freeTime, &Fields::freeTimeRule, keys::FreeTime,
                 QString::number(context.settings.integer(keys::FreeTime)));
}

void GeneralPage::refreshFields(MainContext& context, Fields& fields) {
    settings::Settings& settings = context.settings;
    assignField(context, fields, &Fields::modemlogDir, qs(settings.text(keys::LogFile)), nullptr);
    assignField(context, fields, &Fields::connectStr, qs(settings.text(keys::ConnectString)), nullptr);
    assignField(context, fields, &Fields::disconnectStr, qs(settings.text(keys::DisconnectString)), nullptr);
    assignField(context, fields, &Fields::dateFormat, qs(settings.text(keys::DateFormat)), nullptr);
    // The four texts above pass no change function. The decimals pass decNumberChanged, since a
    // change of them also has to settle the text and write the two formats.
    assignField(context, fields, &Fields::decNumber, QString::number(settings.integer(keys::DecNumber)),
                decNumberChanged);
}

// Shows a record in the boxes without storing anything: with signals on, setText would run the
// change handlers of the two number boxes, which write settings.
void GeneralPage::restoreFields(const Fields& fields) {
    const std::pair<QLineEdit*, const QString*> boxes[] = {
        {m_txtModemlogDir, &fields.modemlogDir},     {m_txtConnectStr, &fields.connectStr},
        {m_txtDisconnectStr, &fields.disconnectStr}, {m_txtDateFormat, &fields.dateFormat},
        {m_txtDecNumber, &fields.decNumber},         {m_txtFreeTime, &fields.freeTime}};
    for (const auto& [box, text] : boxes) {
        QSignalBlocker blocker(box);
        box->setText(*text);
    }
    // The rules go along with the texts, because the next change in a box is settled against its
    // rule.
    m_decNumberRule = fields.decNumberRule;
    m_freeTimeRule = fields.freeTimeRule;
}

GeneralPage::GeneralPage(MainContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    auto* frame3 = new QGroupBox(QStringLiteral("ISP fee and log options"), this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    frame3->setGeometry(0, 0, 585, 222);
    QLabel* label4 = makeLabel(frame3, QStringLiteral("ISP  F e e  l i s t"), {10, 20, 200, 18}, "Label4");
    m_ispFee = new QTreeWidget(frame3);
    m_ispFee->setObjectName(QStringLiteral("ISPFee"));
    m_ispFee->setGeometry(10, 40, 292, 112);
    m_ispFee->setRootIsDecorated(false);
    m_ispFee->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_ispFee->setHeaderLabels(
        {QStringLiteral("Account"), QStringLiteral("Monthly"), QStringLiteral("Charges (/hour)")});
    m_ispFee->setFont(QFont(QStringLiteral("Verdana"), 8));
    for (int column = 0; column < 3; ++column)
        m_ispFee->setColumnWidth(column, tw(1440));
    label4->setBuddy(m_ispFee);
    qtdesktop::describe(m_ispFee, QStringLiteral("ISP fee list"),
                        QStringLiteral("The provider accounts: name, monthly fee and charge per hour. Delete "
                                       "removes the selected accounts, a double click edits one"));
    // Leads the list's key events through eventFilter, which is where the Delete key is handled.
    m_ispFee->installEventFilter(this);
    // Index 0 is Add and index 1 is Edit. The lambda takes the index by value, since the loop
    // variable is gone by the time of a click.
    for (int index = 0; index < 2; ++index) {
        QPushButton* button = makeButton(frame3, index == 0 ? QStringLiteral("Add") : QStringLiteral("Edit"),
                                         "cmdISPFee", {10 + index * 80, 158, 75, 26});
        button->setProperty("index", index);
        qtdesktop::describe(button,
                            index == 0 ? QStringLiteral("Add account") : QStringLiteral("Edit account"),
                            index == 0 ? QStringLiteral("Adds a provider account to the ISP fee list")
                                       : QStringLiteral("Edits the account selected in the ISP fee list"));
        connect(button, &QPushButton::clicked, this,
                guarded(m_context.desktop, [this, index] { cmdISPFee_Click(index); }));
    }
    connect(m_ispFee, &QTreeWidget::itemDoubleClicked, this,
            guarded(m_context.desktop, [this] { cmdISPFee_Click(1); }));

    QLabel* freeTime = makeLabel(frame3, QStringLiteral("Free time:"), {10, 192, 70, 22});
    m_txtFreeTime = makeEdit(frame3, "txtFreeTime", {80, 190, 56, 24});
    freeTime->setBuddy(m_txtFreeTime);
    qtdesktop::describe(m_txtFreeTime, QStringLiteral("ISP free time"),
                        QStringLiteral("Free minutes a month at the provider, 0 to 10080"));
    // The limits come from FreeTimeRange, while the description above spells out 0 to 10080 by
    // hand, so a new range needs both changed.
    new UpDown(frame3, "UDFreeTime", m_txtFreeTime, settings::FreeTimeRange);
    makeLabel(frame3, QStringLiteral("mnt."), {158, 192, 40, 22});
    QPushButton* preConnect =
        makeButton(frame3, QStringLiteral("Dial Option"), "cmdPreConnect", {202, 189, 100, 26});
    connect(preConnect, &QPushButton::clicked, this,
            guarded(m_context.desktop, this, &GeneralPage::cmdPreConnect_Click));
    qtdesktop::describe(preConnect, QStringLiteral("Dial Option"),
                        QStringLiteral("Opens the dial option: the fees of each dial attempt"));

    QLabel* connectLabel = makeLabel(frame3, QStringLiteral("Connect string"), {318, 20, 250, 18});
    m_txtConnectStr = makeEdit(frame3, "txtConnectStr", {318, 38, 255, 24},
                               QStringLiteral("The connection string from your modem Log File."));
    QLabel* disconnectLabel = makeLabel(frame3, QStringLiteral("Disonnect string"), {318, 66, 250, 18});
    m_txtDisconnectStr = makeEdit(frame3, "txtDisconnectStr", {318, 84, 255, 24},
                                  QStringLiteral("The disconnection string from your modem Log file."));
    QLabel* dateFormatLabel = makeLabel(frame3, QStringLiteral("Date format"), {318, 112, 250, 18});
    m_txtDateFormat = makeEdit(frame3, "txtDateFormat", {318, 130, 140, 24},
                               QStringLiteral("The date format used by your modem."));
    connectLabel->setBuddy(m_txtConnectStr);
    disconnectLabel->setBuddy(m_txtDisconnectStr);
    dateFormatLabel->setBuddy(m_txtDateFormat);
    qtdesktop::describe(m_txtConnectStr, QStringLiteral("Connect string"), m_txtConnectStr->toolTip());
    qtdesktop::describe(m_txtDisconnectStr, QStringLiteral("Disconnect string"),
                        m_txtDisconnectStr->toolTip());
    qtdesktop::describe(m_txtDateFormat, QStringLiteral("Date format"), m_txtDateFormat->toolTip());
    auto* frame6 = new QGroupBox(frame3);
    frame6->setObjectName(QStringLiteral("Frame6"));
    frame6->setGeometry(318, 160, 255, 54);
    QPushButton* apply = makeButton(frame6, QStringLiteral("&Apply"), "cmdApply", {10, 16, 110, 28});
    QPushButton* cancel = makeButton(frame6, QStringLiteral("&Cancel"), "cmdCancel", {134, 16, 110, 28});
    qtdesktop::describe(
        apply, QStringLiteral("Apply"),
        QStringLiteral("Stores the connect string, the disconnect string and the date format"));
    qtdesktop::describe(
        cancel, QStringLiteral("Cancel"),
        QStringLiteral("Puts back the stored connect string, disconnect string and date format"));
    connect(apply, &QPushButton::clicked, this,
            guarded(m_context.desktop, this, &GeneralPage::cmdApply_Click));
    connect(cancel, &QPushButton::clicked, this,
            guarded(m_context.desktop, this, &GeneralPage::cmdCancel_Click));

    auto* general = new QGroupBox(QStringLiteral("General"), this);
    general->setObjectName(QStringLiteral("fraSample1"));
    general->setGeometry(0, 228, 585, 117);
    QLabel* logLabel = makeLabel(general, QStringLiteral("Modem Log Name:"), {10, 22, 200, 18});
    m_txtModemlogDir = makeEdit(
        general, "txtModemlogDir", {10, 42, 465, 24},
        QStringLiteral("The name and location of the Modem Log file, usually /var/log/dialmeter/modem.log"));
    QPushButton* browse = makeButton(general, QStringLiteral("&Browse"), "cmdBrowsedir", {483, 41, 90, 26});
    connect(browse, &QPushButton::clicked, this,
            guarded(m_context.desktop, this, &GeneralPage::cmdBrowsedir_Click));
    QLabel* decLabel = makeLabel(general, QStringLiteral("Number of decimal"), {10, 80, 130, 22});
    m_txtDecNumber =
        makeEdit(general, "txtDecNumber", {140, 78, 50, 24}, QStringLiteral("The number of decimal placed."));
    logLabel->setBuddy(m_txtModemlogDir);
    decLabel->setBuddy(m_txtDecNumber);
    qtdesktop::describe(m_txtModemlogDir, QStringLiteral("Modem log name"),
                        QStringLiteral("The name and location of the modem log file"));
    qtdesktop::describe(browse, QStringLiteral("Browse"), QStringLiteral("Chooses the modem log file"));
    qtdesktop::describe(m_txtDecNumber, QStringLiteral("Number of decimals"),
                        QStringLiteral("The number of decimals of money amounts, 0 to 4"));
    new UpDown(general, "upDecNumber", m_txtDecNumber, settings::DecimalsRange);
    QPushButton* budget = makeButton(general, QStringLiteral("B&udget..."), "cmdBudget", {483, 77, 90, 26});
    budget->setAccessibleDescription(
        QStringLiteral("Opens the month's budget: its amount, the warning level and the hang-up."));
    connect(budget, &QPushButton::clicked, this, &GeneralPage::cmdBudget_Click);

    // textChanged also fires when code sets a text, not just when the user types, so loadFields
    // and refreshFields run these handlers too whenever they change what a number box shows.
    connect(m_txtDecNumber, &QLineEdit::textChanged, this,
            guarded(m_context.desktop, this, &GeneralPage::txtDecNumber_Change));
    connect(m_txtFreeTime, &QLineEdit::textChanged, this,
            guarded(m_context.desktop, this, &GeneralPage::txtFreeTime_Change));
    for (QLineEdit* edit : {m_txtDateFormat, m_txtDecNumber, m_txtFreeTime})
        selectAllOnClick(edit);
}

// What the box shows now, which can differ from the stored format until Apply or Cancel.
QString GeneralPage::dateFormat() const {
    return m_txtDateFormat->text();
}

// The free time is set only here, so refreshFields can be called later without touching what its
// box shows.
void GeneralPage::loadFields() {
    refreshFields();
    m_txtFreeTime->setText(QString::number(m_context.settings.integer(keys::FreeTime)));
}

void GeneralPage::refreshFields() {
    m_txtModemlogDir->setText(qs(m_context.settings.text(keys::LogFile)));
    showLogStrings();
    m_txtDecNumber->setText(QString::number(m_context.settings.integer(keys::DecNumber)));
}

// Shared by refreshFields and Cancel. The constructor connects no change handler to these three
// boxes, so filling them writes nothing.
void GeneralPage::showLogStrings() {
    settings::Settings& settings = m_context.settings;
    m_txtConnectStr->setText(qs(settings.text(keys::ConnectString)));
    m_txtDisconnectStr->setText(qs(settings.text(keys::DisconnectString)));
    m_txtDateFormat->setText(qs(settings.text(keys::DateFormat)));
}

void GeneralPage::fillAccounts() {
    fillAccounts(m_context.settings.ispAccounts());
}

// List row n has to stay account n of the settings: deleteSelectedAccounts matches by row, and
// cmdISPFee_Click passes the row on. Clearing also drops the selection and the current item. Each
// new item adds itself to the list through its parent, which then owns it.
void GeneralPage::fillAccounts(const std::vector<settings::IspAccount>& accounts) {
    m_ispFee->clear();
    for (const settings::IspAccount& account : accounts)
        new QTreeWidgetItem(m_ispFee,
                            {qs(account.acc), wholePart(account.monthly), wholePart(account.charges)});
}

void GeneralPage::cmdApply_Click() {
    settings::Settings& settings = m_context.settings;
    // The texts are passed on as typed, spaces included; unlike the number boxes, they have no
    // rule to settle.
    settings.write(keys::ConnectString, ss(m_txtConnectStr->text()));
    settings.write(keys::DisconnectString, ss(m_txtDisconnectStr->text()));
    settings.write(keys::DateFormat, ss(m_txtDateFormat->text()));
}

void GeneralPage::cmdCancel_Click() {
    showLogStrings();
}

void GeneralPage::cmdBrowsedir_Click() {
    QString before = m_txtModemlogDir->text();
    QString chosen = qs(m_context.desktop.chooseModemLog(window(), "Select modem name:", ss(before)));
    // An empty answer leaves the name that was in the box.
    if (chosen.isEmpty())
        chosen = before;
    m_txtModemlogDir->setText(chosen);
    m_context.settings.write(keys::logFile, ss(chosen));
}

// Runs on each change of the text. The box is read again after settle, as settling may replace
// what was typed, and the rule then holds the number that the formats are made from.
void GeneralPage::txtDecNumber_Change() {
    qtdesktop::settle(m_decNumberRule, m_txtDecNumber, m_context.desktop);
    writeDecNumber(m_context.settings, m_txtDecNumber->text(), m_decNumberRule);
}

void GeneralPage::txtFreeTime_Change() {
    storeSettled(m_freeTimeRule, m_txtFreeTime, keys::FreeTime, m_context.settings, m_context.desktop);
}

bool GeneralPage::eventFilter(QObject* watched, QEvent* event) {
    // Acts when the key is let go. The event still goes on to the base class, so the list handles
    // it as usual.
    if (watched == m_ispFee && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        deleteSelectedAccounts();
    return QWidget::eventFilter(watched, event);
}

// Deleting rewrites the remaining accounts from the stored sections, not from the list, so an
// amount with a fraction keeps its fraction.
void GeneralPage::deleteSelectedAccounts() {
    int count = m_ispFee->topLevelItemCount();
    if (count == 0)
        return;
    std::set<int> selected;
    for (int row = 0; row < count; ++row)
        if (m_ispFee->topLevelItem(row)->isSelected())
            selected.insert(row);
    if (selected.empty())
        return;
    std::vector<settings::IspAccount> stored = m_context.settings.ispAccounts();
    std::vector<settings::IspAccount> kept;
    for (int row = 0; row < count; ++row) {
        if (selected.count(row))
            continue;
        QTreeWidgetItem* item = m_ispFee->topLevelItem(row);
        // The name check catches stored accounts that have changed since the list was filled. For
        // a row that does not match, the shown texts are used, and those hold only whole amounts:
        // a stored 12.75 would be written as 12.
        if (row < int(stored.size()) && qs(stored[std::size_t(row)].acc) == item->text(0))
            kept.push_back(stored[std::size_t(row)]);
        else
            kept.push_back({ss(item->text(0)), ss(item->text(1)), ss(item->text(2))});
    }
    // From the highest row down, because each removal moves the rows below it up: with rows 1 and
    // 3 selected, taking row 1 first would turn the old row 3 into row 2. takeTopLevelItem hands
    // over the item, so it is deleted here.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        delete m_ispFee->takeTopLevelItem(*it);
    // The whole list is replaced, so kept must hold every account that stays, in list order: with
    // four accounts and rows 1 and 3 deleted, it holds the old rows 0 and 2.
    m_context.settings.replaceIspAccounts(kept);
}

void GeneralPage::cmdISPFee_Click(int index) {
    if (index == 0) {
        m_context.dialogs.addAccount(window(), m_context);
        fillAccounts();
        return;
    }
    // Several rows can be selected, so editing takes the current one, and does nothing if there is
    // none.
    QTreeWidgetItem* current = m_ispFee->currentItem();
    if (m_ispFee->topLevelItemCount() == 0 || current == nullptr)
        return;
    // The last value is the row counted from 1: the first account gives 1.
    m_context.dialogs.editAccount(
        window(), m_context,
        {current->text(0), current->text(1), current->text(2), m_ispFee->indexOfTopLevelItem(current) + 1});
    fillAccounts();
}

void GeneralPage::cmdBudget_Click() {
    // open() returns at once, so the dialog cannot live on the stack; it deletes itself when
    // closed. While open, it blocks only the window it belongs to.
    auto* dialog = new frmBudget(m_context, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void GeneralPage::cmdPreConnect_Click() {
    m_context.dialogs.showPreConnect(window(), m_context);
}

} // namespace ui
