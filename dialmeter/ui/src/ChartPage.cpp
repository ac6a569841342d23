/*
 * Lays out the chart page and links its figures label with the ChartView below it. A finished
 * search comes in through showSearch, which keeps a text summary and hands the chart to the view.
 * The view answers with hoveredChanged, and showFigures then puts either that summary or the text
 * of one bar in the label.
 */
#include "ui/ChartPage.h"

#include "Widgets.h"
#include "ui/ChartView.h"
#include "ui/MainContext.h"

#include "chart/CostPicture.h"
#include "qtdesktop/Accessible.h"
#include "qtdesktop/Controls.h"
#include "search/CostChart.h"
#include "search/PeriodSearch.h"

#include <QGroupBox>

namespace ui {

ChartPage::ChartPage(MainContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    m_frame = new QGroupBox(QStringLiteral("Chart"), this);
    m_frame->setObjectName(QStringLiteral("FrameChart"));
    m_frame->setGeometry(256, 0, 329, 122);
    m_figures = makeLabel(m_frame, QString(), {10, 20, 309, 96}, "lblChartFigures");
    m_figures->setWordWrap(true);
    m_figures->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    qtdesktop::describeFigure(
        m_figures, QStringLiteral("Chart figures"),
        QStringLiteral("The period's total, and the figures of the bar under the mouse"));

    m_view = new ChartView(this);
    m_view->setObjectName(QStringLiteral("ChartCost"));
    m_view->setGeometry(0, 128, 585, 217);
    qtdesktop::describeFigure(
        m_view, QStringLiteral("Cost chart"),
        QStringLiteral("The costs of the period searched: a bar a day for a period within one "
                       "month, else a bar a month, each split into phone and ISP; the figures "
                       "of the bar under the mouse, or of the bar chosen with Left and Right, show "
                       "above the chart"));
    connect(m_view, &ChartView::hoveredChanged, this, &ChartPage::showFigures);
}

// Takes over a widget that belonged to another page and puts it in the free space left of the
// figures frame, which starts at x = 256. Qt hides a widget when its parent changes, hence the
// explicit show().
void ChartPage::lendChooser(QWidget* chooser) {
    chooser->setParent(this);
    chooser->move(0, 0);
    chooser->show();
}

void ChartPage::showSearch(const search::PeriodSearch& search) {
    search::CostChart chart = search::costChart(search, search::readBudget(m_context.settings));
    chart::ChartPicture picture = chart::costPicture(chart, m_context.locale);
    m_summary = qs(picture.title);
    for (const std::string& line : {picture.budgetCaption, picture.note})
        if (!line.empty())
            m_summary += QStringLiteral("\n") + qs(line);
    // Must come after m_summary is complete: setChart emits hoveredChanged(-1), and showFigures
    // then writes the summary into the label.
    m_view->setChart(std::move(chart), m_context.locale);
}

void ChartPage::showFigures(int bar) {
    qtdesktop::setFigureText(m_figures, bar < 0 ? m_summary : m_view->barText(bar));
}

} // namespace ui
