/*
 * Runs a dialog over a list of days, while the derived class supplies the picker, the picked entry
 * and the storage. Keys arrive through the event filter on the child widgets or through the form's
 * own keyPressEvent, and both ask Form_KeyDown first. An add or delete changes the list widget,
 * then calls the derived store method, then sets m_changed.
 */
#include "dialogs/DayListDialog.h"

#include "KeyPreview.h"
#include "ListEditing.h"

#include "qtdesktop/Controls.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogs {

// makePicker runs before the derived part of the object is constructed, so it must not rely on
// derived members having their values.
DayListDialog::DayListDialog(const DayListTexts& texts, const std::function<QWidget*(QGroupBox*)>& makePicker,
                             QWidget* parent)
    : QDialog(parent) {
    setObjectName(texts.formName);
    setWindowTitle(texts.title);
    setModal(true);

    m_frame1 = new QGroupBox(this);
    m_frame1->setObjectName("Frame1");
    m_picker = makePicker(m_frame1);
    m_list = new QListWidget(m_frame1);
    m_list->setObjectName(texts.listName);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    qtdesktop::describe(m_list, texts.listCaption, texts.listDescription);
    auto* frameLayout = new QVBoxLayout(m_frame1);
    frameLayout->addWidget(m_picker);
    frameLayout->addWidget(m_list);

    m_cmdAdd = new QPushButton("Add", this);
    m_cmdAdd->setObjectName("cmdAdd");
    m_cmdAdd->setDefault(true);
    m_cmdExit = new QPushButton("Exit", this);
    m_cmdExit->setObjectName("cmdExit");
    qtdesktop::describe(m_cmdAdd, texts.addCaption, texts.addDescription);
    qtdesktop::describe(m_cmdExit, "Exit", texts.exitDescription);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_cmdAdd);
    buttons->addWidget(m_cmdExit);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_frame1, 1);
    layout->addLayout(buttons);
    resize(320, 280);

    connect(m_cmdAdd, &QPushButton::clicked, this, &DayListDialog::cmdAdd_Click);
    // Exit rejects the dialog even after entries were written, so callers must ask changed() and
    // not the result of exec().
    connect(m_cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Appends without clearing, so a second call would show the entries twice. The key filter goes
// only on widgets that exist now; one created later would keep its Enter and Delete keys to
// itself.
void DayListDialog::showEntries(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries)
        m_list->addItem(QString::fromStdString(entry));
    installKeyPreview(this);
}

void DayListDialog::cmdAdd_Click() {
    const std::string entry = pickedEntry();
    const QString text = QString::fromStdString(entry);
    if (text.isEmpty() || listHolds(m_list, text))
        return;
    m_list->addItem(text);
    storeAdded(entry);
    m_changed = true;
}

void DayListDialog::deleteSelected() {
    std::vector<std::string> remaining;
    // Leaving here matters: `remaining` is still empty, and storing it would wipe the saved list.
    // After a real delete an empty vector is valid and means that the last entry went.
    if (!removeSelected(m_list, remaining))
        return;
    storeRemaining(remaining);
    m_changed = true;
}

// Answers true even when nothing was added or deleted, so these keys go no further. Enter on the
// focused Exit button therefore adds a day and does not close the dialog.
bool DayListDialog::Form_KeyDown(int key) {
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

bool DayListDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && Form_KeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void DayListDialog::keyPressEvent(QKeyEvent* event) {
    if (!Form_KeyDown(event->key()))
        QDialog::keyPressEvent(event);
}

} // namespace dialogs
