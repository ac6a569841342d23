#include "tray/TrayIcons.h"

#include "winglue/Desktop.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

static void initTrayResources() {
    Q_INIT_RESOURCE(tray);
}

namespace tray {

namespace {

QIcon render(const QString& resource) {
    initTrayResources();
    QSvgRenderer renderer(resource);
    QIcon icon;
    if (!renderer.isValid())
        return icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon trayIcon() {
    return render(QStringLiteral(":/icons/dialwatch.svg"));
}
QIcon trayActiveIcon() {
    return render(QStringLiteral(":/icons/dialwatch-active.svg"));
}

std::unique_ptr<winglue::InstanceLock> startsAlone(const std::filesystem::path& programDir,
                                                   winglue::DesktopServices& desktop) {
    auto lock = std::make_unique<winglue::InstanceLock>(programDir, "dialwatch");
    // A directory the lock cannot live in does not keep the tray from running.
    if (lock->state() != winglue::InstanceLock::State::AnotherRuns)
        return lock;
    desktop.messageBox({"Dialmeter",
                        "Dialmeter's tray monitor is already running for \"" + programDir.string() +
                            "\"; its icon is in the system tray.",
                        winglue::MsgIcon::Information, winglue::MsgButtons::Ok});
    return nullptr;
}

} // namespace tray
