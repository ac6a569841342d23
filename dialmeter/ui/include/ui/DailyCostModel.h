#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <memory>
#include <vector>

namespace search {
class RowTable;
}

namespace ui {

struct SearchRun;

// The session list of the Cost page over the rows of a search. Cells are written when the view asks
// for them, so a search of a million rows costs no more than the rows on screen. While the search
// runs on its worker, its final rows come in as they are made, in the store's order; its end brings
// the last row and the sorted order the worker made.
// A click on a column's header sorts the list by that column's values (numbers as numbers, lengths
// and amounts by their size); rows of equal value keep the order of the store, and a list sorted
// once stays sorted by that column through the next searches.
class DailyCostModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The typed value behind a cell, for sorting a column by what it means rather than its text.
    static constexpr int SortRole = Qt::UserRole;

    explicit DailyCostModel(QObject* parent = nullptr);

    // An empty list over a search that has just started.
    void beginSearch(std::shared_ptr<const SearchRun> run);
    // The rows the search has made final so far.
    void showRows(std::size_t count);
    // The search has ended: every row, in the order of the sorted column.
    void endSearch();
    void clear();

    // What finds a row of the list again in a later search of the same store: the date and start of
    // its line, whether it is a fee row, and where it stood in the store's order.
    struct RowMark {
        int64_t date = 0, start = 0;
        bool fee = false;
        std::size_t storeRow = 0;
        bool operator==(const RowMark& other) const {
            return date == other.date && start == other.start && fee == other.fee;
        }
    };
    RowMark markOf(int row) const;
    // The row of the list that shows the marked row; -1 when it is gone.
    int rowOf(const RowMark& mark) const;

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // The rows of a finished search sorted by a column's values; rows of equal value keep the
    // store's order. For the worker, so that the window never sorts a long list itself.
    static std::vector<uint32_t> sortedOrder(const search::RowTable& rows, int column, Qt::SortOrder order);

    // The list asks for the index and the flags of every row each time it lays its rows out, so
    // these answer without the general checks, which ask for the row and column counts again.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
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
    // Puts the rows in `order`, keeping the selected and current rows on the same calls.
    void applyOrder(std::vector<uint32_t> order);
    bool running() const { return m_run && !m_ended; }

    std::shared_ptr<const SearchRun> m_run;
    std::size_t m_shown = 0;
    bool m_ended = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<uint32_t> m_order; // the search's row shown at each row; empty: the store's order
};

} // namespace ui
