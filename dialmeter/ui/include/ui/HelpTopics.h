#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>

namespace ui {

// The text of a help topic by its number (1, 4-7, 9-19), as the help pages hold it.
QString helpTopicText(int topic);
// The help page of a topic: the contents page, or the topic's anchor on it.
QString helpPageUrl(const QString& helpDirectory, int topic = 0);

// Where the help pages may lie, in the order they are looked for: beside the program, in the
// share folder beside its bin folder (the build tree and any installation), in the system's share
// folder, and in the source tree the program was built from.
QStringList helpDirectoryCandidates(const std::filesystem::path& executableDirectory);
// The first candidate that holds the contents page; the first candidate when none does.
QString findHelpDirectory(const QStringList& candidates);

} // namespace ui
