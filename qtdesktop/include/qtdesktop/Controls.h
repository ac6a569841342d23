#pragma once

#include "settings/NumberBox.h"
#include "winglue/Desktop.h"

#include <QString>

class QDateTimeEdit;
class QLineEdit;
class QWidget;

namespace qtdesktop {

// What a screen reader says of a control: its name (what it is) and its description (what it
// holds or does).
void describe(QWidget* control, const QString& name, const QString& description);

// The display format of a date picker for a date pattern: the year always shows four figures,
// so that the century can be seen and typed ("M/d/yy" gives "M/d/yyyy").
QString fourDigitYears(const QString& pattern);

// Makes typing into a date or time picker work after a click as it does after Tab: the click
// selects the whole section under the pointer, so that the figures typed replace it (otherwise
// they are added to the figures already there and the picker refuses the result).
void typeOverClickedSection(QDateTimeEdit* picker);

// A date picker's everyday set-up: four-figure years in `pattern`, a calendar to drop down and
// typing after a click.
void setUpDatePicker(QDateTimeEdit* picker, const QString& pattern);

// One change of a number box's text handed to its rule: a refused text beeps, and the text the
// rule settles on is returned.
settings::BoxChange settle(settings::NumberBox& rule, const QString& text, winglue::DesktopServices& desktop);
// The same for a box on the screen, which then shows the settled text; showing it is no new
// change for the box's handlers.
settings::BoxChange settle(settings::NumberBox& rule, QLineEdit* box, winglue::DesktopServices& desktop);
// Settles every change of the box's text by its rule, which must live as long as the box.
void followRule(QLineEdit* box, settings::NumberBox& rule, winglue::DesktopServices& desktop);

} // namespace qtdesktop
