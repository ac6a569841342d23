/*
 * Passes addresses to the desktop's own handler and returns its result.
 */
#include "dialogs/UrlOpener.h"

#include <QDesktopServices>

namespace dialogs {

bool DesktopUrlOpener::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace dialogs
