/*
 * Reports a change of one file once the changes have paused. The directory is watched along with
 * the file, so that a file created or renamed into place is noticed too. Both watches lead to
 * look, which compares stamps and starts the settle timer; the timer then emits changed.
 */
#include "qtdesktop/FileWatcher.h"

#include <sys/stat.h>

namespace qtdesktop {

FileWatcher::FileWatcher(std::filesystem::path file, int settleMilliseconds, QObject* parent)
    : QObject(parent), m_file(std::move(file)) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &FileWatcher::changed);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatcher::look);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatcher::look);
    m_watcher.addPath(QString::fromStdString(m_file.parent_path().string()));
    m_seen = stamp();
    if (m_seen.exists)
        m_watcher.addPath(QString::fromStdString(m_file.string()));
}

FileWatcher::Stamp FileWatcher::stamp() const {
    struct stat status {};
    if (::stat(m_file.c_str(), &status) != 0)
        return {};
    return {true, uint64_t(status.st_dev), uint64_t(status.st_ino), int64_t(status.st_size),
            int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

void FileWatcher::look() {
    Stamp now = stamp();
    // A file renamed into place is a new file: the watch of the old one has ended with it.
    QString file = QString::fromStdString(m_file.string());
    if (now.exists && !m_watcher.files().contains(file))
        m_watcher.addPath(file);
    if (now == m_seen)
        return;
    m_seen = now;
    // Starting a running timer begins its interval again: with 200 ms, changes at 0 and 150 give
    // one signal at 350.
    m_settle.start();
}

} // namespace qtdesktop
