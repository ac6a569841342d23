/*
 * Draws the cost chart and keeps one bar highlighted, chosen by the mouse or the keyboard. Mouse
 * moves, key presses and leaving the widget go through setHovered, which repaints, updates the
 * accessible text and emits hoveredChanged; -1 stands for no bar. A new chart resets that state in
 * setChart. Painting and hit testing use the same m_picture and look, so a point finds the bar
 * drawn there.
 */
#include "ui/ChartView.h"

#include "chart/ChartPainter.h"
#include "chart/CostPicture.h"
#include "qtdesktop/Accessible.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolTip>

namespace ui {

namespace {
chart::ChartLook lookOf(const QWidget& widget, int hovered) {
    return {widget.palette(), widget.font(), hovered};
}
} // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // The keyboard's way through the bars: Left and Right step, Home and End go to the ends.
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // rectangle itself, also while there is no chart.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartView::setChart(search::CostChart chart, const engine::LocaleConventions& locale) {
    m_locale = locale;
    // Built before the chart is moved into m_chart below. Title and note are then emptied, so the
    // painter gets neither; ChartPage shows both in its label.
    m_picture = chart::costPicture(chart, locale);
    m_picture.title.clear();
    m_picture.note.clear();
    m_chart = std::move(chart);
    // Set directly rather than through setHovered, which returns early when the value is already
    // -1. The signal has to go out for each new chart, or the listener would keep the previous
    // summary.
    m_hovered = -1;
    qtdesktop::setFigureText(this, QString());
    emit hoveredChanged(-1);
    update();
}

int ChartView::barAt(const QPoint& point) const {
    if (!m_chart)
        return -1;
    return chart::barAt(QRectF(rect()), m_picture, lookOf(*this, m_hovered), QPointF(point));
}

// Gives an empty string without a chart or for an index outside the bars, so callers can pass the
// result of barAt unchecked.
QString ChartView::barText(int bar) const {
    if (!m_chart || bar < 0 || std::size_t(bar) >= m_chart->bars.size())
        return {};
    return QString::fromStdString(chart::barText(*m_chart, std::size_t(bar), m_locale));
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_chart) {
        painter.fillRect(rect(), palette().color(QPalette::Base));
        return;
    }
    chart::paintChart(painter, QRectF(rect()), m_picture, lookOf(*this, m_hovered));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void ChartView::keyPressEvent(QKeyEvent* event) {
    const int bars = m_chart ? int(m_chart->bars.size()) : 0;
    if (bars == 0 || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        // Wraps round: with 5 bars, Left goes from bar 0, or from no bar (-1), to bar 4, and Right
        // goes from bar 4, or from no bar, to bar 0.
        setHovered(m_hovered <= 0 ? bars - 1 : m_hovered - 1);
        break;
    case Qt::Key_Right:
        setHovered(m_hovered < 0 || m_hovered + 1 >= bars ? 0 : m_hovered + 1);
        break;
    case Qt::Key_Home:
        setHovered(0);
        break;
    case Qt::Key_End:
        setHovered(bars - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ChartView::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void ChartView::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void ChartView::setHovered(int bar) {
    if (bar == m_hovered)
        return;
    m_hovered = bar;
    update();
    qtdesktop::setFigureText(this, barText(bar));
    emit hoveredChanged(bar);
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
    const int bar = barAt(event->position().toPoint());
    // Compared before setHovered changes m_hovered. A tooltip already open follows the mouse to
    // the next bar; off the bars the text is empty, which makes Qt hide it.
    if (bar != m_hovered && QToolTip::isVisible())
        QToolTip::showText(event->globalPosition().toPoint(), barText(bar), this);
    setHovered(bar);
}

void ChartView::leaveEvent(QEvent*) {
    setHovered(-1);
}

bool ChartView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = barText(barAt(help->pos()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace ui
