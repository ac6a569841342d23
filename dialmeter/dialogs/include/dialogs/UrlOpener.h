#pragma once

#include <QUrl>

namespace dialogs {

// Opens a web address with the desktop's URL opener (no shell). Tests record the addresses instead.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the desktop could not open it.
    virtual bool openUrl(const QUrl& url) = 0;
};

// The desktop's own opener (QDesktopServices).
class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};

} // namespace dialogs
