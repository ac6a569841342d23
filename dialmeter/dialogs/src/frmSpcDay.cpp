#include "dialogs/frmSpcDay.h"

#include "KeyPreview.h"
#include "ListEditing.h"

#include "engine/DayCategory.h"
#include "qtdesktop/Controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogs {

frmSpcDay::frmSpcDay(engine::Settings& settings, engine::UiLanguage language, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName("frmSpcDay");
    setWindowTitle("Special days");
    setModal(true);

    m_frame1 = new QGroupBox(this);
    m_frame1->setObjectName("Frame1");
    m_cmbDays = new QComboBox(m_frame1);
    m_cmbDays->setObjectName("cmbDays");
    m_cmbDays->setToolTip("Select special day here.");
    m_list = new QListWidget(m_frame1);
    m_list->setObjectName("DaysList");
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    qtdesktop::describe(m_cmbDays, "Weekday", "The weekday to add as a special day");
    qtdesktop::describe(m_list, "Special days list", "The special days; Delete removes the selected days");
    auto* frameLayout = new QVBoxLayout(m_frame1);
    frameLayout->addWidget(m_cmbDays);
    frameLayout->addWidget(m_list);

    m_cmdAdd = new QPushButton("Add", this);
    m_cmdAdd->setObjectName("cmdAdd");
    m_cmdAdd->setDefault(true);
    m_cmdExit = new QPushButton("Exit", this);
    m_cmdExit->setObjectName("cmdExit");
    qtdesktop::describe(m_cmdAdd, "Add special day", "Adds the weekday chosen to the list");
    qtdesktop::describe(m_cmdExit, "Exit", "Closes the special days list");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_cmdAdd);
    buttons->addWidget(m_cmdExit);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_frame1, 1);
    layout->addLayout(buttons);
    resize(320, 280);

    connect(m_cmdAdd, &QPushButton::clicked, this, &frmSpcDay::cmdAdd_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    for (int text = 102; text <= 107; ++text)
        m_cmbDays->addItem(QString::fromUtf8(engine::weekdayText(text, language)));
    m_cmbDays->setCurrentIndex(-1); // nothing chosen until the user picks a day
    for (const std::string& day : m_settings.specialDays())
        m_list->addItem(QString::fromStdString(day));
    installKeyPreview(this);
}

void frmSpcDay::cmdAdd_Click() {
    const QString text = m_cmbDays->currentText();
    if (text.isEmpty() || listHolds(m_list, text))
        return;
    m_list->addItem(text);
    m_settings.addSpecialDay(text.toStdString());
    m_changed = true;
}

void frmSpcDay::deleteSelected() {
    std::vector<std::string> remaining;
    if (!removeSelected(m_list, remaining))
        return;
    m_settings.replaceSpecialDays(remaining);
    m_changed = true;
}

bool frmSpcDay::Form_KeyDown(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        cmdAdd_Click();
        return true;
    }
    if (key == Qt::Key_Delete) {
        deleteSelected();
        return true;
    }
    return false;
}

bool frmSpcDay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && Form_KeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void frmSpcDay::keyPressEvent(QKeyEvent* event) {
    if (!Form_KeyDown(event->key()))
        QDialog::keyPressEvent(event);
}

} // namespace dialogs
