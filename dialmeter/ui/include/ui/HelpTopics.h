#pragma once

#include <QString>

namespace ui {

// The text of a help topic by its number (1, 4-7, 9-19), as the help pages hold it.
QString helpTopicText(int topic);
// The help page of a topic: the contents page, or the topic's anchor on it.
QString helpPageUrl(const QString& helpDirectory, int topic = 0);

} // namespace ui
