#pragma once

#include "qtdesktop/Controls.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>

namespace dialogs {

// Adds a button to a dialog's row of buttons, which orders them as the desktop does. The
// accepting button is the one Enter presses; the others never take Enter when they get the focus.
// A screen reader names the button by its caption without the access key.
inline QPushButton* addBoxButton(QDialogButtonBox* box, const char* caption, const char* name,
                                 QDialogButtonBox::ButtonRole role, const char* description) {
    QPushButton* button = box->addButton(QString::fromLatin1(caption), role);
    button->setObjectName(name);
    if (role == QDialogButtonBox::AcceptRole)
        button->setDefault(true);
    else
        button->setAutoDefault(false);
    qtdesktop::describe(button, QString::fromLatin1(caption).remove(QLatin1Char('&')), description);
    return button;
}

} // namespace dialogs
