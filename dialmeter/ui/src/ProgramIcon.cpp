/*
 * Builds the program icon from embedded PNG files, one for each of eight sizes.
 */
#include "ui/ProgramIcon.h"

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initUiResources() {
    Q_INIT_RESOURCE(ui);
}

namespace ui {

QIcon programIcon() {
    initUiResources();
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1/dialmeter.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace ui
