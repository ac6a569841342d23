#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>

class QWidget;

namespace qtdesktop {

// The help of a window: its controls are explained (explainControls), F1 opens the help on the topic of the
// control with the focus, or of the nearest control around it with a topic (its "helpTopic" property), else
// on the window's `topic`; Shift+F1 asks what a control is ("What's This?").
void giveHelp(QWidget* window, int topic);

// Gives every control under `root` that takes input or shows a figure, and has no "What's This?"
// text yet, its screen reader's name and description as that text. The parts of a compound
// control (a spin box's text, a list's scroll bars) answer with the whole control.
void explainControls(QWidget* root);

// The topic F1 opens for a control of a window given help: 0 when nothing around it has one.
int helpTopicOf(const QWidget* control);

// How F1 opens the help: the program's help window on a topic, asked from a window. Without one
// (or after it is reset with an empty function) F1 shows the control's "What's This?" text.
void setHelpOpener(std::function<void(QWidget* asking, int topic)> opener);

// The help page of a topic: the contents page, or the topic's anchor on it.
QString helpPageUrl(const QString& helpDirectory, int topic = 0);

// Where the help pages may lie, in the order they are looked for: beside the program, in the
// share folder beside its bin folder (the build tree and any installation), in the system's share
// folder, and in the source tree the program was built from.
QStringList helpDirectoryCandidates(const std::filesystem::path& executableDirectory);
// The first candidate that holds the contents page; the first candidate when none does.
QString findHelpDirectory(const QStringList& candidates);

} // namespace qtdesktop
