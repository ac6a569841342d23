/*
 * Lets the user edit how often the tray checks the log and the connection, how long calls are kept
 * and when a call is hung up. The constructor connects the handlers before Form_Load fills the
 * boxes, so loading runs the same handlers as typing, and m_loading keeps that from counting as an
 * edit. Accepted edits of the number boxes set m_dirty; Ok then checks the four texts before it
 * writes the first of them. The check box goes its own way and is stored at the click. Closing
 * runs through done, which tells the monitor.
 */
#include "tray/frmTimer.h"

#include "qtdesktop/Accessible.h"
#include "qtdesktop/Controls.h"
#include "qtdesktop/Help.h"
#include "tray/TrayMonitor.h"
#include "winglue/Numbers.h"
#include "winglue/RuntimeError.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <utility>

namespace tray {

using namespace settings::keys;

// Up and down buttons bound to a text box: each press moves the box's number by one within the
// range.
class UpDown : public QWidget {
public:
    // Keeps a plain pointer to the box without owning it, so the box has to live as long as the
    // arrows are used. In this dialog both are children of the same frame.
    UpDown(const QString& name, QLineEdit* buddy, settings::BoxRange range, QWidget* parent)
        : QWidget(parent), m_buddy(buddy), m_min(range.minimum), m_max(range.maximum) {
        setObjectName(name);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        QToolButton* arrows[2];
        for (int step : {1, -1}) {
            auto* button = new QToolButton(this);
            button->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
            button->setFixedSize(16, 11);
            button->setAutoRepeat(true);
            // With auto-repeat on, a held arrow emits clicked again and again, and each time is
            // one more step.
            connect(button, &QToolButton::clicked, this, [this, step] { move(step); });
            layout->addWidget(button);
            arrows[step > 0 ? 0 : 1] = button;
        }
        // The arrows are named with their box, which is described before them.
        qtdesktop::describeArrows(arrows[0], arrows[1], buddy->accessibleName());
    }
    // Starts from the text in the box and keeps no number of its own, so typing and stepping can
    // be mixed. A text without a number counts as 0. The step is added before the clamp: with a
    // maximum of 60, a text of 75 becomes 74 on a step down and lands on 60, as it does on a step
    // up. A changed text raises textChanged, so the dialog's handler sees a step just as it sees
    // typing.
    void move(int step) {
        long long value =
            std::llround(winglue::leadingNumber(m_buddy->text().toStdString()).value_or(0)) + step;
        value = std::max<long long>(m_min, std::min<long long>(m_max, value));
        m_buddy->setText(QString::number(value));
    }

private:
    QLineEdit* m_buddy;
    int m_min, m_max;
};

namespace {

QLabel* label(const char* name, const char* text, QWidget* parent) {
    auto* widget = new QLabel(QString::fromLatin1(text), parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit* textBox(const char* name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedWidth(40);
    return box;
}
} // namespace

frmTimer::frmTimer(TrayMonitor& monitor, QWidget* parent) : QDialog(parent), m_monitor(monitor) {
    setObjectName(QStringLiteral("frmTimer"));
    setWindowTitle(QStringLiteral("Option"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);

    auto* Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    m_txtTimer = textBox("txtTimer", Frame1);
    m_txtKeepLastMonths = textBox("txtKeepLastMonths", Frame1);
    m_txtLastConnect = textBox("txtLastConnect", Frame1);
    m_txtConnTimer = textBox("txtConnTimer", Frame1);
    qtdesktop::describe(m_txtTimer, QStringLiteral("Check modem log every"),
                        QStringLiteral("Seconds between two checks of the modem log"));
    qtdesktop::describe(m_txtKeepLastMonths, QStringLiteral("Keep the last months"),
                        QStringLiteral("How many months of calls the store keeps"));
    qtdesktop::describe(m_txtLastConnect, QStringLiteral("Check connection every"),
                        QStringLiteral("Minutes between two looks at the connection"));
    qtdesktop::describe(m_txtConnTimer, QStringLiteral("Auto disconnect after"),
                        QStringLiteral("Minutes after which a call is hung up, when Auto disconnect is on"));
    m_UpDownTimer = new UpDown(QStringLiteral("UpDownTimer"), m_txtTimer, settings::CheckEveryRange, Frame1);
    m_udLastConnect =
        new UpDown(QStringLiteral("udLastConnect"), m_txtLastConnect, settings::LastConnectRange, Frame1);
    m_chkConnTimer = new QCheckBox(QStringLiteral("Auto disconnect in"), Frame1);
    m_chkConnTimer->setObjectName(QStringLiteral("chkConnTimer"));
    m_Label7 = label("Label7", "minutes.", Frame1);
    // Matches the check box, which starts unticked. Loading a setting other than 1 raises no
    // toggled signal, so nothing else would disable these two.
    m_txtConnTimer->setEnabled(false);
    m_Label7->setEnabled(false);
    m_Command1 = new QPushButton(QStringLiteral("&Ok"), this);
    m_Command1->setObjectName(QStringLiteral("Command1"));
    m_Command1->setDefault(true);

    auto row = [](std::initializer_list<QWidget*> widgets) {
        auto* layout = new QHBoxLayout;
        for (QWidget* widget : widgets)
            layout->addWidget(widget);
        layout->addStretch();
        return layout;
    };
    auto* line = [&](const char* name) {
        auto* rule = new QFrame(Frame1);
        rule->setObjectName(QString::fromLatin1(name));
        rule->setFrameShape(QFrame::VLine);
        rule->setFrameShadow(QFrame::Sunken);
        return rule;
    }("Line1");
    // Columns 0 and 2 hold the options and column 1 only the upright rule, which spans the four
    // option rows; the level rule below them spans all three columns.
    auto* grid = new QGridLayout(Frame1);
    // Each caption labels its box for a screen reader.
    auto caption = [&](const char* name, const char* text, QLineEdit* box) {
        QLabel* widget = label(name, text, Frame1);
        widget->setBuddy(box);
        return widget;
    };
    grid->addWidget(caption("Label1", "Check modem log every", m_txtTimer), 0, 0);
    grid->addLayout(row({m_txtTimer, m_UpDownTimer, label("Label2", "scnd", Frame1)}), 1, 0);
    grid->addWidget(caption("Label3", "Keep the last", m_txtKeepLastMonths), 2, 0);
    grid->addLayout(row({m_txtKeepLastMonths, label("Label4", "months", Frame1)}), 3, 0);
    grid->addWidget(line, 0, 1, 4, 1);
    grid->addWidget(caption("Label5", "Check connection", m_txtLastConnect), 0, 2);
    grid->addLayout(row({m_udLastConnect, m_txtLastConnect, label("Label6", "mnt.", Frame1)}), 1, 2);
    grid->addWidget(m_chkConnTimer, 2, 2);
    grid->addLayout(row({m_txtConnTimer, m_Label7}), 3, 2);
    auto* Line2 = new QFrame(Frame1);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setFrameShape(QFrame::HLine);
    Line2->setFrameShadow(QFrame::Sunken);
    grid->addWidget(Line2, 4, 0, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Command1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each handler under the tray's guard: a failure is shown once and the dialog stays usable.
    auto guarded = [this](void (frmTimer::*handler)()) {
        // The handler is copied into both lambdas, since they run long after the constructor's
        // locals are gone.
        return [this, handler] {
            m_monitor.guarded("Dialmeter - frmTimer", [this, handler] { (this->*handler)(); });
        };
    };
    connect(m_txtTimer, &QLineEdit::textChanged, this, guarded(&frmTimer::txtTimer_Change));
    connect(m_txtKeepLastMonths, &QLineEdit::textChanged, this, guarded(&frmTimer::txtKeepLastMonths_Change));
    connect(m_txtConnTimer, &QLineEdit::textChanged, this, guarded(&frmTimer::txtConnTimer_Change));
    connect(m_txtLastConnect, &QLineEdit::textChanged, this, guarded(&frmTimer::txtLastConnect_Change));
    connect(m_chkConnTimer, &QCheckBox::toggled, this, guarded(&frmTimer::chkConnTimer_Click));
    connect(m_Command1, &QPushButton::clicked, this, guarded(&frmTimer::Command1_Click));

    // Has to come after the connections: when the load ticks the check box, it is
    // chkConnTimer_Click that enables the minutes box.
    Form_Load();
    qtdesktop::giveHelp(this, 25);
}

// While m_loading is set, the handlers raised by filling the boxes leave m_dirty alone. With an
// internetMajorVersion below 5 the connection options are disabled and their three settings
// removed, so there merely opening the dialog changes what is stored.
void frmTimer::Form_Load() {
    m_loading = true;
    m_dirty = false;
    settings::Settings& settings = m_monitor.settings();
    m_txtTimer->setText(QString::fromStdString(settings.text(Timer)));
    m_txtKeepLastMonths->setText(QString::fromStdString(settings.text(KeepLast)));
    if (m_monitor.snapshot().internetMajorVersion >= 5) {
        // A stored 1 ticks the box, which runs chkConnTimer_Click and writes the same 1 back. Any
        // other number leaves it unticked.
        m_chkConnTimer->setChecked(settings.integer(LimitConnection) == 1);
        const QString connTimer = QString::number(settings.integer(DisconnectAfter));
        // The rule is given the stored number before the box is, because setText runs
        // txtConnTimer_Change at once and that applies the rule.
        m_connTimerRule.remember(connTimer.toStdString());
        m_txtConnTimer->setText(connTimer);
        m_txtLastConnect->setText(QString::number(settings.integer(CheckConnection)));
    } else {
        m_chkConnTimer->setEnabled(false);
        m_txtConnTimer->setEnabled(false);
        m_txtLastConnect->setEnabled(false);
        m_udLastConnect->setEnabled(false);
        settings.remove(LimitConnection);
        settings.remove(DisconnectAfter);
        settings.remove(CheckConnection);
    }
    m_loading = false;
}

// Shared by the three boxes that have a rule. settle stands first in the condition, so the rule is
// applied during the load too; only the marking as edited depends on m_loading. A refused change
// does not set m_dirty, but it does not clear an earlier edit's mark either.
void frmTimer::boxChanged(QLineEdit* box, settings::NumberBox& rule) {
    if (!qtdesktop::settle(rule, box, m_monitor.desktop()).refused && !m_loading)
        m_dirty = true;
}

void frmTimer::txtTimer_Change() {
    boxChanged(m_txtTimer, m_timerRule);
}

void frmTimer::txtKeepLastMonths_Change() {
    boxChanged(m_txtKeepLastMonths, m_keepLastRule);
}

void frmTimer::txtConnTimer_Change() {
    boxChanged(m_txtConnTimer, m_connTimerRule);
}

// No rule is settled for this box, so the handler never changes its text; it only decides whether
// the edit counts.
void frmTimer::txtLastConnect_Change() {
    // A text that is no number stays in the box and is stored as it stands.
    if (settings::storedNumber(m_txtLastConnect->text().toStdString()) && !m_loading)
        m_dirty = true;
}

// The option is written at once and without setting m_dirty, so it stays stored even when the
// dialog is closed without Ok.
void frmTimer::chkConnTimer_Click() {
    bool on = m_chkConnTimer->isChecked();
    m_txtConnTimer->setEnabled(on);
    m_Label7->setEnabled(on);
    m_monitor.settings().write(LimitConnection, std::int64_t(on ? 1 : 0));
}

void frmTimer::Command1_Click() {
    if (m_dirty) {
        // Nothing is written while one of the values would not be read as it stands: the box that
        // holds it is named and takes the focus, and the dialog stays open.
        const std::pair<QLineEdit*, std::function<void(std::string_view)>> checks[] = {
            {m_txtKeepLastMonths, [](std::string_view text) { settings::Settings::check(KeepLast, text); }},
            {m_txtTimer, [](std::string_view text) { settings::Settings::check(Timer, text); }},
            {m_txtLastConnect,
             [](std::string_view text) { settings::Settings::check(CheckConnection, text); }},
            {m_txtConnTimer, [](std::string_view text) { settings::Settings::check(DisconnectAfter, text); }},
        };
        // The first text that fails ends the click, in the order of the list: with both months and
        // seconds wrong, the months are named first. m_dirty stays set, so the next Ok checks all
        // four again. Only a RuntimeError is handled here; other exceptions go on to the monitor's
        // guard.
        for (const auto& [box, check] : checks) {
            try {
                check(box->text().toStdString());
            } catch (const winglue::RuntimeError& error) {
                m_monitor.desktop().messageBox(
                    {"Option", error.description(), winglue::MsgIcon::Exclamation, winglue::MsgButtons::Ok});
                box->setFocus();
                return;
            }
        }
        settings::Settings& settings = m_monitor.settings();
        settings.write(KeepLast, m_txtKeepLastMonths->text().toStdString());
        // The monitor's snapshot is kept in step with the store: keepLast is read back from the
        // settings after the write, while the timer below is taken from the box as a rounded
        // number.
        m_monitor.snapshot().keepLast = settings.text(KeepLast);
        settings.write(Timer, m_txtTimer->text().toStdString());
        settings.write(CheckConnection, m_txtLastConnect->text().toStdString());
        settings.write(DisconnectAfter, m_txtConnTimer->text().toStdString());
        m_monitor.snapshot().timer = winglue::leadingNumberRounded(m_txtTimer->text().toStdString());
        // Cleared only after the last write. If one of them throws, the edits still count as
        // unsaved and another Ok writes them again.
        m_dirty = false;
    }
    // Runs even when no box was edited, since a click on the check box changes the settings
    // without setting m_dirty.
    m_monitor.LoadSettings();
    accept();
}

// QDialog's accept and reject both end here, so the monitor hears of the closing after Ok and
// after a dismissal alike.
void frmTimer::done(int result) {
    m_monitor.optionsClosed();
    QDialog::done(result);
}

} // namespace tray
