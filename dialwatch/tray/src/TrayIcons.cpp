#include "tray/TrayIcons.h"

#include "winglue/Desktop.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

bool takeInstanceLock(const std::filesystem::path& programDir) {
    std::string path = (programDir / ".dialwatch.lock").string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // a directory the lock cannot live in does not keep the tray from running
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    return true; // fd stays open for the life of the process
}

bool startsAlone(const std::filesystem::path& programDir, winglue::DesktopServices& desktop) {
    if (takeInstanceLock(programDir))
        return true;
    desktop.messageBox({"Dialmeter",
                        "Dialmeter's tray monitor is already running for \"" + programDir.string() +
                            "\"; its icon is in the system tray.",
                        winglue::MsgIcon::Information, winglue::MsgButtons::Ok});
    return false;
}

} // namespace tray
