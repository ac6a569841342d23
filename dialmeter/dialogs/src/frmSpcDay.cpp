#include "dialogs/frmSpcDay.h"

#include "engine/DayCategory.h"
#include "qtdesktop/Controls.h"
#include "qtdesktop/Help.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace dialogs {

namespace {
constexpr DayListTexts kTexts{"frmSpcDay",
                              "Special days",
                              "DaysList",
                              "Special days list",
                              "The special days; Delete removes the selected days",
                              "Add special day",
                              "Adds the weekday chosen to the list",
                              "Closes the special days list"};

QWidget* dayPicker(QGroupBox* frame) {
    auto* days = new QComboBox(frame);
    days->setObjectName("cmbDays");
    days->setToolTip("Select special day here.");
    qtdesktop::describe(days, "Weekday", "The weekday to add as a special day");
    return days;
}
} // namespace

frmSpcDay::frmSpcDay(settings::Settings& settings, engine::UiLanguage language, QWidget* parent)
    : DayListDialog(kTexts, dayPicker, parent), m_settings(settings),
      m_cmbDays(static_cast<QComboBox*>(picker())) {
    for (int text = 102; text <= 107; ++text)
        m_cmbDays->addItem(QString::fromUtf8(engine::weekdayText(text, language)));
    m_cmbDays->setCurrentIndex(-1); // nothing chosen until the user picks a day
    showEntries(m_settings.specialDays());
    // The weekday box has a caption of its own, which a screen reader names it by (a box that
    // chooses from a list is otherwise named by the choice it shows).
    auto* caption = new QLabel("&Weekday:", m_cmbDays->parentWidget());
    caption->setObjectName("lblDays");
    caption->setBuddy(m_cmbDays);
    if (auto* frame = qobject_cast<QBoxLayout*>(m_cmbDays->parentWidget()->layout()))
        frame->insertWidget(0, caption);
    qtdesktop::giveHelp(this, 19);
}

std::string frmSpcDay::pickedEntry() const {
    return m_cmbDays->currentText().toStdString();
}

void frmSpcDay::storeAdded(const std::string& entry) {
    m_settings.addSpecialDay(entry);
}

void frmSpcDay::storeRemaining(const std::vector<std::string>& entries) {
    m_settings.replaceSpecialDays(entries);
}

} // namespace dialogs
