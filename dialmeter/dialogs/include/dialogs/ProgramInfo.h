#pragma once

#include <QString>

namespace dialogs {

// The program's title as its windows show it: "Dialmeter".
QString applicationTitle();
// The one version number of the whole project, set by the build: "major.minor.revision".
QString versionNumber();
// "Version " followed by versionNumber(), as the about box and the splash window show it.
QString versionText();
// The name of the system the program runs on, for example "Debian GNU/Linux 12 (bookworm)".
QString platformName();

} // namespace dialogs
