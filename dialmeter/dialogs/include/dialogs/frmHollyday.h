#pragma once

// The code generator for Qt classes cannot read the C++20 standard headers these bring in;
// it needs only the class declarations below.
#ifndef Q_MOC_RUN
#include "engine/LocaleConventions.h"
#include "logformat/Calendar.h"
#include "settings/Settings.h"
#endif

#include "dialogs/DayListDialog.h"

#include <QString>

#include <string>

class QDateEdit;

namespace dialogs {

// The date picker's display format for holiday dates: "dd", "MM" and "yyyy" joined by the date
// separator, the order in which the list shows them.
QString holidayPattern(const std::string& dateSeparator);

// "Holiday list": every add and delete is written to the settings file at once.
class frmHollyday : public DayListDialog {
    Q_OBJECT
public:
    // Opens on the settings' holiday list; the date picker starts on the clock's today and dates are
    // written "dd/mm/yyyy" with the locale's date separator. Modal with exec().
    frmHollyday(settings::Settings& settings, const engine::LocaleConventions& locale,
                const logformat::Clock& clock, QWidget* parent = nullptr);

private:
    std::string pickedEntry() const override;
    void storeAdded(const std::string& entry) override;
    void storeRemaining(const std::vector<std::string>& entries) override;

    settings::Settings& m_settings;
    engine::LocaleConventions m_locale;
    QDateEdit* m_valDate;
};

} // namespace dialogs
