#pragma once

#include <QDialog>
#include <QIcon>

namespace iconbar {

// The control's about box.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(const QIcon& picture, QWidget* parent = nullptr);
};

} // namespace iconbar
