/*
 * Edits the dial string and the two prices charged for each dial, by the phone company and by the
 * provider. Stored prices pass through a fee rule to be shown in the user's form and through the
 * same rule again to be stored. Saving checks both prices before it writes anything, then keeps
 * them as amounts that showDialOption hands to its caller.
 */
#include "dialogs/frmPreConnect.h"

#include "FormControls.h"

#include "engine/NumberFormat.h"
#include "qtdesktop/Controls.h"
#include "qtdesktop/Help.h"
#include "winglue/RuntimeError.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

#include <utility>

namespace dialogs {

namespace {
QLineEdit* textBox(QWidget* parent, const char* name, int helpContextId) {
    QLineEdit* box = namedBox(parent, name);
    // The help page topic behind this box; the main program's help viewer maps it to a page.
    box->setProperty("helpContextId", helpContextId);
    return box;
}
} // namespace

frmPreConnect::frmPreConnect(settings::Settings& settings, winglue::DesktopServices& desktop,
                             const engine::LocaleConventions& locale, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_desktop(desktop), m_phoneRule(engine::dialFeeRule(locale)),
      m_ispRule(engine::dialFeeRule(locale)) {
    setObjectName("frmPreConnect");
    setWindowTitle("Option");
    setModal(true);

    auto* frame = new QGroupBox("Dial Option", this);
    frame->setObjectName("Frame1");
    m_txtPreConnectStr = textBox(frame, "txtPreConnectStr", 13);
    m_txtPreConnectStr->setMinimumWidth(180);
    m_txtPreConnectFeeP = textBox(frame, "txtPreConnectFeeP", 14);
    m_txtPreConnectFeeI = textBox(frame, "txtPreConnectFeeI", 15);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(buddyLabel(frame, "Label19", "Dial string", m_txtPreConnectStr), 0, 0);
    grid->addWidget(m_txtPreConnectStr, 0, 1);
    grid->addWidget(buddyLabel(frame, "lblPreConnectFee", "Price (Phone)", m_txtPreConnectFeeP), 1, 0);
    grid->addWidget(m_txtPreConnectFeeP, 1, 1);
    grid->addWidget(buddyLabel(frame, "Label1", "Price (ISP)", m_txtPreConnectFeeI), 2, 0);
    grid->addWidget(m_txtPreConnectFeeI, 2, 1);

    m_cmdSave = new QPushButton("Sa&ve", this);
    m_cmdSave->setObjectName("cmdSave");
    m_cmdSave->setDefault(true);
    auto* cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    qtdesktop::describe(m_txtPreConnectStr, "Dial string", "The text of the modem log's dial line");
    qtdesktop::describe(m_txtPreConnectFeeP, "Phone price per dial", "What the phone company charges a dial");
    qtdesktop::describe(m_txtPreConnectFeeI, "ISP price per dial", "What the provider charges a dial");
    qtdesktop::describe(m_cmdSave, "Save", "Stores the dial option and closes");
    qtdesktop::describe(cmdCancel, "Cancel", "Closes without storing");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdSave);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    // The stored prices are shown in the user's form (another stored text as it stands); a stored
    // price counts as the last number typed only when it is one.
    m_txtPreConnectStr->setText(QString::fromStdString(m_settings.text(settings::keys::PreConnect)));
    // Both tuples in the list must have the same type, so the two price keys have to be of one key
    // type. The same holds for the loop in cmdSave_Click.
    for (auto [box, rule, key] :
         {std::tuple{m_txtPreConnectFeeI, &m_ispRule, settings::keys::IspPreConnectFee},
          std::tuple{m_txtPreConnectFeeP, &m_phoneRule, settings::keys::PhonePreConnectFee}}) {
        const std::string stored = m_settings.stored(key);
        box->setText(QString::fromStdString(rule->shown(stored)));
        rule->remember(stored);
    }
    // The boxes are filled before the rules and the handler below are attached, so loading stored
    // values does not pass through them as if the user had typed.
    qtdesktop::followRule(m_txtPreConnectFeeP, m_phoneRule, m_desktop);
    qtdesktop::followRule(m_txtPreConnectFeeI, m_ispRule, m_desktop);
    // Undoes the disabling in eventFilter: as soon as the dial string has text again, it can be
    // saved.
    connect(m_txtPreConnectStr, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            m_cmdSave->setEnabled(true);
    });
    m_txtPreConnectStr->installEventFilter(this);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmPreConnect::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    qtdesktop::giveHelp(this, 13);
}

// The release is watched, not the press, because by then the box has carried out the deletion and
// text() shows what is left.
bool frmPreConnect::eventFilter(QObject* watched, QEvent* event) {
    // Delete released on an empty dial string: there is nothing to save.
    if (watched == m_txtPreConnectStr && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && m_txtPreConnectStr->text().isEmpty()) {
        m_desktop.beep();
        m_cmdSave->setEnabled(false);
    }
    return QDialog::eventFilter(watched, event);
}

void frmPreConnect::cmdSave_Click() {
    // Nothing is stored while a fee would not be read as it stands: the message names it, and the
    // dialog stays open on its box.
    const std::string ispFee = m_ispRule.stored(m_txtPreConnectFeeI->text().toStdString());
    const std::string phoneFee = m_phoneRule.stored(m_txtPreConnectFeeP->text().toStdString());
    for (auto [box, key, fee] :
         {std::tuple{m_txtPreConnectFeeI, settings::keys::IspPreConnectFee, &ispFee},
          std::tuple{m_txtPreConnectFeeP, settings::keys::PhonePreConnectFee, &phoneFee}}) {
        try {
            // Throws when the text does not suit the key. The provider's price is checked first,
            // so if both are wrong the message is about that one and the phone price is reported
            // on a later attempt.
            settings::Settings::check(key, *fee);
        } catch (const winglue::RuntimeError& error) {
            m_desktop.messageBox(
                {"Dialmeter", error.description(), winglue::MsgIcon::Exclamation, winglue::MsgButtons::Ok});
            box->setFocus();
            return;
        }
    }
    // Both prices have passed by now. Checking inside the writes instead could store one price and
    // then refuse the other, leaving a half-saved option.
    m_settings.write(settings::keys::PreConnect, m_txtPreConnectStr->text().toStdString());
    m_settings.write(settings::keys::IspPreConnectFee, ispFee);
    m_settings.write(settings::keys::PhonePreConnectFee, phoneFee);
    // Parsed from the stored text, not from the box, so the caller gets the amounts that match the
    // settings. This has to come before accept, as showDialOption reads them once exec returns.
    m_ispFee = settings::Money::parseLenient(ispFee);
    m_phoneFee = settings::Money::parseLenient(phoneFee);
    accept();
}

} // namespace dialogs
