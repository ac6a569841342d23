/*
 * Builds and runs the phone tariff page: monthly fee, free time and a list of fee entries. Ticking
 * m_chkChangeOption unrolls the panel with the entry inputs; cmdAdd_Click then appends a row,
 * while cmdEdit_Click loads the selected row and swaps the button panels until cmdApply2_Click or
 * cmdCancel2_Click swaps them back. Rows and stored entries run in parallel, so the handlers that
 * add, edit or delete rows also write to the settings. The Fields functions prepare texts and
 * rules apart from the widgets, and restoreFields puts them in place.
 */
#include "ui/PhonePage.h"

#include "Widgets.h"
#include "ui/MainContext.h"
#include "ui/MainDialogs.h"
#include "ui/UiDesktop.h"

#include "engine/NumberFormat.h"
#include "qtdesktop/Controls.h"
#include "winglue/RuntimeError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVariantAnimation>

namespace ui {

namespace keys = settings::keys;

namespace {

// Panel heights in twips. At the 15 twips per pixel used in chkChangeOption_Click these are 67 and
// 194 pixels: the first shows just the monthly fee and free time rows, the second reaches past the
// To row, which ends at 184.
constexpr int kCollapsed = 1005, kExpanded = 2910;
// Positions in twips of two button panels that take turns in the same corner of the frame. The one
// not in use is moved to kParked, far to the left of the frame.
constexpr int kPicAddLeft = 5025, kPicAddTop = 4110, kPicEditLeft = 5865, kPicEditTop = 4080,
              kParked = -20000;

QString hms(const QTimeEdit* time) {
    // Rows, stored entries and the parsing in cmdEdit_Click share this pattern, so a change here
    // must be made there too; text that does not fit it parses to an invalid QTime.
    return time->time().toString(QStringLiteral("HH:mm:ss"));
}

QTimeEdit* makeTime(QWidget* parent, const char* name, QRect geometry) {
    auto* time = new QTimeEdit(parent);
    time->setObjectName(QString::fromLatin1(name));
    time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    time->setToolTip(QStringLiteral("The time for this cost category."));
    time->setGeometry(geometry);
    qtdesktop::typeOverClickedSection(time);
    return time;
}

// A row of the fee list as stored: the list shows the usage fee in the user's form.
settings::FeeEntry entryOf(const QTreeWidgetItem* row, const settings::NumberBox& feeRule) {
    // The column order matches fillFeeList, which applies shown() to the cost where this applies
    // stored(), so an entry can go to the list and back.
    return {ss(row->text(0)), ss(row->text(1)), ss(row->text(2)), feeRule.stored(ss(row->text(3)))};
}

using Fields = PhonePage::Fields;

} // namespace

Fields::Fields(const engine::LocaleConventions& locale) : monthlyFeeRule(engine::amountRule(locale)) {}

// Fills fields from the settings without naming a widget, so the result can be held until
// restoreFields shows it.
void PhonePage::loadFields(MainContext& context, Fields& fields) {
    refreshMonthlyFee(context, fields);
    assignStored(context, fields, &Fields::phoneFreeTime, &Fields::phoneFreeTimeRule, keys::PhoneFreeTime,
                 QString::number(context.settings.integer(keys::PhoneFreeTime)));
}

void PhonePage::refreshMonthlyFee(MainContext& context, Fields& fields) {
    assignStored(context, fields, &Fields::monthlyFee, &Fields::monthlyFeeRule, keys::PhoneMonthly,
                 qs(fields.monthlyFeeRule.shown(context.settings.text(keys::PhoneMonthly))));
}

void PhonePage::restoreFields(const Fields& fields) {
    setPanelHeight(kCollapsed);
    for (const auto& [box, text] : {std::pair{m_txtMonthlyFee, &fields.monthlyFee},
                                    std::pair{m_txtPhoneFreeTime, &fields.phoneFreeTime}}) {
        // Keeps textChanged from running the change handlers, which call storeSettled. The
        // handlers therefore do not touch the rules either, and these are copied below to go with
        // the texts.
        QSignalBlocker blocker(box);
        box->setText(*text);
    }
    m_monthlyFeeRule = fields.monthlyFeeRule;
    m_phoneFreeTimeRule = fields.phoneFreeTimeRule;
    m_timeFrom->setTime(QTime(0, 0));
    m_timeTo->setTime(QTime(0, 0));
}

// Everything starts in the closed state: panel folded and disabled, Add and Edit disabled,
// m_picEdit parked. The change handlers of the input boxes are connected near the end, so building
// the widgets does not run them.
PhonePage::PhonePage(MainContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_monthlyFeeRule(engine::amountRule(context.locale)),
      m_callRateRule(engine::usageFeeRule(context.locale)) {
    auto* frame4 = new QGroupBox(QStringLiteral("Phone fee"), this);
    frame4->setObjectName(QStringLiteral("Frame4"));
    frame4->setGeometry(0, 0, 585, 345);

    auto* decoration = makeLabel(frame4, QStringLiteral("Dialmeter"), {14, 140, 200, 40}, "Label18");
    QFont big(QStringLiteral("MS Sans Serif"), 18, QFont::Bold);
    decoration->setFont(big);
    makeLabel(frame4, QString(), {14, 182, 64, 64}, "Pic");

    QPushButton* advanced = makeButton(frame4, QStringLiteral("Advanced"), "Command1", {7, 20, 100, 26});
    qtdesktop::describe(advanced, QStringLiteral("Advanced"),
                        QStringLiteral("Opens the advanced phone options"));
    connect(advanced, &QPushButton::clicked, this, guarded(m_context.desktop, [this] {
                m_context.dialogs.showAdvancedPhoneOptions(window(), m_context);
            }));

    m_picPhoneFee = new QWidget(frame4);
    m_picPhoneFee->setObjectName(QStringLiteral("PicPhoneFee"));
    // Opaque because the unrolled panel lies over the decoration: at 15 twips per pixel it runs
    // from 53 to 247, while Label18 and Pic stand between 140 and 246. Folded, it ends at 120,
    // above both.
    m_picPhoneFee->setAutoFillBackground(true);
    m_picPhoneFee->setGeometry(tw(105), tw(795), tw(3120), tw(kCollapsed));
    // The monthly fee and free time boxes sit in this panel too, so they stay locked until the
    // option is ticked and the panel has unrolled.
    m_picPhoneFee->setEnabled(false);
    QWidget* panel = m_picPhoneFee;
    QLabel* monthly = makeLabel(panel, QStringLiteral("Monthly"), {4, 6, 70, 22});
    m_txtMonthlyFee = makeEdit(panel, "txtMonthlyFee", {74, 4, 126, 24},
                               QStringLiteral("Monthly cost charged by Phone company."));
    monthly->setBuddy(m_txtMonthlyFee);
    qtdesktop::describe(m_txtMonthlyFee, QStringLiteral("Phone monthly fee"), m_txtMonthlyFee->toolTip());
    QLabel* freeTime = makeLabel(panel, QStringLiteral("Free time:"), {4, 36, 70, 22});
    m_txtPhoneFreeTime = makeEdit(panel, "txtPhoneFreeTime", {74, 34, 60, 24});
    freeTime->setBuddy(m_txtPhoneFreeTime);
    qtdesktop::describe(m_txtPhoneFreeTime, QStringLiteral("Phone free time"),
                        QStringLiteral("Free seconds at the start of every call, 0 to 10080"));
    new UpDown(panel, "UDPhoneFreeTime", m_txtPhoneFreeTime, settings::FreeTimeRange);
    makeLabel(panel, QStringLiteral("sec."), {156, 36, 40, 22});
    QLabel* category = makeLabel(panel, QStringLiteral("Category"), {4, 72, 70, 22});
    m_cmbCategory = new QComboBox(panel);
    m_cmbCategory->setObjectName(QStringLiteral("cmbCategory"));
    m_cmbCategory->setToolTip(QStringLiteral("Cost category."));
    m_cmbCategory->addItems({QStringLiteral("Default"), QStringLiteral("Sunday"), QStringLiteral("Holiday"),
                             QStringLiteral("Special Day")});
    // addItems selects the first entry of an empty box; -1 leaves the category blank, and
    // cmdAdd_Click refuses a blank one.
    m_cmbCategory->setCurrentIndex(-1);
    m_cmbCategory->setGeometry(74, 70, 126, 24);
    category->setBuddy(m_cmbCategory);
    qtdesktop::describe(m_cmbCategory, QStringLiteral("Cost category"),
                        QStringLiteral("The kind of day of the tariff entry: Default, Sunday, Holiday or "
                                       "Special Day"));
    QLabel* usageFee = makeLabel(panel, QStringLiteral("Usage fee"), {4, 102, 70, 22});
    m_txtCallRate = makeEdit(panel, "txtCallRate", {74, 100, 86, 24}, QStringLiteral("in Seconds"));
    usageFee->setBuddy(m_txtCallRate);
    qtdesktop::describe(m_txtCallRate, QStringLiteral("Usage fee per second"),
                        QStringLiteral("What a second of a call costs in this band"));
    makeLabel(panel, QStringLiteral("/sec"), {164, 102, 36, 22});
    QLabel* from = makeLabel(panel, QStringLiteral("From:"), {4, 132, 70, 22});
    m_timeFrom = makeTime(panel, "TimeFrom", {74, 130, 100, 24});
    QLabel* to = makeLabel(panel, QStringLiteral("To:"), {4, 162, 70, 22});
    m_timeTo = makeTime(panel, "TimeTo", {74, 160, 100, 24});
    from->setBuddy(m_timeFrom);
    to->setBuddy(m_timeTo);
    qtdesktop::describe(m_timeFrom, QStringLiteral("Time from"),
                        QStringLiteral("Start of the band of the day"));
    qtdesktop::describe(m_timeTo, QStringLiteral("Time to"), QStringLiteral("End of the band of the day"));

    auto* frame5 = new QGroupBox(frame4);
    frame5->setObjectName(QStringLiteral("Frame5"));
    frame5->setGeometry(7, 262, 208, 48);
    m_chkChangeOption = new QCheckBox(frame5);
    m_chkChangeOption->setObjectName(QStringLiteral("chkChangeOption"));
    m_chkChangeOption->setToolTip(QStringLiteral("Click here to edit Tariff."));
    m_chkChangeOption->setGeometry(8, 14, 22, 24);
    qtdesktop::describe(m_chkChangeOption, QStringLiteral("Edit tariff"), m_chkChangeOption->toolTip());
    QPushButton* spcDay = makeButton(frame5, QStringLiteral("Special day"), "cmdSpcDay", {32, 12, 86, 28});
    QPushButton* holiday = makeButton(frame5, QStringLiteral("Holiday"), "cmdHollyday", {120, 12, 82, 28});
    qtdesktop::describe(spcDay, QStringLiteral("Special day"),
                        QStringLiteral("Opens the list of special days"));
    qtdesktop::describe(holiday, QStringLiteral("Holiday"), QStringLiteral("Opens the list of holidays"));
    connect(spcDay, &QPushButton::clicked, this,
            guarded(m_context.desktop, [this] { m_context.dialogs.showSpecialDays(window(), m_context); }));
    connect(holiday, &QPushButton::clicked, this,
            guarded(m_context.desktop, [this] { m_context.dialogs.showHolidays(window(), m_context); }));

    m_feeList = new QTreeWidget(frame4);
    m_feeList->setObjectName(QStringLiteral("FeeList"));
    m_feeList->setGeometry(224, 20, 352, 250);
    m_feeList->setRootIsDecorated(false);
    // Several rows can be selected for Delete. The current row can also be unselected, for
    // instance after a Ctrl+click, which is why the handlers test isSelected() as well as
    // currentItem().
    m_feeList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_feeList->setFont(QFont(QStringLiteral("Verdana"), 8));
    m_feeList->setHeaderLabels({QStringLiteral("Category"), QStringLiteral("Time from"),
                                QStringLiteral("Time to"), QStringLiteral("Cost")});
    qtdesktop::describe(m_feeList, QStringLiteral("Phone fee list"),
                        QStringLiteral("The phone tariff: category, time from, time to and cost per second"));

    m_picAdd = new QWidget(frame4);
    m_picAdd->setObjectName(QStringLiteral("picAdd"));
    m_picAdd->setGeometry(tw(kPicAddLeft), tw(kPicAddTop), 240, 32);
    m_cmdAdd = makeButton(m_picAdd, QStringLiteral("Add"), "cmdAdd", {0, 2, 76, 28});
    m_cmdEdit = makeButton(m_picAdd, QStringLiteral("Edit"), "cmdEdit", {80, 2, 76, 28});
    QPushButton* del = makeButton(m_picAdd, QStringLiteral("Delete"), "cmdDel", {160, 2, 76, 28});
    qtdesktop::describe(m_cmdAdd, QStringLiteral("Add tariff entry"),
                        QStringLiteral("Adds the category, band and usage fee above to the phone fee list"));
    qtdesktop::describe(m_cmdEdit, QStringLiteral("Edit tariff entry"),
                        QStringLiteral("Puts the selected entry of the phone fee list into the inputs"));
    qtdesktop::describe(del, QStringLiteral("Delete tariff entry"),
                        QStringLiteral("Removes the selected entries of the phone fee list"));
    m_cmdAdd->setEnabled(false);
    m_cmdEdit->setEnabled(false);
    m_picEdit = new QWidget(frame4);
    m_picEdit->setObjectName(QStringLiteral("picEdit"));
    m_picEdit->setGeometry(tw(kParked), tw(kPicEditTop), 184, 34);
    // Parking only moves the panel out of sight; disabling it also keeps the Tab key from reaching
    // its buttons.
    m_picEdit->setEnabled(false);
    QPushButton* apply = makeButton(m_picEdit, QStringLiteral("Apply"), "cmdApply2", {0, 4, 90, 28});
    QPushButton* cancel = makeButton(m_picEdit, QStringLiteral("Cancel"), "cmdCancel2", {94, 4, 90, 28});
    qtdesktop::describe(apply, QStringLiteral("Apply edit"),
                        QStringLiteral("Stores the edited tariff entry"));
    qtdesktop::describe(cancel, QStringLiteral("Cancel edit"),
                        QStringLiteral("Ends the edit without storing"));

    m_unroll = new QVariantAnimation(this);
    connect(m_unroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setPanelHeight(value.toInt()); });
    connect(m_unroll, &QVariantAnimation::finished, this, [this] {
        // Read when the movement ends, so the latest state of the tick decides. The inputs become
        // usable only once the panel has fully opened.
        bool open = m_chkChangeOption->isChecked();
        m_picPhoneFee->setEnabled(open);
        m_cmdAdd->setEnabled(open);
        m_cmdEdit->setEnabled(open);
    });

    winglue::DesktopServices& desktop = m_context.desktop;
    // setChecked does not send clicked, so setting the box in code would not move the panel.
    connect(m_chkChangeOption, &QCheckBox::clicked, this,
            guarded(desktop, this, &PhonePage::chkChangeOption_Click));
    connect(m_cmdAdd, &QPushButton::clicked, this, guarded(desktop, this, &PhonePage::cmdAdd_Click));
    connect(m_cmdEdit, &QPushButton::clicked, this, guarded(desktop, this, &PhonePage::cmdEdit_Click));
    connect(del, &QPushButton::clicked, this, guarded(desktop, this, &PhonePage::cmdDel_Click));
    connect(apply, &QPushButton::clicked, this, guarded(desktop, this, &PhonePage::cmdApply2_Click));
    connect(cancel, &QPushButton::clicked, this, guarded(desktop, this, &PhonePage::cmdCancel2_Click));
    connect(m_feeList, &QTreeWidget::itemDoubleClicked, this, guarded(desktop, [this] {
                // A double-click follows the Edit button: it needs that button enabled, hence the
                // tariff option open, and no edit under way.
                if (!editing() && m_cmdEdit->isEnabled())
                    cmdEdit_Click();
            }));
    connect(m_txtMonthlyFee, &QLineEdit::textChanged, this,
            guarded(desktop, this, &PhonePage::txtMonthlyFee_Change));
    connect(m_txtCallRate, &QLineEdit::textChanged, this,
            guarded(desktop, this, &PhonePage::txtCallRate_Change));
    connect(m_txtPhoneFreeTime, &QLineEdit::textChanged, this,
            guarded(desktop, this, &PhonePage::txtPhoneFreeTime_Change));
    selectAllOnClick(m_txtPhoneFreeTime);
}

void PhonePage::setPanelHeight(int twips) {
    m_picPhoneFee->resize(m_picPhoneFee->width(), tw(twips));
}

bool PhonePage::editing() const {
    // There is no separate flag: the position of m_picEdit is the mode, so code that moves it also
    // starts or ends an edit.
    return m_picEdit->x() == tw(kPicEditLeft);
}

void PhonePage::loadFields() {
    setPanelHeight(kCollapsed);
    m_txtMonthlyFee->setText(qs(m_context.settings.text(keys::PhoneMonthly)));
    m_txtPhoneFreeTime->setText(QString::number(m_context.settings.integer(keys::PhoneFreeTime)));
    m_timeFrom->setTime(QTime(0, 0));
    m_timeTo->setTime(QTime(0, 0));
}

void PhonePage::refreshMonthlyFee() {
    m_txtMonthlyFee->setText(qs(m_context.settings.text(keys::PhoneMonthly)));
}

void PhonePage::fillFeeList() {
    fillFeeList(m_context.settings.feeEntries());
}

void PhonePage::fillFeeList(const std::vector<settings::FeeEntry>& entries) {
    // Clearing first makes this a full rebuild, so the rows stand in the order of the entries, on
    // which the position passed by cmdApply2_Click relies.
    m_feeList->clear();
    for (const settings::FeeEntry& entry : entries)
        new QTreeWidgetItem(
            m_feeList, {qs(entry.name), qs(entry.tf), qs(entry.tt), qs(m_callRateRule.shown(entry.cost))});
}

void PhonePage::chkChangeOption_Click() {
    bool open = m_chkChangeOption->isChecked();
    // Closing locks the inputs before the panel starts to move, whereas opening unlocks them only
    // when m_unroll finishes.
    if (!open) {
        clearEntryInputs();
        m_picPhoneFee->setEnabled(false);
        m_cmdAdd->setEnabled(false);
        m_cmdEdit->setEnabled(false);
    }
    // An animation stopped before its end sends no finished, so the handler does not run for a
    // movement that is being reversed.
    m_unroll->stop();
    // Starts from the present height, so a click in mid-movement turns back without a jump. The
    // factor 15 makes twips of pixels: 67 pixels give 1005.
    int from = m_picPhoneFee->height() * 15, to = open ? kExpanded : kCollapsed;
    m_picPhoneFee->raise();
    if (m_context.unrollMilliseconds <= 0) {
        setPanelHeight(to);
        // Without an animation nothing else would send finished, and the panel and buttons would
        // stay disabled after opening.
        emit m_unroll->finished();
        return;
    }
    m_unroll->setStartValue(from);
    m_unroll->setEndValue(to);
    // Scales the time to the distance left, so the speed stays the same. With 300 ms for the whole
    // way, going from 1905 to 2910 twips takes 300 * 1005 / 1905 = 158 ms.
    m_unroll->setDuration(m_context.unrollMilliseconds * std::abs(to - from) / (kExpanded - kCollapsed));
    m_unroll->start();
}

void PhonePage::clearEntryInputs() {
    m_cmbCategory->setCurrentIndex(-1);
    m_txtCallRate->clear();
    m_timeFrom->setTime(QTime(0, 0));
    m_timeTo->setTime(QTime(0, 0));
}

void PhonePage::cmdAdd_Click() {
    QString category = m_cmbCategory->currentText();
    // A blank category or fee ends the add without a message and leaves the inputs as they are.
    if (!m_chkChangeOption->isChecked() || category.isEmpty() || m_txtCallRate->text().isEmpty())
        return;
    auto* row =
        new QTreeWidgetItem(m_feeList, {category, hms(m_timeFrom), hms(m_timeTo), m_txtCallRate->text()});
    m_context.settings.addFeeEntry(entryOf(row, m_callRateRule));
    clearEntryInputs();
}

void PhonePage::cmdEdit_Click() {
    try {
        QTreeWidgetItem* current = m_feeList->currentItem();
        if (current == nullptr) {
            m_context.desktop.messageBox(infoMessage("Box is empty, nothing to edit."));
            return;
        }
        if (!current->isSelected())
            return;
        // The mode changes only here, after the checks, so a click without a usable row leaves the
        // Add, Edit and Delete buttons in place.
        m_picEdit->move(tw(kPicEditLeft), tw(kPicEditTop));
        m_picEdit->setEnabled(true);
        m_picAdd->move(tw(kParked), tw(kPicAddTop));
        m_cmbCategory->setCurrentText(current->text(0));
        // For a category that is not in the box, setCurrentText leaves a non-editable box
        // unchanged; findText then gives -1 and blanks it, so an earlier choice does not remain.
        m_cmbCategory->setCurrentIndex(m_cmbCategory->findText(current->text(0)));
        m_timeFrom->setTime(QTime::fromString(current->text(1), QStringLiteral("HH:mm:ss")));
        m_timeTo->setTime(QTime::fromString(current->text(2), QStringLiteral("HH:mm:ss")));
        m_txtCallRate->setText(current->text(3));
    } catch (const winglue::RuntimeError& error) {
        m_context.desktop.messageBox(errorNumberMessage(error.number(), error.description()));
    }
}

void PhonePage::cmdApply2_Click() {
    m_picEdit->move(tw(kParked), tw(kPicEditTop));
    m_picEdit->setEnabled(false);
    m_picAdd->move(tw(kPicAddLeft), tw(kPicAddTop));
    QTreeWidgetItem* row = m_feeList->currentItem();
    // Without a selected row the edit ends with nothing stored; the panels are already swapped
    // back, and the inputs are still cleared.
    if (row != nullptr && row->isSelected()) {
        row->setText(0, m_cmbCategory->currentText());
        row->setText(1, hms(m_timeFrom));
        row->setText(2, hms(m_timeTo));
        row->setText(3, m_txtCallRate->text());
        // Tree rows count from 0 and the position passed here from 1, so the first row is entry 1.
        m_context.settings.editFeeEntry(m_feeList->indexOfTopLevelItem(row) + 1,
                                        entryOf(row, m_callRateRule));
    }
    clearEntryInputs();
}

// cmdEdit_Click only copies the row into the inputs, so clearing them and swapping the panels back
// is enough to drop the edit.
void PhonePage::cmdCancel2_Click() {
    m_picEdit->move(tw(kParked), tw(kPicEditTop));
    m_picEdit->setEnabled(false);
    m_picAdd->move(tw(kPicAddLeft), tw(kPicAddTop));
    clearEntryInputs();
}

void PhonePage::cmdDel_Click() {
    if (m_feeList->topLevelItemCount() == 0)
        return;
    try {
        QTreeWidgetItem* current = m_feeList->currentItem();
        if (current == nullptr) {
            m_context.desktop.messageBox(infoMessage("Box is empty, nothing to delete."));
            return;
        }
        if (!current->isSelected())
            return;
        // Goes from the bottom up because removing a row shifts those below it: with rows 1 and 3
        // selected, taking 3 first leaves row 1 in place. takeTopLevelItem hands over the item,
        // hence the delete.
        for (int row = m_feeList->topLevelItemCount() - 1; row >= 0; --row)
            if (m_feeList->topLevelItem(row)->isSelected())
                delete m_feeList->takeTopLevelItem(row);
        std::vector<settings::FeeEntry> kept;
        for (int row = 0; row < m_feeList->topLevelItemCount(); ++row)
            kept.push_back(entryOf(m_feeList->topLevelItem(row), m_callRateRule));
        // Replacing the whole list in one call keeps the stored entries in step with the remaining
        // rows, with no need to track the deleted positions.
        m_context.settings.replaceFeeEntries(kept);
    } catch (const winglue::RuntimeError& error) {
        m_context.desktop.messageBox(errorNumberMessage(error.number(), error.description()));
    }
}

void PhonePage::txtMonthlyFee_Change() {
    storeSettled(m_monthlyFeeRule, m_txtMonthlyFee, keys::PhoneMonthly, m_context.settings,
                 m_context.desktop);
}

// Settles the text without a settings key, unlike the other two change handlers: the rate is
// stored as part of its row, by cmdAdd_Click or cmdApply2_Click.
void PhonePage::txtCallRate_Change() {
    qtdesktop::settle(m_callRateRule, m_txtCallRate, m_context.desktop);
}

void PhonePage::txtPhoneFreeTime_Change() {
    storeSettled(m_phoneFreeTimeRule, m_txtPhoneFreeTime, keys::PhoneFreeTime, m_context.settings,
                 m_context.desktop);
}

} // namespace ui
