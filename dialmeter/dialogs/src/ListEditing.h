#pragma once

#include <QListWidget>

#include <string>
#include <vector>

namespace dialogs {

inline bool listHolds(const QListWidget* list, const QString& text) {
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text() == text)
            return true;
    return false;
}

// Removes the selected entries when the list's current entry is selected, and answers the
// entries that remain in list order; nothing when there was nothing to delete.
inline bool removeSelected(QListWidget* list, std::vector<std::string>& remaining) {
    if (list->count() == 0 || !list->currentItem() || !list->currentItem()->isSelected())
        return false;
    for (int row = list->count() - 1; row >= 0; --row)
        if (list->item(row)->isSelected())
            delete list->takeItem(row);
    remaining.clear();
    for (int row = 0; row < list->count(); ++row)
        remaining.push_back(list->item(row)->text().toStdString());
    return true;
}

} // namespace dialogs
