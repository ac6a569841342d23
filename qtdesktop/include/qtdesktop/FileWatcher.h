#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <filesystem>

namespace qtdesktop {

// Tells when a file (the session store, the settings file) has changed, once the changes have
// settled. A writer may write a new file and rename it over the old one, so the folder is watched
// as well as the file; a change in the folder counts only when the file itself is another file or
// has another size or time (the other files beside it change as well).
class FileWatcher : public QObject {
    Q_OBJECT
public:
    // `settleMilliseconds`: how long the file must stay unchanged before changed.
    FileWatcher(std::filesystem::path file, int settleMilliseconds, QObject* parent = nullptr);

    // Looks at the file now, as a change in the file or its folder does.
    void look();
    // A change was seen and storeChanged is still to come.
    bool settling() const { return m_settle.isActive(); }

signals:
    void changed();

private:
    struct Stamp {
        bool exists = false;
        uint64_t device = 0, inode = 0;
        int64_t size = 0, modified = 0; // nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp() const;

    std::filesystem::path m_file;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    Stamp m_seen;
};

} // namespace qtdesktop
