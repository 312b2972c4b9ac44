#pragma once
// The model of the gauge grid Grid1: a heading row and, per gauge, "Lp" and the six shown values.
// Rows are compact (the shown values and the row's identity); cells are formatted when they are
// drawn, so a register of thousands of gauges rebuilds quickly.
#include "store/gauges.h"

#include <QAbstractTableModel>
#include <vector>

class GaugeListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    static constexpr int kColumns = 7;
    // Heading and width (twips) of each column.
    static QString heading(int column);
    static int widthTwips(int column);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Replaces every row.
    void setRows(std::vector<GaugeListRow> rows);
    const std::vector<GaugeListRow> &rows() const { return m_rows; }
    // The text of a cell as shown (column 0 is the running number).
    QString cellText(int row, int column) const;

private:
    std::vector<GaugeListRow> m_rows;
};
