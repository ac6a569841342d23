/*
 * Feeds a table view with the calls of a search that a worker may still be filling. The model
 * holds no cells, only a shared SearchRun, the number of rows shown and an optional row order. A
 * search goes through beginSearch, then showRows as rows become ready, then endSearch, which adds
 * the rest and applies the chosen sort. The run's row table is read under the run's mutex. An
 * empty m_order means that shown rows and table rows have the same numbers.
 */
#include "ui/DailyCostModel.h"

#include "ui/SearchRun.h"

#include "search/PeriodSearch.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace ui {

namespace {
// The position is the column number. One string too few would still compile and leave the last
// header empty.
constexpr std::array<std::string_view, search::ColumnCount> kHeaders = {
    "Date", "Time start", "Time long", "Account", "Speed", "Phone cost", "ISP cost", "T O T A L"};

// The order of a column's cells: cells without a value first, then numbers (dates, times, lengths,
// speeds and amounts; a fee row's length below every length), then texts (accounts).
struct SortKey {
    // The text is a view and not a copy, so a key is good only while the characters it points to
    // live; sortedOrder drops its keys before it returns.
    int rank = 0;
    int64_t number = 0;
    std::string_view text;
    bool operator<(const SortKey& other) const {
        return std::tie(rank, number, text) < std::tie(other.rank, other.number, other.text);
    }
};

SortKey sortKey(const search::CellValue& value) {
    return std::visit(
        [](const auto& v) -> SortKey {
            using T = std::decay_t<decltype(v)>;
            // A fee row's number is -1 minus its kind: kind 0 gives -1 and kind 1 gives -2, so a
            // call of zero seconds still sorts above it. The last branch takes the types that are
            // left and needs units() from them.
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, logformat::Date>)
                return {1, int64_t(v.time_since_epoch().count()), {}};
            else if constexpr (std::is_same_v<T, search::Seconds>)
                return {1, int64_t(v.count), {}};
            else if constexpr (std::is_same_v<T, search::RowKind>)
                return {1, -1 - int64_t(v), {}};
            else if constexpr (std::is_same_v<T, std::string_view>)
                return {2, 0, v};
            else if constexpr (std::is_same_v<T, search::Speed>)
                return {1, int64_t(v.bitsPerSecond), {}};
            else
                return {1, int64_t(v.units()), {}};
        },
        value);
}

// The same as a variant, for a view or proxy model that sorts by the sort role.
QVariant sortValue(const search::CellValue& value) {
    SortKey key = sortKey(value);
    if (key.rank == 0)
        return {};
    if (key.rank == 1)
        return QVariant::fromValue(qint64(key.number));
    return QString::fromUtf8(key.text.data(), qsizetype(key.text.size()));
}

// "Phone cost", "ISP cost" and "T O T A L" are right-aligned.
Qt::Alignment alignmentOf(int column) {
    return (column >= search::col::PhoneCost ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}
} // namespace

DailyCostModel::DailyCostModel(QObject* parent) : QAbstractTableModel(parent) {}

// The sort column and direction are kept, so endSearch gives the new search the same sort. The old
// row order must go, as its numbers belong to the old run's table.
void DailyCostModel::beginSearch(std::shared_ptr<const SearchRun> run) {
    beginResetModel();
    m_run = std::move(run);
    m_shown = 0;
    m_ended = false;
    m_order.clear();
    endResetModel();
}

void DailyCostModel::showRows(std::size_t count) {
    if (!m_run || count <= m_shown)
        return;
    // Qt takes the last row inclusively: going from 3 shown rows to 5 announces rows 3 to 4. The
    // count has to change between the begin and end calls.
    beginInsertRows({}, int(m_shown), int(count) - 1);
    m_shown = count;
    endInsertRows();
}

void DailyCostModel::endSearch() {
    if (!m_run)
        return;
    m_ended = true;
    // The rows shown so far were final; the rest come now.
    showRows(m_run->finalRows);
    if (m_sortColumn < 0)
        return;
    // The run brings an order made for one column and direction. It is used only if both still
    // match the user's choice; otherwise the rows are sorted again here.
    if (m_run->orderColumn == m_sortColumn && m_run->orderSort == m_sortOrder) {
        applyOrder(m_run->order);
    } else {
        std::lock_guard<std::mutex> guard(m_run->mutex);
        applyOrder(sortedOrder(m_run->search->rows(), m_sortColumn, m_sortOrder));
    }
}

// Entry n of the result is the table row to show at row n: keys 30, 10, 20 give {1, 2, 0} when
// ascending. The caller must hold the run's mutex. A column outside the table gives an empty
// result, which applyOrder takes as table order.
std::vector<uint32_t> DailyCostModel::sortedOrder(const search::RowTable& rows, int column,
                                                  Qt::SortOrder order) {
    std::vector<uint32_t> sorted;
    if (column < 0 || column >= int(search::ColumnCount))
        return sorted;
    std::vector<SortKey> keys(rows.size());
    for (std::size_t row = 0; row < keys.size(); ++row)
        keys[row] = sortKey(rows.value(row, column));
    sorted.resize(keys.size());
    std::iota(sorted.begin(), sorted.end(), uint32_t(0));
    // Descending swaps the operands instead of reversing the ascending result, so rows with equal
    // keys keep their table order in both directions.
    if (order == Qt::AscendingOrder)
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    else
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](uint32_t a, uint32_t b) { return keys[b] < keys[a]; });
    return sorted;
}

