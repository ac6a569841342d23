#pragma once

// The code generator for Qt classes cannot read the C++20 standard headers these bring in;
// it needs only the class declarations below.
#ifndef Q_MOC_RUN
#include "engine/LocaleConventions.h"
#include "settings/Settings.h"
#endif

#include <QDialog>

class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;

namespace dialogs {

// "Special days": weekdays with a tariff of their own, written to the settings file at once.
class frmSpcDay : public QDialog {
    Q_OBJECT
public:
    // Offers Monday to Saturday in the given user-interface language. Modal with exec().
    frmSpcDay(engine::Settings& settings, engine::UiLanguage language, QWidget* parent = nullptr);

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
    QGroupBox* m_frame1;
    QComboBox* m_cmbDays;
    QListWidget* m_list;
    QPushButton* m_cmdAdd;
    QPushButton* m_cmdExit;
    bool m_changed = false;
};

} // namespace dialogs
