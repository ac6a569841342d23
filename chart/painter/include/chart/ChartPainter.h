#pragma once

#include "chart/ChartPicture.h"

#include <QFont>
#include <QPalette>
#include <QRectF>

class QPainter;

namespace chart {

// How a chart is drawn: the colours come from the palette (Base behind it, Text for the texts and
// lines, Highlight and a colour across the wheel from it for the two parts of a bar), so that it
// reads in a light theme and in a dark one.
struct ChartLook {
    QPalette palette;
    QFont font;
    int hovered = -1; // the bar under the mouse, drawn framed; -1 for none
};

// Draws the whole chart into `area`: title, legend, axis with amounts, bars, labels and note.
void paintChart(QPainter& painter, const QRectF& area, const ChartPicture& picture, const ChartLook& look);

// The bar whose column holds `point` (the whole height of the plot, so that a small bar is easy to
// point at), or -1.
int barAt(const QRectF& area, const ChartPicture& picture, const ChartLook& look, const QPointF& point);

// The colours of the phone part, the provider part and the budget line in a palette.
QColor phoneColour(const QPalette& palette);
QColor ispColour(const QPalette& palette);
QColor budgetColour(const QPalette& palette);

} // namespace chart