void DailyCostModel::sort(int column, Qt::SortOrder order) {
    m_sortColumn = column;
    m_sortOrder = order;
    // A running search is sorted by its worker when it ends.
    if (!m_run || running())
        return;
    std::vector<uint32_t> sorted;
    {
        // The lock ends before applyOrder, because its signals may make a view call data(), which
        // takes the same non-recursive mutex.
        std::lock_guard<std::mutex> guard(m_run->mutex);
        sorted = sortedOrder(m_run->search->rows(), column, order);
    }
    applyOrder(std::move(sorted));
}

void DailyCostModel::applyOrder(std::vector<uint32_t> order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The selected and current rows stay on the same calls.
    const QModelIndexList before = persistentIndexList();
    // The table rows must be read through the old order, before m_order is replaced.
    std::vector<std::size_t> calls;
    calls.reserve(std::size_t(before.size()));
    for (const QModelIndex& index : before)
        calls.push_back(searchRow(index.row()));
    m_order = std::move(order);
    QModelIndexList after;
    if (!before.isEmpty()) {
        // The inverse of the order, so each index is placed without a search: for order {2, 0, 1}
        // it is {1, 2, 0}, and a selection on table row 2 moves to row 0.
        std::vector<uint32_t> shownAt(m_order.size());
        for (std::size_t row = 0; row < m_order.size(); ++row)
            shownAt[m_order[row]] = uint32_t(row);
        for (int i = 0; i < before.size(); ++i) {
            std::size_t call = calls[std::size_t(i)];
            int row = m_order.empty() ? int(call) : int(shownAt[call]);
            after.push_back(index(row, before[i].column()));
        }
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

namespace {
DailyCostModel::RowMark markOfRow(const search::RowTable& rows, std::size_t row) {
    search::RowValues values = rows.values(row);
    return {int64_t(values.date.time_since_epoch().count()), int64_t(values.start.count()),
            values.kind == search::RowKind::ConnectFee, row};
}
} // namespace

// Needs a run and a shown row. The mark lets a caller find the same call with rowOf after a new
// sort.
DailyCostModel::RowMark DailyCostModel::markOf(int row) const {
    std::lock_guard<std::mutex> guard(m_run->mutex);
    return markOfRow(m_run->search->rows(), searchRow(row));
}

int DailyCostModel::rowOf(const RowMark& mark) const {
    if (!m_run)
        return -1;
    // Holds a table row, which the order then turns into a shown row. If the remembered row does
    // not match, the shown rows are scanned from the top and the first match wins.
    std::optional<std::size_t> found;
    {
        std::lock_guard<std::mutex> guard(m_run->mutex);
        const search::RowTable& rows = m_run->search->rows();
        // New calls come after the old ones, so a call is most often where it was.
        if (mark.storeRow < m_shown && markOfRow(rows, mark.storeRow) == mark)
            found = mark.storeRow;
        for (std::size_t row = 0; !found && row < m_shown; ++row)
            if (markOfRow(rows, row) == mark)
                found = row;
    }
    if (!found)
        return -1;
    if (m_order.empty())
        return int(*found);
    auto at = std::find(m_order.begin(), m_order.end(), uint32_t(*found));
    return at == m_order.end() ? -1 : int(at - m_order.begin());
}

void DailyCostModel::clear() {
    beginResetModel();
    m_run.reset();
    m_shown = 0;
    m_ended = false;
    m_order.clear();
    endResetModel();
}

QModelIndex DailyCostModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || std::size_t(row) >= m_shown || column < 0 ||
        column >= int(search::ColumnCount))
        return {};
    return createIndex(row, column);
}

Qt::ItemFlags DailyCostModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this)
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

int DailyCostModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_shown);
}

int DailyCostModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(search::ColumnCount);
}

QVariant DailyCostModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(index.column()));
    if (role != Qt::DisplayRole && role != SortRole)
        return {};
    // m_run is not null here: checkIndex lets only shown rows through, and m_shown is above zero
    // only with a run.
    std::lock_guard<std::mutex> guard(m_run->mutex);
    const search::RowTable& rows = m_run->search->rows();
    if (role == Qt::DisplayRole)
        return QString::fromStdString(rows.cell(searchRow(index.row()), index.column()));
    return sortValue(rows.value(searchRow(index.row()), index.column()));
}

QVariant DailyCostModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(search::ColumnCount))
        return {};
    if (role == Qt::DisplayRole) {
        std::string_view header = kHeaders[std::size_t(section)];
        return QString::fromLatin1(header.data(), qsizetype(header.size()));
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(section));
    return {};
}

} // namespace ui
