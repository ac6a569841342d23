#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;

namespace search {
class PeriodSearch;
}

namespace ui {

struct MainContext;
class ChartView;

// The "Chart" page: the last search of the Cost page as a chart of costs, with the Cost page's own
// period chooser lent to it while it is shown, so that both pages show and search one period.
class ChartPage : public QWidget {
    Q_OBJECT
public:
    ChartPage(MainContext& context, QWidget* parent);

    // Draws the chart of a finished search that kept its rows, with the budget of the settings.
    void showSearch(const search::PeriodSearch& search);
    // Places the period chooser on this page, in the corner the Cost page keeps it in.
    void lendChooser(QWidget* chooser);

    ChartView* view() const { return m_view; }

private:
    void showFigures(int bar);

    MainContext& m_context;
    ChartView* m_view;
    QGroupBox* m_frame;
    QLabel* m_figures;
    QString m_summary;
};

} // namespace ui
