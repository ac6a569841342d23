#pragma once

#include <QWidget>

class QLabel;

namespace dialogs {

// The window shown while the program starts and runs its first search.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    // Title, version, maker and platform filled in; the notice line starts empty. Shown with show().
    explicit frmSplash(QWidget* parent = nullptr);

    // Sets the notice line (lblNotifyUser) and paints it at once.
    void setNotice(const QString& text);

private:
    QLabel* m_lblNotifyUser;
};

} // namespace dialogs
