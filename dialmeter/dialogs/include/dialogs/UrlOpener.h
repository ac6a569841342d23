#pragma once

#include "qtdesktop/QtDesktop.h"

namespace dialogs {

// The dialogs open web addresses through the desktop's opener; tests record them instead.
using UrlOpener = qtdesktop::UrlOpener;
using DesktopUrlOpener = qtdesktop::DesktopUrlOpener;

} // namespace dialogs
