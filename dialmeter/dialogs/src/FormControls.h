#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QString>

namespace dialogs {

// A dialog's text box, named for its handlers and tests.
inline QLineEdit* namedBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A label that names a control: its access key moves the focus to that control.
inline QLabel* buddyLabel(QWidget* parent, const char* name, const char* text, QWidget* buddy) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

} // namespace dialogs
