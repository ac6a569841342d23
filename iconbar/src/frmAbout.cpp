#include "frmAbout.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace iconbar {

namespace {
const QString ApplicationTitle = QStringLiteral("Iconbar");
}

frmAbout::frmAbout(const QIcon& picture, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + ApplicationTitle);
    auto* picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    if (!picture.isNull())
        picIcon->setPixmap(picture.pixmap(32, 32));
    auto* lblTitle = new QLabel(ApplicationTitle, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    auto* lblVersion = new QLabel(QStringLiteral("Version ") + QStringLiteral(DIALMETER_VERSION), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    auto* lblBy = new QLabel(QStringLiteral("The notification-area icon of Dialmeter for Linux"), this);
    lblBy->setObjectName(QStringLiteral("lblBy"));
    auto* lblContact = new QLabel(QStringLiteral("Part of the Dialmeter project"), this);
    lblContact->setObjectName(QStringLiteral("lblContact"));
    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(picIcon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(lblTitle, 0, 1);
    layout->addWidget(lblVersion, 1, 1);
    layout->addWidget(lblBy, 2, 1);
    layout->addWidget(lblContact, 3, 1);
    layout->addWidget(cmdOK, 4, 1, Qt::AlignRight);
}

} // namespace iconbar
