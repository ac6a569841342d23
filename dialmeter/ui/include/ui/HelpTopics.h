#pragma once

#include "qtdesktop/Help.h"

#include <QString>

namespace ui {

// The text of a help topic by its number (1, 4-7, 9-27), as the help pages hold it.
QString helpTopicText(int topic);
// The help pages and where they lie, shared with the tray monitor.
using qtdesktop::findHelpDirectory;
using qtdesktop::helpDirectoryCandidates;
using qtdesktop::helpPageUrl;

} // namespace ui
