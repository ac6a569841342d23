#include "ui/ChartView.h"

#include "chart/ChartPainter.h"
#include "chart/CostPicture.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace ui {

namespace {
chart::ChartLook lookOf(const QWidget& widget, int hovered) {
    return {widget.palette(), widget.font(), hovered};
}
} // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartView::setChart(search::CostChart chart, const engine::LocaleConventions& locale) {
    m_locale = locale;
    m_picture = chart::costPicture(chart, locale);
    m_picture.title.clear();
    m_picture.note.clear();
    m_chart = std::move(chart);
    m_hovered = -1;
    emit hoveredChanged(-1);
    update();
}

int ChartView::barAt(const QPoint& point) const {
    if (!m_chart)
        return -1;
    return chart::barAt(QRectF(rect()), m_picture, lookOf(*this, m_hovered), QPointF(point));
}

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
}

void ChartView::setHovered(int bar) {
    if (bar == m_hovered)
        return;
    m_hovered = bar;
    update();
    emit hoveredChanged(bar);
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
    const int bar = barAt(event->position().toPoint());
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
