#pragma once

// The code generator for Qt classes cannot read the C++20 standard headers these bring in;
// it needs only the class declarations below.
#ifndef Q_MOC_RUN
#include "engine/LocaleConventions.h"
#include "settings/Settings.h"
#endif

#include "dialogs/DayListDialog.h"

class QComboBox;

namespace dialogs {

// "Special days": weekdays with a tariff of their own, written to the settings file at once.
class frmSpcDay : public DayListDialog {
    Q_OBJECT
public:
    // Offers Monday to Saturday in the given user-interface language. Modal with exec().
    frmSpcDay(settings::Settings& settings, engine::UiLanguage language, QWidget* parent = nullptr);

private:
    std::string pickedEntry() const override;
    void storeAdded(const std::string& entry) override;
    void storeRemaining(const std::vector<std::string>& entries) override;

    settings::Settings& m_settings;
    QComboBox* m_cmbDays;
};

} // namespace dialogs
