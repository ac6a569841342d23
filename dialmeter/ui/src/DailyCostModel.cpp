#include "ui/DailyCostModel.h"

#include "search/PeriodSearch.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace ui {

namespace {
constexpr std::array<std::string_view, search::ColumnCount> kHeaders = {
    "Date", "Time start", "Time long", "Account", "Speed", "Phone cost", "ISP cost", "T O T A L"};

// The order of a column's cells: cells without a value first, then numbers (dates, times, lengths,
// speeds and amounts; a fee row's length below every length), then texts (accounts).
struct SortKey {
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

void DailyCostModel::setSearch(std::shared_ptr<const search::PeriodSearch> finished) {
    beginResetModel();
    m_search = std::move(finished);
    makeOrder();
    endResetModel();
}

void DailyCostModel::makeOrder() {
    m_order.clear();
    if (!m_search || m_sortColumn < 0 || m_sortColumn >= int(search::ColumnCount))
        return;
    const search::RowTable& rows = m_search->rows();
    std::vector<SortKey> keys(rows.size());
    for (std::size_t row = 0; row < keys.size(); ++row)
        keys[row] = sortKey(rows.value(row, m_sortColumn));
    m_order.resize(keys.size());
    std::iota(m_order.begin(), m_order.end(), uint32_t(0));
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    else
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](uint32_t a, uint32_t b) { return keys[b] < keys[a]; });
}

void DailyCostModel::sort(int column, Qt::SortOrder order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The selected and current rows stay on the same calls.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> calls;
    calls.reserve(std::size_t(before.size()));
    for (const QModelIndex& index : before)
        calls.push_back(searchRow(index.row()));
    m_sortColumn = column;
    m_sortOrder = order;
    makeOrder();
    QModelIndexList after;
    if (!before.isEmpty()) {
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

void DailyCostModel::clear() {
    setSearch(nullptr);
}

int DailyCostModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_search)
        return 0;
    return int(m_search->rows().size());
}

int DailyCostModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(search::ColumnCount);
}

QVariant DailyCostModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(m_search->rows().cell(searchRow(index.row()), index.column()));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(index.column()));
    if (role == SortRole)
        return sortValue(m_search->rows().value(searchRow(index.row()), index.column()));
    return {};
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
