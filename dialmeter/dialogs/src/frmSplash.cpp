/*
 * Builds a frameless splash widget in its constructor: every label is created under one boxed
 * frame and placed in a grid, and Qt's parent chain owns them all. The texts are set once, except
 * the notice line, whose label is kept in a member so that setNotice can change it later.
 */
#include "dialogs/frmSplash.h"

#include "Logo.h"
#include "MakerTexts.h"

#include "dialogs/ProgramInfo.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace dialogs {

namespace {
// The object name is the handle by which findChild can reach the label from outside.
QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}
} // namespace

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("frmSplash");
    setWindowTitle(applicationTitle());

    auto* frame = new QFrame(this);
    frame->setObjectName("Frame1");
    frame->setFrameShape(QFrame::Box);
    auto* imgLogo = label(frame, "imgLogo", QString());
    imgLogo->setPixmap(dialLogo(96));
    auto* product = label(frame, "lblProductName", applicationTitle());
    QFont big = product->font();
    // Scales whatever size the label started with, so 10 points become 22.
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    product->setFont(big);
    auto* platform = label(frame, "lblPlatform", platformName());
    auto* version = label(frame, "lblVersion", versionText());
    auto* company = label(frame, "lblCompany", maker::Company);
    auto* copyright = label(frame, "lblCopyright", maker::Copyright);
    m_lblNotifyUser = label(frame, "lblNotifyUser", QString());

    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(18, 18, 18, 18);
    grid->setHorizontalSpacing(18);
    // The logo spans rows 0 to 2, beside title, platform and version.
    grid->addWidget(imgLogo, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(product, 0, 1);
    grid->addWidget(platform, 1, 1);
    grid->addWidget(version, 2, 1, Qt::AlignTop);
    grid->addWidget(m_lblNotifyUser, 3, 0, 1, 2);
    grid->addWidget(company, 4, 0, 1, 2);
    grid->addWidget(copyright, 5, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    setMinimumWidth(420);
}

void frmSplash::setNotice(const QString& text) {
    m_lblNotifyUser->setText(text);
    // Paints at once; setText alone would wait for the event loop, which a busy caller may not
    // reach soon.
    m_lblNotifyUser->repaint();
}

} // namespace dialogs
