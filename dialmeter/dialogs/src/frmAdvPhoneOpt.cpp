/*
 * Lets the user choose which rule wins when a day is in two lists. Each choice is a pair of radio
 * buttons backed by a pair of flags: showChoice sets the buttons from the stored flags on opening,
 * and OK writes both flags of both pairs. Cancel writes nothing.
 */
#include "dialogs/frmAdvPhoneOpt.h"

#include "ButtonBox.h"
#include "qtdesktop/Help.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace dialogs {

namespace {
constexpr settings::Key<settings::form::Flag> kHoliday[2] = {settings::keys::optHoliday0,
                                                             settings::keys::optHoliday1};
constexpr settings::Key<settings::form::Flag> kSpcDay[2] = {settings::keys::optSpcDay0,
                                                            settings::keys::optSpcDay1};

// Fills the caller's array as well as building the frame, so the buttons exist once this returns.
// They exclude each other because they share the frame as parent.
QGroupBox* optionFrame(QWidget* parent, int index, const char* caption, QRadioButton* (&buttons)[2],
                       const char* name, const char* first, const char* second) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QString("frameAdvPhoneOpt%1").arg(index));
    auto* layout = new QVBoxLayout(frame);
    const char* captions[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        buttons[i] = new QRadioButton(captions[i], frame);
        buttons[i]->setObjectName(QString("%1%2").arg(name).arg(i));
        buttons[i]->setAccessibleDescription(QString::fromLatin1(caption));
        layout->addWidget(buttons[i]);
    }
    // The choice that stays when neither stored flag can be read; showChoice then changes nothing.
    buttons[0]->setChecked(true);
    return frame;
}
} // namespace

frmAdvPhoneOpt::frmAdvPhoneOpt(settings::Settings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName("frmAdvPhoneOpt");
    setWindowTitle("Advanced phone option");
    setModal(true);

    auto* sundayFrame = optionFrame(this, 1, "If holiday is found in the sunday list", m_optHoliday,
                                    "optHoliday", "Use sunday", "Use holiday");
    auto* specialFrame = optionFrame(this, 0, "If special day is found in the holiday list", m_optSpcDay,
                                     "optSpcDay", "Use holiday", "Use special day");
    auto* buttons = new QDialogButtonBox(this);
    addBoxButton(buttons, "&Ok", "cmdAdvPhoneOpt0", QDialogButtonBox::AcceptRole,
                 "Stores the choices and closes");
    addBoxButton(buttons, "&Cancel", "cmdAdvPhoneOpt1", QDialogButtonBox::RejectRole,
                 "Closes without storing");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sundayFrame);
    layout->addWidget(specialFrame);
    layout->addWidget(buttons);

    // Within a frame one button is always chosen. The key ending in 0 is the one the pricing
    // reads, so it decides; the other decides only when that one is missing or not a Boolean.
    showChoice(m_optHoliday, kHoliday);
    showChoice(m_optSpcDay, kSpcDay);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { cmdAdvPhoneOpt_Click(0); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cmdAdvPhoneOpt_Click(1); });
    qtdesktop::giveHelp(this, 14);
}

// The two flags of a pair are opposites, so either one is enough to tell the choice. First flag
// false selects button 1; first flag absent and second true also selects button 1, while second
// false selects button 0. The if tests whether a flag was found, and the dereference gives its
// value. Checking one button clears the other.
void frmAdvPhoneOpt::showChoice(QRadioButton* (&buttons)[2], const FlagKey (&keys)[2]) {
    if (auto first = m_settings.flagIfSet(keys[0]))
        buttons[*first ? 0 : 1]->setChecked(true);
    else if (auto second = m_settings.flagIfSet(keys[1]))
        buttons[*second ? 1 : 0]->setChecked(true);
}

void frmAdvPhoneOpt::cmdAdvPhoneOpt_Click(int index) {
    // Button 1 is Cancel and leaves before the writes.
    if (index != 0) {
        reject();
        return;
    }
    // Writing both flags keeps each pair opposite: "Use holiday" in the sunday frame gives
    // optHoliday0 false and optHoliday1 true.
    for (int i = 0; i < 2; ++i) {
        m_settings.writeFlag(kSpcDay[i], m_optSpcDay[i]->isChecked());
        m_settings.writeFlag(kHoliday[i], m_optHoliday[i]->isChecked());
    }
    accept();
}

} // namespace dialogs
