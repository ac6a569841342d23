#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <memory>
#include <vector>

namespace search {
class PeriodSearch;
}

namespace ui {

// The session list of the Cost page over the rows of a finished search. Cells are written when
// the view asks for them, so a search of a million rows costs no more than the rows on screen.
// A click on a column's header sorts the list by that column's values (numbers as numbers, lengths
// and amounts by their size); rows of equal value keep the order of the store, and a list sorted
// once stays sorted by that column through the next searches.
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
    // A column below 0 puts the rows back in the order of the store.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    std::size_t searchRow(int row) const {
        return m_order.empty() ? std::size_t(row) : std::size_t(m_order[std::size_t(row)]);
    }
    void makeOrder();

    std::shared_ptr<const search::PeriodSearch> m_search;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<uint32_t> m_order; // the search's row shown at each row; empty: the store's order
};

} // namespace ui
