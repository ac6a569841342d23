#pragma once

// The code generator for Qt classes cannot read the C++20 standard headers these bring in;
// it needs only the class declarations below.
#ifndef Q_MOC_RUN
#include "engine/LocaleConventions.h"
#include "logformat/Calendar.h"
#include "settings/Settings.h"
#endif

#include <QDialog>
#include <QString>

#include <string>

class QDateEdit;
class QGroupBox;
class QListWidget;
class QPushButton;

namespace dialogs {

// The date picker's display format for holiday dates: "dd", "MM" and "yyyy" joined by the date
// separator, the order in which the list shows them.
QString holidayPattern(const std::string& dateSeparator);

// "Holiday list": every add and delete is written to the settings file at once.
class frmHollyday : public QDialog {
    Q_OBJECT
public:
    // Opens on the settings' holiday list; the date picker starts on the clock's today and dates are
    // written "dd/mm/yyyy" with the locale's date separator. Modal with exec().
    frmHollyday(engine::Settings& settings, const engine::LocaleConventions& locale,
                const logformat::Clock& clock, QWidget* parent = nullptr);

    // Whether anything was written to the settings file.
    bool changed() const { return m_changed; }

    void cmdAdd_Click();
    // Removes the selected entries and renumbers the stored list (the Delete key).
    void deleteSelected();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool Form_KeyDown(int key);

    engine::Settings& m_settings;
    engine::LocaleConventions m_locale;
    QGroupBox* m_frame1;
    QDateEdit* m_valDate;
    QListWidget* m_list;
    QPushButton* m_cmdAdd;
    QPushButton* m_cmdExit;
    bool m_changed = false;
};

} // namespace dialogs
