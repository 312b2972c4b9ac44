/*
 * Serves the gauge grid from a list of row identities. The shown values are fetched lazily in
 * blocks of kBlock rows, and the two number columns are fetched only when asked for. setRowIds
 * resets every cache, so each cache belongs to one list of identities. shown() fills a block the
 * first time any of its rows is requested, and textColumn reads a whole column once per rebuild.
 * The caches are mutable because they are filled from const accessors such as data() and
 * cellText().
 */
#include "app/gaugelistmodel.h"

#include "core/numbers.h"

#include <QHash>

namespace {
struct Column {
    const char *heading;
    int width;
};
// Holds exactly kColumns entries in display order, with widths in twips.
const Column kCols[GaugeListModel::kColumns] = {
    {"Lp", 500},          {"Numer fabryczny", 1500},     {"Numer ewidencyjny", 1500}, {"Producent", 1650},
    {"Zakres wskazań [mm]", 1000}, {"Działka [mm]", 1000}, {"Skok [µm]", 1000},
};
} // namespace

GaugeListModel::GaugeListModel(Database &db, QObject *parent) : QAbstractTableModel(parent), m_db(db) {}

QString GaugeListModel::heading(int column)
{
    return column >= 0 && column < kColumns ? QString::fromUtf8(kCols[column].heading) : QString();
}

int GaugeListModel::widthTwips(int column) { return column >= 0 && column < kColumns ? kCols[column].width : 0; }

int GaugeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

int GaugeListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

void GaugeListModel::setRowIds(std::vector<qint64> rowids)
{
    beginResetModel();
    m_ids = std::move(rowids);
    m_blocks.clear();
    // The block count rounds up: 130 ids give (130 + 63) / 64 = 3 blocks, and the last block holds
    // 2 rows. Each block pointer starts empty until shown() fills it.
    m_blocks.resize((m_ids.size() + kBlock - 1) / kBlock);
    m_numerF.clear();
    m_numer.clear();
    m_haveNumerF = m_haveNumer = false;
    endResetModel();
}

const GaugeListRow &GaugeListModel::shown(int row) const
{
    // For row 130, b = 130 / 64 = 2, and the row's place inside the block is 130 % 64 = 2.
    const size_t b = static_cast<size_t>(row) / kBlock;
    if (!m_blocks[b]) {
        // The last block may be short, hence the qMin with the number of ids.
        const size_t from = b * kBlock, to = qMin(from + kBlock, m_ids.size());
        auto block = std::make_unique<std::vector<GaugeListRow>>(to - from);
        QHash<qint64, size_t> at;
        std::vector<qint64> ids;
        for (size_t i = from; i < to; ++i) {
            GaugeListRow &r = (*block)[i - from];
            r.rowid = m_ids[i];
            r.Zakres = r.DzialkaE = kNull;    // a row that is gone shows empty cells
            // at maps each identity to its slot, so results are placed by rowid whatever order
            // shownValues returns them in. A value whose rowid is not in the block is dropped.
            at.insert(m_ids[i], i - from);
            ids.push_back(m_ids[i]);
        }
        std::vector<GaugeListRow> values;
        gauges::shownValues(m_db, ids, values);
        for (GaugeListRow &v : values) {
            const auto it = at.constFind(v.rowid);
            if (it != at.constEnd())
                (*block)[it.value()] = std::move(v);
        }
        m_blocks[b] = std::move(block);
    }
    return (*m_blocks[b])[static_cast<size_t>(row) % kBlock];
}

QString GaugeListModel::cellText(int row, int column) const
{
    // cellText checks bounds itself, whereas shown() assumes a valid row. An out-of-range request
    // gives an empty string.
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns)
        return QString();
    // The running number comes from the row position alone and never loads a block.
    if (column == 0)
        return QString::number(row + 1);
    const GaugeListRow &r = shown(row);
    switch (column) {
    case 1: return r.NumerF;
    case 2: return r.Numer;
    case 3: return r.Producent;
    case 4: return defaultText(r.Zakres);
    case 5: return defaultText(r.DzialkaE);
    // Column 6, the step, is empty when skokNull is set.
    default: return r.skokNull ? QString() : QString::number(r.Skok);
    }
}

const std::vector<QString> &GaugeListModel::textColumn(const QString &field) const
{
    // Any field other than "Numer" (compared case-insensitively) selects the NumerF column.
    const bool numer = field.compare(QLatin1String("Numer"), Qt::CaseInsensitive) == 0;
    bool &have = numer ? m_haveNumer : m_haveNumerF;
    std::vector<QString> &texts = numer ? m_numer : m_numerF;
    if (!have) {
        // The column is read for all identities at once and kept until the next setRowIds clears
        // the flag.
        gauges::textColumn(m_db, numer ? QStringLiteral("Numer") : QStringLiteral("NumerF"), m_ids, texts);
        have = true;
    }
    return texts;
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
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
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
