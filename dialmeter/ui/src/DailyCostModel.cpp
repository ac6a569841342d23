#include "ui/DailyCostModel.h"

#include "search/PeriodSearch.h"

namespace ui {

namespace {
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
    return {};
}

QVariant DailyCostModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(search::ColumnCount))
        return {};
    if (role == Qt::DisplayRole) {
        std::string_view header = search::kColumnHeaders[std::size_t(section)];
        return QString::fromLatin1(header.data(), qsizetype(header.size()));
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(section));
    return {};
}

} // namespace ui
