/*
 * Emits storeChanged once the store file has changed and then stayed quiet for the settle time.
 * Notices from the file and from its directory both lead to look, which compares a fresh stamp
 * with the last one seen. The directory is watched as well, so that a store created or replaced
 * later is noticed.
 */
#include "ui/StoreWatcher.h"

#include <sys/stat.h>

namespace ui {

StoreWatcher::StoreWatcher(std::filesystem::path store, int settleMilliseconds, QObject* parent)
    : QObject(parent), m_store(std::move(store)) {
    setObjectName(QStringLiteral("StoreWatcher"));
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &StoreWatcher::storeChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &StoreWatcher::look);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &StoreWatcher::look);
    m_watcher.addPath(QString::fromStdString(m_store.parent_path().string()));
    m_seen = stamp();
    if (m_seen.exists)
        m_watcher.addPath(QString::fromStdString(m_store.string()));
}

StoreWatcher::Stamp StoreWatcher::stamp() const {
    struct stat status {};
    // A store that cannot be examined gives the empty stamp, so its disappearance counts as a
    // change too.
    if (::stat(m_store.c_str(), &status) != 0)
        return {};
    return {true, uint64_t(status.st_dev), uint64_t(status.st_ino), int64_t(status.st_size),
            int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

void StoreWatcher::look() {
    Stamp now = stamp();
    // A store renamed into place is a new file: the watch of the old one has ended with it.
    QString file = QString::fromStdString(m_store.string());
    if (now.exists && !m_watcher.files().contains(file))
        m_watcher.addPath(file);
    // Notices about other files in the directory end here.
    if (now == m_seen)
        return;
    m_seen = now;
    // Starting a running timer begins its interval again: with 500 ms, changes at 0 and 300 ms
    // give one signal at 800 ms.
    m_settle.start();
}

} // namespace ui
