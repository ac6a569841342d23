#pragma once

#include <QWidget>

namespace dialogs {

// Lets a form see every key before its controls: the form filters the events of each widget
// inside it (its eventFilter decides what it takes).
inline void installKeyPreview(QWidget* form) {
    for (QWidget* child : form->findChildren<QWidget*>())
        child->installEventFilter(form);
}

} // namespace dialogs
