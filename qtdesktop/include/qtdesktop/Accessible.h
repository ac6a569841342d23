#pragma once

#include <QString>

class QTabBar;
class QWidget;

namespace qtdesktop {

// A control that shows a figure (a total, the chart's bar): a screen reader says its name (what
// the figure is) and reads the figure as its value and its text. A label's figure is its text;
// any other control's figure is its "figureText" property, set with setFigureText.
void describeFigure(QWidget* control, const QString& name, const QString& description);
// Changes the figure of a control (a label's text) and tells a screen reader, which does not
// hear of a new text of a label that has a name of its own otherwise.
void setFigureText(QWidget* control, const QString& figure);

// The up and down arrows beside a number box, named with the box's name ("Free time up").
void describeArrows(QWidget* up, QWidget* down, const QString& field);

// A strip of page tabs that a screen reader knows by its own name and description, rather than
// by the caption of the page shown; each tab keeps its caption and its tooltip.
void describeTabStrip(QTabBar* strip, const QString& name, const QString& description);

} // namespace qtdesktop
