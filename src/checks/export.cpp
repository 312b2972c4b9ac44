/*
 * Turns the error table and the selected records into the clipboard text. errorGridCells splits
 * the table's value cells into an upward list and a downward list. exportText writes fixed section
 * headings, each followed by labelled values from an ExportInput.
 */
#include "checks/export.h"

#include "checks/errorgrid.h"
#include "core/numbers.h"

void errorGridCells(const ErrorGridModel &grid, QStringList &upCells, QStringList &downCells)
{
    upCells.clear();
    downCells.clear();
    // Odd grid rows are upward and even rows downward. Each row adds ten cells, empty ones
    // included, so a cell's index in its list matches its point number: point 23 is at index 23 of
    // each list.
    for (int row = 1; row < grid.gridRows(); ++row) {
        QStringList &to = row % 2 == 1 ? upCells : downCells;
        for (int col = 2; col < ErrorGridModel::kColumns; ++col)
            to << grid.text(row, col);
    }
}

QString exportText(const ExportInput &in, const QString &newLine)
{
    QString out;
    const QChar tab = QLatin1Char('\t');
    auto line = [&](const QString &text) { out += text + newLine; };
    // An absent record leaves out only its own lines; its section heading is still written.
    auto field = [&](const std::optional<Record> &r, const char *label, const char *name) {
        if (r)
            line(QString::fromUtf8(label) + tab + defaultText(r->value(QLatin1String(name))));
    };

    line(QStringLiteral("CZUJNIK"));
    field(in.gauge, "Numer fabryczny:", "NumerF");
    field(in.gauge, "Numer ewidencyjny:", "Numer");
    field(in.gauge, "Zakres wskazań [mm]:", "Zakres");
    field(in.gauge, "Działka elementarna [mm]:", "DzialkaE");
    field(in.gauge, "Producent:", "Producent");
    field(in.gauge, "Skok sprawdzania [µm]:", "Skok");
    line(QString());
    line(QStringLiteral("SPRAWDZENIE"));
    field(in.check, "Numer dokumentu:", "NumerS");
    field(in.check, "Data sprawdzenia:", "Data");
    field(in.check, "Sprawdził:", "Nazwisko");
    line(QString());
    line(QStringLiteral("DANE POMIAROWE"));
    // Each direction becomes one line: the label, then every cell after a tab, empty cells
    // included.
    QString up = QStringLiteral("rosnące:"), down = QStringLiteral("malejące:");
    for (const QString &c : in.upCells)
        up += tab + c;
    for (const QString &c : in.downCells)
        down += tab + c;
    line(up);
    line(down);
    line(QString());
    line(QStringLiteral("WYNIKI"));
    for (const auto &r : in.results)
        line(r.first + tab + r.second);
    return out;
}
