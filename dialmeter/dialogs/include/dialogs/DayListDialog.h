#pragma once

#include <QDialog>

// The code generator for Qt classes cannot read the C++20 standard headers these bring in;
// it needs only the class declarations below.
#ifndef Q_MOC_RUN
#include <functional>
#include <string>
#include <vector>
#endif

class QGroupBox;
class QListWidget;
class QPushButton;

namespace dialogs {

// What tells one day list from another on screen: object names, captions and what a screen
// reader says.
struct DayListTexts {
    const char* formName;
    const char* title;
    const char* listName;
    const char* listCaption;
    const char* listDescription;
    const char* addCaption;
    const char* addDescription;
    const char* exitDescription;
};

// A list of days kept in the settings file: a picker above the list in a frame, Add and Exit
// beside it. Every add and delete is written to the settings file at once. Enter adds the day
// picked and Delete removes the selected entries, whichever control has the focus.
class DayListDialog : public QDialog {
    Q_OBJECT
public:
    // Whether anything was written to the settings file.
    bool changed() const { return m_changed; }

    void cmdAdd_Click();
    // Removes the selected entries and renumbers the stored list (the Delete key).
    void deleteSelected();

protected:
    // `makePicker` builds the control that picks a day inside the frame it is given.
    DayListDialog(const DayListTexts& texts, const std::function<QWidget*(QGroupBox*)>& makePicker,
                  QWidget* parent);

    // Shows the stored entries; called last by each dialog, once all its controls exist.
    void showEntries(const std::vector<std::string>& entries);
    QWidget* picker() const { return m_picker; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The day the picker shows, as the list stores it; empty when none is picked.
    virtual std::string pickedEntry() const = 0;
    virtual void storeAdded(const std::string& entry) = 0;
    virtual void storeRemaining(const std::vector<std::string>& entries) = 0;

    bool Form_KeyDown(int key);

    QGroupBox* m_frame1;
    QWidget* m_picker;
    QListWidget* m_list;
    QPushButton* m_cmdAdd;
    QPushButton* m_cmdExit;
    bool m_changed = false;
};

} // namespace dialogs
