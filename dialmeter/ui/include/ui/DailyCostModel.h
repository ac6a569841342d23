#pragma once

#include <QAbstractTableModel>

#include <memory>

namespace search {
class PeriodSearch;
}

namespace ui {

// The session list of the Cost page over the rows of a finished search. Cells are written when
// the view asks for them, so a search of a million rows costs no more than the rows on screen.
class DailyCostModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The typed value behind a cell, for sorting a column by what it means rather than its text.
    static constexpr int SortRole = Qt::UserRole;

    explicit DailyCostModel(QObject* parent = nullptr);

    void setSearch(std::shared_ptr<const search::PeriodSearch> finished);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const search::PeriodSearch> m_search;
};

} // namespace ui
