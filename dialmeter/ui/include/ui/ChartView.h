#pragma once

#include "chart/ChartPicture.h"
#include "engine/LocaleConventions.h"
#include "search/CostChart.h"

#include <QWidget>

#include <optional>

namespace ui {

// A chart of costs drawn in the widget's palette and font; the bar under the mouse, or the one
// chosen with Left and Right, is framed, its figures are the tooltip and what a screen reader
// reads as the chart's value.
class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent);

    // The title and the note are left to the page around the view.
    void setChart(search::CostChart chart, const engine::LocaleConventions& locale);
    const std::optional<search::CostChart>& chart() const { return m_chart; }
    int hovered() const { return m_hovered; }
    // The bar under a point of the view, or -1.
    int barAt(const QPoint& point) const;
    // The figures of a bar as the tooltip shows them.
    QString barText(int bar) const;

signals:
    // The bar under the mouse or the keyboard's choice changed (-1: none).
    void hoveredChanged(int bar);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setHovered(int bar);

    std::optional<search::CostChart> m_chart;
    chart::ChartPicture m_picture;
    engine::LocaleConventions m_locale;
    int m_hovered = -1;
};

} // namespace ui
