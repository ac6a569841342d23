/*
 * Draws a stacked bar chart with its legend, axis and budget line, and finds the bar under a
 * point. Both jobs begin by computing the same layout from the area, the picture and the font, so
 * a point matches the drawing only when these are the same in both calls; palette and hovered bar
 * do not move anything. Amounts stay integers in ten-thousandths until they are scaled to a height
 * in the plot. The layout is not kept between calls, so there is no cached state to refresh when
 * the picture or the area changes.
 */
#include "chart/ChartPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A picture without its own amount function still gets axis texts: 15000 units become "1.5".
QString amountText(const ChartPicture& picture, int64_t units) {
    return picture.amount ? qs(picture.amount(units)) : QString::number(double(units) / 10000.0);
}

// Where everything goes in an area: computed once for drawing and for finding a bar.
struct Layout {
    // Title and note stay empty rectangles when the picture has no such text.
    QRectF title, legend, plot, note;
    double labelTop = 0, groupTop = 0;
    int64_t top = 1;    // the amount at the top of the plot, in ten-thousandths
    int64_t step = 1;   // between two lines of the axis
    int labelEvery = 1; // a label under every n-th bar
    double slot = 0;    // the width each bar has
};

// An exponent of zero or less gives 1.
int64_t power10(int exponent) {
    int64_t value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// A round step that gives the axis about four lines up to `highest`, never below one of the last
// decimal place.
int64_t niceStep(int64_t highest, int decimals) {
    // The value of one unit in the last shown decimal place: 100 for two decimals, 10000 for none.
    // The clamp keeps the exponent between 0 and 4.
    const int64_t least = power10(4 - std::clamp(decimals, 0, 4));
    // At least 1 because `least` is, which keeps the logarithm below defined and not negative,
    // even for a chart of zeros.
    const double raw = std::max(double(highest) / 4.0, double(least));
    const int64_t magnitude = int64_t(std::pow(10.0, std::floor(std::log10(raw))));
    // Tries 1, 2, 2.5, 5 and 10 times the magnitude and takes the first that is large enough and
    // can be written exactly. A highest of 170000 with two decimals gives raw 42500, magnitude
    // 10000 and step 50000. With no decimals, 90000 gives raw 22500; 25000 is passed over, as it
    // would need a decimal, and 50000 is taken.
    for (int64_t factor : {int64_t(10), int64_t(20), int64_t(25), int64_t(50), int64_t(100)}) {
        int64_t step = magnitude * factor / 10;
        if (double(step) >= raw && step % least == 0)
            return step;
    }
    return std::max(magnitude * 10, least);
}

// Works from the edges inward: title and legend take their lines from the top, note, groups and
// labels from the bottom, and the plot gets what remains. The step has to be known before the
// plot's left edge, because the width of the amounts depends on it.
Layout layOut(const QRectF& area, const ChartPicture& picture, const ChartLook& look) {
    Layout layout;
    QFontMetricsF metrics(look.font);
    QFont bold = look.font;
    bold.setBold(true);
    QFontMetricsF boldMetrics(bold);
    const double line = metrics.height(), pad = std::round(line / 2);
    double y = area.top() + pad;
    if (!picture.title.empty()) {
        layout.title = QRectF(area.left() + pad, y, area.width() - 2 * pad, boldMetrics.height());
        y += boldMetrics.height() + pad / 2;
    }
    layout.legend = QRectF(area.left() + pad, y, area.width() - 2 * pad, line);
    y += line + pad;

    // Starting from the budget keeps its line inside the plot even when all bars are lower.
    int64_t highest = picture.budgetLine.value_or(0);
    for (const ChartPicture::Bar& bar : picture.bars)
        highest = std::max(highest, bar.phone + bar.isp);
    layout.step = niceStep(highest, picture.decimals);
    // Rounds up to a whole number of steps: 170000 with step 50000 gives 200000. At least one step
    // is kept, since yOf divides by this value and a chart of zeros would make it 0.
    layout.top = std::max<int64_t>(1, (highest + layout.step - 1) / layout.step) * layout.step;

    double axisWidth = 0;
    // Measures the text at each step, because the top amount need not be the widest: "2.5" takes
    // more room than "5".
    for (int64_t value = 0; value <= layout.top; value += layout.step)
        axisWidth = std::max(axisWidth, metrics.horizontalAdvance(amountText(picture, value)));
    const bool groups = std::any_of(picture.bars.begin(), picture.bars.end(),
                                    [](const ChartPicture::Bar& bar) { return !bar.group.empty(); });
    double bottom = area.bottom() - pad;
    if (!picture.note.empty()) {
        layout.note = QRectF(area.left() + pad, bottom - line, area.width() - 2 * pad, line);
        bottom -= line + pad / 2;
    }
    if (groups)
        bottom -= line;
    layout.groupTop = bottom;
    bottom -= line;
    layout.labelTop = bottom + pad / 4;
    const double left = area.left() + pad + axisWidth + pad / 2;
    // The minimum of 1 keeps width and height positive when the area is too small for the texts
    // around the plot.
    layout.plot = QRectF(left, y, std::max(1.0, area.right() - pad - left), std::max(1.0, bottom - y));
    layout.slot = picture.bars.empty() ? 0 : layout.plot.width() / double(picture.bars.size());

    double widest = 0;
    for (const ChartPicture::Bar& bar : picture.bars)
        widest = std::max(widest, metrics.horizontalAdvance(qs(bar.label)));
    // With labels up to 16 wide, a pad of 8 and a slot of 10, (16 + 4) / 10 gives 2, a label under
    // every second bar. The check avoids a division by zero when there are no bars.
    if (layout.slot > 0)
        layout.labelEvery = std::max(1, int(std::ceil((widest + pad / 2) / layout.slot)));
    return layout;
}

// Heights grow downward on the painter, so amount 0 lies at the plot's bottom and `top` at its
// upper edge. With bottom 200, height 100 and top 200000, an amount of 50000 lies at 175.
double yOf(const Layout& layout, int64_t amount) {
    return layout.plot.bottom() - layout.plot.height() * double(amount) / double(layout.top);
}

// `share` is the part of `a`: 0.2 mixes one fifth of it with four fifths of `b`.
QColor mixed(const QColor& a, const QColor& b, double share) {
    return QColor::fromRgbF(float(a.redF() * share + b.redF() * (1 - share)),
                            float(a.greenF() * share + b.greenF() * (1 - share)),
                            float(a.blueF() * share + b.blueF() * (1 - share)));
}

// Draws one legend entry and moves the left edge of `room` past it, so that successive calls line
// up side by side. `metrics` must belong to the painter's current font, or the entries would be
// spaced wrongly.
void swatch(QPainter& painter, QRectF& room, const QFontMetricsF& metrics, const QColor& colour,
            const QString& caption, const QColor& text, bool line) {
    const double size = std::round(metrics.height() * 0.7);
    QRectF box(room.left(), room.center().y() - size / 2, size, size);
    if (line) {
        box.setWidth(size * 2);
        painter.setPen(QPen(colour, 2, Qt::DashLine));
        painter.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
    } else {
        painter.fillRect(box, colour);
    }
    painter.setPen(text);
    QRectF captionRoom(box.right() + size / 2, room.top(), room.right() - box.right(), room.height());
    painter.drawText(captionRoom, Qt::AlignLeft | Qt::AlignVCenter, caption);
    room.setLeft(captionRoom.left() + metrics.horizontalAdvance(caption) + size * 1.5);
}

} // namespace

