#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <filesystem>

namespace ui {

// Tells when the session store has changed, once the changes have settled. A capture writes a new
// store and renames it over the old one, so the folder is watched as well as the file; a change in
// the folder counts only when the store itself is another file or has another size or time (the
// settings file beside it changes far more often).
class StoreWatcher : public QObject {
    Q_OBJECT
public:
    // `settleMilliseconds`: how long the store must stay unchanged before storeChanged.
    StoreWatcher(std::filesystem::path store, int settleMilliseconds, QObject* parent = nullptr);

    // Looks at the store now, as a change in the file or its folder does.
    void look();
    // A change was seen and storeChanged is still to come.
    bool settling() const { return m_settle.isActive(); }

signals:
    void storeChanged();

private:
    struct Stamp {
        bool exists = false;
        uint64_t device = 0, inode = 0;
        int64_t size = 0, modified = 0; // nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp() const;

    std::filesystem::path m_store;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    Stamp m_seen;
};

} // namespace ui
