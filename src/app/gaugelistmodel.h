#pragma once
// The model of the gauge grid Grid1: a heading row and, per gauge, "Lp" and the six shown values.
// A rebuild gives the model the identities of the rows in the register's order; the shown values
// are read in blocks when the grid first asks for them, and the number columns the search needs
// are read once per rebuild when the search first needs them. So a register of thousands of gauges
// rebuilds at every activation in about the time the engine needs to walk the table.
#include "store/gauges.h"

#include <QAbstractTableModel>
#include <memory>
#include <vector>

class Database;

class GaugeListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GaugeListModel(Database &db, QObject *parent = nullptr);

    static constexpr int kColumns = 7;
    // Heading and width (twips) of each column.
    static QString heading(int column);
    static int widthTwips(int column);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Replaces every row: the rows' identities in the register's order.
    void setRowIds(std::vector<qint64> rowids);
    qint64 rowId(int row) const { return m_ids[static_cast<size_t>(row)]; }
    // The text of a cell as shown (column 0 is the running number).
    QString cellText(int row, int column) const;
    // "NumerF" or "Numer" of every row, in the rows' order.
    const std::vector<QString> &textColumn(const QString &field) const;

private:
    static constexpr int kBlock = 64;
    const GaugeListRow &shown(int row) const;

    Database &m_db;
    std::vector<qint64> m_ids;
    mutable std::vector<std::unique_ptr<std::vector<GaugeListRow>>> m_blocks;
    mutable std::vector<QString> m_numerF, m_numer;
    mutable bool m_haveNumerF = false, m_haveNumer = false;
};
