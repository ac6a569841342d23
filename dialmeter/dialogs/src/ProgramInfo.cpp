/*
 * Supplies the program's name, the version set by the build and the name of the running system,
 * with the kernel type standing in for an empty name.
 */
#include "dialogs/ProgramInfo.h"

#include <QSysInfo>

#ifndef DIALMETER_VERSION
#error "DIALMETER_VERSION must be set by the build"
#endif

namespace dialogs {

QString applicationTitle() {
    return QStringLiteral("Dialmeter");
}

QString versionNumber() {
    return QStringLiteral(DIALMETER_VERSION);
}

QString versionText() {
    return QStringLiteral("Version ") + versionNumber();
}

QString platformName() {
    QString name = QSysInfo::prettyProductName();
    return name.isEmpty() ? QSysInfo::kernelType() : name;
}

} // namespace dialogs
