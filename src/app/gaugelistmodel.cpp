#include "app/gaugelistmodel.h"

#include "ui/numbers.h"

namespace {
struct Column {
    const char *heading;
    int width;
};
const Column kCols[GaugeListModel::kColumns] = {
    {"Lp", 500},          {"Numer fabryczny", 1500},     {"Numer ewidencyjny", 1500}, {"Producent", 1650},
    {"Zakres wskazań [mm]", 1000}, {"Działka [mm]", 1000}, {"Skok [µm]", 1000},
};
} // namespace

QString GaugeListModel::heading(int column)
{
    return column >= 0 && column < kColumns ? QString::fromUtf8(kCols[column].heading) : QString();
}

int GaugeListModel::widthTwips(int column) { return column >= 0 && column < kColumns ? kCols[column].width : 0; }

int GaugeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int GaugeListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

QString GaugeListModel::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return QString();
    const GaugeListRow &r = m_rows[static_cast<size_t>(row)];
    switch (column) {
    case 0: return QString::number(row + 1);
    case 1: return r.NumerF;
    case 2: return r.Numer;
    case 3: return r.Producent;
    case 4: return defaultText(r.Zakres);
    case 5: return defaultText(r.DzialkaE);
    case 6: return r.skokNull ? QString() : QString::number(r.Skok);
    default: return QString();
    }
}

QVariant GaugeListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(index.column() >= 4 || index.column() == 0
                                       ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                       : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return QVariant();
}

QVariant GaugeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return heading(section);
    return QVariant();
}

Qt::ItemFlags GaugeListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The running number is not part of the highlighted selection.
    if (index.column() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GaugeListModel::setRows(std::vector<GaugeListRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}