QColor phoneColour(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Highlight);
}

QColor ispColour(const QPalette& palette) {
    // Across the colour wheel from the phone's colour, at its lightness, so that the two parts stand
    // apart and both keep their contrast with the background.
    QColor phone = phoneColour(palette).toHsl();
    // A grey has no hue and reports -1, so it gets the fixed hue 30. Otherwise the hue turns by
    // 150 degrees, wrapping at 360: 210 becomes 0.
    int hue = phone.hslHue() < 0 ? 30 : (phone.hslHue() + 150) % 360;
    // The lower limit on saturation gives the provider's part a visible tint even when the
    // highlight is grey.
    return QColor::fromHsl(hue, std::max(phone.hslSaturation(), 140), phone.lightness());
}

QColor budgetColour(const QPalette& palette) {
    // Lightness runs from 0 to 255; a background in the upper half gets the dark red, a darker one
    // the light red.
    return palette.color(QPalette::Base).lightness() >= 128 ? QColor(190, 20, 20) : QColor(255, 120, 110);
}

// Later steps paint over earlier ones: grid lines lie behind the bars, and the budget line comes
// after them so that tall bars do not hide it. The painter's state is saved and restored around it
// all, so the caller's pen and font survive.
void paintChart(QPainter& painter, const QRectF& area, const ChartPicture& picture, const ChartLook& look) {
    const Layout layout = layOut(area, picture, look);
    const QPalette& palette = look.palette;
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    QFontMetricsF metrics(look.font);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, base);
    painter.setFont(look.font);
    if (!picture.title.empty()) {
        QFont bold = look.font;
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(text);
        painter.drawText(
            layout.title, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(bold).elidedText(qs(picture.title), Qt::ElideRight, layout.title.width()));
        // Back to the plain font, which the legend and axis measurements assume.
        painter.setFont(look.font);
    }
    // A copy, because each swatch shifts the rectangle's left edge.
    QRectF legend = layout.legend;
    swatch(painter, legend, metrics, phoneColour(palette), qs(picture.phoneCaption), text, false);
    swatch(painter, legend, metrics, ispColour(palette), qs(picture.ispCaption), text, false);
    if (picture.budgetLine)
        swatch(painter, legend, metrics, budgetColour(palette), qs(picture.budgetCaption), text, true);

    // The axis: a faint line at each step, its amount beside it.
    const QColor grid = mixed(text, base, 0.2);
    for (int64_t value = 0; value <= layout.top; value += layout.step) {
        // Rounding and adding a half puts the line on the middle of a pixel row.
        const double y = std::round(yOf(layout, value)) + 0.5;
        painter.setPen(value == 0 ? text : grid);
        painter.drawLine(QPointF(layout.plot.left(), y), QPointF(layout.plot.right(), y));
        painter.setPen(text);
        QRectF room(area.left(), y - metrics.height() / 2,
                    layout.plot.left() - area.left() - metrics.height() / 4, metrics.height());
        painter.drawText(room, Qt::AlignRight | Qt::AlignVCenter, amountText(picture, value));
    }

    const QColor phone = phoneColour(palette), isp = ispColour(palette);
    for (std::size_t index = 0; index < picture.bars.size(); ++index) {
        const ChartPicture::Bar& bar = picture.bars[index];
        const double slotLeft = layout.plot.left() + layout.slot * double(index);
        // A bar fills about 70 percent of its slot and at least one unit. A slot of 20 gives a bar
        // of 14 with 3 free on either side.
        const double width = std::max(1.0, std::floor(layout.slot * 0.7));
        const double left = std::round(slotLeft + (layout.slot - width) / 2);
        // The provider's part stands on the phone's part, so its upper edge is at the sum of both
        // amounts.
        const double zero = yOf(layout, 0), middle = yOf(layout, bar.phone),
                     top = yOf(layout, bar.phone + bar.isp);
        painter.fillRect(QRectF(left, middle, width, zero - middle), phone);
        painter.fillRect(QRectF(left, top, width, middle - top), isp);
        if (int(index) == look.hovered) {
            painter.setPen(QPen(text, 1.5));
            // The frame lies one unit outside the bar at the sides and the top, and ends on the
            // zero line.
            painter.drawRect(QRectF(left - 1, top - 1, width + 2, zero - top + 1));
        }
        painter.setPen(text);
        // A fixed width of 100 around the slot's middle, so a label wider than its own column
        // still has room.
        const QRectF labelRoom(slotLeft + layout.slot / 2 - 50, layout.labelTop, 100, metrics.height());
        if (int(index) % layout.labelEvery == 0)
            painter.drawText(labelRoom, Qt::AlignHCenter | Qt::AlignTop, qs(bar.label));
        // Independent of labelEvery, so a year is drawn even under a bar whose own label is
        // skipped.
        if (!bar.group.empty())
            painter.drawText(QRectF(slotLeft, layout.groupTop, 200, metrics.height()),
                             Qt::AlignLeft | Qt::AlignTop, qs(bar.group));
    }

    if (picture.budgetLine) {
        const double y = std::round(yOf(layout, *picture.budgetLine)) + 0.5;
        painter.setPen(QPen(budgetColour(palette), 2, Qt::DashLine));
        painter.drawLine(QPointF(layout.plot.left(), y), QPointF(layout.plot.right(), y));
    }
    if (!picture.note.empty()) {
        painter.setPen(text);
        painter.drawText(layout.note, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(qs(picture.note), Qt::ElideRight, layout.note.width()));
    }
    painter.restore();
}

// Gaps between bars count too, since the whole slot belongs to its bar. The plot's right edge is
// already outside, while its top and bottom edges are inside.
int barAt(const QRectF& area, const ChartPicture& picture, const ChartLook& look, const QPointF& point) {
    const Layout layout = layOut(area, picture, look);
    if (picture.bars.empty() || point.x() < layout.plot.left() || point.x() >= layout.plot.right() ||
        point.y() < layout.plot.top() || point.y() > layout.plot.bottom())
        return -1;
    // With the plot starting at 50 and slots of 20, x = 95 gives 45 / 20, bar 2. The minimum
    // covers a quotient that rounds up to the number of bars near the right edge.
    return std::min(int((point.x() - layout.plot.left()) / layout.slot), int(picture.bars.size()) - 1);
}

} // namespace chart
