#include "ui/DailyCostModel.h"

#include "search/PeriodSearch.h"

#include <array>
#include <string_view>
#include <type_traits>

namespace ui {

namespace {
constexpr std::array<std::string_view, search::ColumnCount> kHeaders = {
    "Date", "Time start", "Time long", "Account", "Speed", "Phone cost", "ISP cost", "T O T A L"};

// A cell's value as a variant a proxy model compares: numbers for dates, times, speeds and
// amounts, the text for accounts; cells without a value sort before every other.
QVariant sortValue(const search::CellValue& value) {
    return std::visit(
        [](const auto& v) -> QVariant {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, logformat::Date>)
                return QVariant::fromValue(qint64(v.time_since_epoch().count()));
            else if constexpr (std::is_same_v<T, search::Seconds>)
                return QVariant::fromValue(qint64(v.count));
            else if constexpr (std::is_same_v<T, search::RowKind>)
                return QVariant::fromValue(-1 - int(v));
            else if constexpr (std::is_same_v<T, std::string_view>)
                return QString::fromUtf8(v.data(), qsizetype(v.size()));
            else if constexpr (std::is_same_v<T, search::Speed>)
                return QVariant::fromValue(qint64(v.bitsPerSecond));
            else
                return QVariant::fromValue(qint64(v.units()));
        },
        value);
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
    endResetModel();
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
        return QString::fromStdString(m_search->rows().cell(std::size_t(index.row()), index.column()));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(index.column()));
    if (role == SortRole)
        return sortValue(m_search->rows().value(std::size_t(index.row()), index.column()));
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
