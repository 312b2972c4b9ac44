#pragma once
// The text of "Dane do schowka": the selected gauge, the selected check, the shown error table and
// the shown result boxes, one item per line with a tab between label and value. Built from what
// the window shows, so it carries the shown series and its formatting.
#include "store/record.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class ErrorGridModel;

struct ExportInput {
    std::optional<Record> gauge;              // none: the gauge lines are left out
    std::optional<Record> check;              // none: the check lines are left out
    QStringList upCells;                      // value cells of the upward rows, row by row, as shown
    QStringList downCells;                    // the same for the downward rows
    QVector<QPair<QString, QString>> results; // label and box text of each shown box, in order
};

// Every value cell (columns 2..11) of the upward and the downward rows of the error table.
void errorGridCells(const ErrorGridModel &grid, QStringList &upCells, QStringList &downCells);

// The whole text; every line ends with newLine.
QString exportText(const ExportInput &in, const QString &newLine = QStringLiteral("\r\n"));
