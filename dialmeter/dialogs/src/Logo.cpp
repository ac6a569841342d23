/*
 * Paints a round dial with tick marks and a red needle on a transparent square. Lengths and pen
 * widths are fractions of `size`, so the picture keeps its proportions at any size.
 */
#include "Logo.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace dialogs {

QPixmap dialLogo(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 100 the circle runs from 8 to 92, which leaves room for the outline's outer half.
    const QRectF face(size * 0.08, size * 0.08, size * 0.84, size * 0.84);
    painter.setPen(QPen(QColor(40, 60, 110), size * 0.05));
    painter.setBrush(QColor(235, 240, 250));
    painter.drawEllipse(face);
    const QPointF centre = face.center();
    const double radius = face.width() / 2;
    painter.setPen(QPen(QColor(40, 60, 110), size * 0.025));
    for (int tick = 0; tick <= 8; ++tick) {
        // Nine ticks run clockwise from 210 to -30 degrees, leaving the gap at the bottom. The
        // sine is subtracted below because y grows downwards.
        const double angle = (210.0 - tick * 30.0) * M_PI / 180.0;
        const QPointF outer(centre.x() + std::cos(angle) * radius * 0.85,
                            centre.y() - std::sin(angle) * radius * 0.85);
        const QPointF inner(centre.x() + std::cos(angle) * radius * 0.68,
                            centre.y() - std::sin(angle) * radius * 0.68);
        painter.drawLine(inner, outer);
    }
    // The same angle as tick 5: 210 - 5 * 30 = 60.
    const double needle = 60.0 * M_PI / 180.0;
    painter.setPen(QPen(QColor(200, 40, 40), size * 0.04, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, QPointF(centre.x() + std::cos(needle) * radius * 0.7,
                                     centre.y() - std::sin(needle) * radius * 0.7));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 60, 110));
    painter.drawEllipse(centre, size * 0.05, size * 0.05);
    return pixmap;
}

} // namespace dialogs
