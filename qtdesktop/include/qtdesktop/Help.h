#pragma once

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

} // namespace qtdesktop
