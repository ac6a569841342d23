/*
 * Draws the tray's icons from SVG resources and checks that no other tray runs for the same
 * program directory. Each icon holds the picture at a fixed list of sizes; the call state selects
 * the picture and, for two states, a coloured corner dot. startsAlone() answers with a lock the
 * caller then owns, or with null.
 */
#include "tray/TrayIcons.h"

#include "winglue/Desktop.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>

// Kept at global scope because Q_INIT_RESOURCE declares a function and does not work inside a
// namespace.
static void initTrayResources() {
    Q_INIT_RESOURCE(tray);
}

namespace tray {

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128};

// The picture at each size, with a dot of `dot` in the lower right corner unless it is invalid.
QIcon render(const QString& resource, const QColor& dot = QColor()) {
    initTrayResources();
    QSvgRenderer renderer(resource);
    QIcon icon;
    // A picture that cannot be loaded gives a null icon rather than a set of blank ones.
    if (!renderer.isValid())
        return icon;
    for (int size : kSizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        if (dot.isValid()) {
            // The dot scales with the picture: at size 32 it is 14.4 wide, starts at 32 - 14.4 -
            // 0.5 = 17.1 and has an outline of 2 pixels.
            const qreal diameter = size * 0.45;
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::white, std::max(1.0, size / 16.0)));
            painter.setBrush(dot);
            painter.drawEllipse(QRectF(size - diameter - 0.5, size - diameter - 0.5, diameter, diameter));
        }
        // Painting must end before the pixmap is handed to the icon, which shares its data.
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

// Dialing is the idle picture with an amber dot, counting down the active picture with a red one,
// so the dot marks the two passing states.
QIcon callStateIcon(CallState state) {
    switch (state) {
    case CallState::Idle:
        return trayIcon();
    case CallState::Dialing:
        return render(QStringLiteral(":/icons/dialwatch.svg"), QColor(0xf5, 0xa6, 0x23));
    case CallState::Connected:
        return trayActiveIcon();
    case CallState::CountingDown:
        return render(QStringLiteral(":/icons/dialwatch-active.svg"), QColor(0xd7, 0x26, 0x1e));
    }
    return trayIcon();
}

QIcon transparentIcon() {
    QIcon icon;
    for (int size : kSizes) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined content, so it is cleared explicitly. The icon is therefore
        // not null, yet shows nothing.
        pixmap.fill(Qt::transparent);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Null is returned only when another tray holds the lock, after the user has been told; callers
// test the pointer to decide whether to go on.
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
