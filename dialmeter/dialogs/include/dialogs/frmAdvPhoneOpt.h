#pragma once

// The code generator for Qt classes cannot read the C++20 standard headers these bring in;
// it needs only the class declarations below.
#ifndef Q_MOC_RUN
#include "settings/Settings.h"
#endif

#include <QDialog>

class QRadioButton;

namespace dialogs {

// "Advanced phone option": how a Sunday that is a holiday, and a holiday that is a special day,
// are priced. Each option button is stored as [General] <name><index> = True or False; the
// buttons carry those names as their object names (optHoliday0, optHoliday1, optSpcDay0, optSpcDay1).
class frmAdvPhoneOpt : public QDialog {
    Q_OBJECT
public:
    // Shows the stored choices (missing or unreadable keys keep the defaults "Use sunday" and
    // "Use holiday"). Modal with exec().
    explicit frmAdvPhoneOpt(settings::Settings& settings, QWidget* parent = nullptr);

    // Writes the four keys and closes (the "&Ok" button).
    void cmdAdvPhoneOpt_Click(int index);

private:
    using FlagKey = settings::Key<settings::form::Flag>;
    void showChoice(QRadioButton* (&buttons)[2], const FlagKey (&keys)[2]);

    settings::Settings& m_settings;
    QRadioButton* m_optHoliday[2];
    QRadioButton* m_optSpcDay[2];
};

} // namespace dialogs
