/*
 * Holds the error table as flat row-major arrays of text and colours, plus one picture per row,
 * and presents them to a Qt view. Row 0 of the arrays becomes the horizontal header, so the
 * model's row r is array row r+1. Every setter emits the matching change signal unless a
 * beginFill/endFill bracket is open; in that case the view is reset once at endFill.
 * prepareErrorGrid writes headings and decade labels, WypG3 writes the values, and OznaczHist
 * colours the cells and finds the largest shown value.
 */
#include "checks/errorgrid.h"

#include "core/numbers.h"

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <cmath>

ErrorGridModel::ErrorGridModel(QObject *parent) : QAbstractTableModel(parent) { reset(1); }

QColor ErrorGridModel::upRowColor() { return QColor(255, 255, 255); }
QColor ErrorGridModel::downRowColor() { return QColor(200, 255, 255); }
QColor ErrorGridModel::hysteresisColor() { return QColor(255, 255, 0); }

QPixmap ErrorGridModel::upPicture()
{
    static const QPixmap p(QStringLiteral(":/pictures/arrow_up.png"));
    return p;
}

QPixmap ErrorGridModel::downPicture()
{
    static const QPixmap p(QStringLiteral(":/pictures/arrow_down.png"));
    return p;
}

void ErrorGridModel::beginFill()
{
    // m_filling keeps the reset from nesting: a second beginFill before endFill does nothing, and
    // an endFill without a beginFill emits nothing.
    if (!m_filling) {
        m_filling = true;
        beginResetModel();
    }
}

void ErrorGridModel::endFill()
{
    if (m_filling) {
        m_filling = false;
        endResetModel();
    }
}

void ErrorGridModel::reset(int gridRows)
{
    // During a fill the outer reset is already open, so reset opens its own only when no fill is
    // running.
    const bool own = !m_filling;
    if (own)
        beginResetModel();
    // A count of zero or less is raised to 1 so the heading row always exists. Each array is
    // resized, and every cell is emptied, made white and given no picture.
    m_rows = std::max(1, gridRows);
    const std::size_t n = std::size_t(m_rows) * kColumns;
    m_text.assign(n, QString());
    m_bg.assign(n, qRgb(255, 255, 255));
    m_pictures.assign(std::size_t(m_rows), Picture::None);
    if (own)
        endResetModel();
}

QString ErrorGridModel::text(int row, int col) const
{
    return valid(row, col) ? m_text[std::size_t(row) * kColumns + std::size_t(col)] : QString();
}

void ErrorGridModel::changed(int row, int col)
{
    // Per-cell signals are skipped during a fill, because endFill resets the whole view anyway.
    if (m_filling)
        return;
    // Array row 0 is the header and is announced as a header change; every other row maps to model
    // row row-1.
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex i = index(row - 1, col);
        emit dataChanged(i, i);
    }
}

void ErrorGridModel::setText(int row, int col, const QString &text)
{
    if (!valid(row, col))
        return;
    m_text[std::size_t(row) * kColumns + std::size_t(col)] = text;
    changed(row, col);
}

QColor ErrorGridModel::background(int row, int col) const
{
    return valid(row, col) ? QColor(m_bg[std::size_t(row) * kColumns + std::size_t(col)]) : QColor();
}

void ErrorGridModel::setBackground(int row, int col, const QColor &color)
{
    if (!valid(row, col))
        return;
    m_bg[std::size_t(row) * kColumns + std::size_t(col)] = color.rgb();
    changed(row, col);
}

ErrorGridModel::Picture ErrorGridModel::picture(int row) const
{
    return row >= 0 && row < m_rows ? m_pictures[std::size_t(row)] : Picture::None;
}

void ErrorGridModel::setPicture(int row, Picture p)
{
    if (row < 0 || row >= m_rows)
        return;
    m_pictures[std::size_t(row)] = p;
    // The direction picture is drawn in column 1, so that is the cell announced.
    changed(row, 1);
}

// The heading row is not a data row, so a grid of 5 rows shows 4.
int ErrorGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows - 1; }

int ErrorGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant ErrorGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // Shifted back by one to address the arrays, where row 0 is the heading.
    const int row = index.row() + 1, col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(row, col);
    case Qt::BackgroundRole:
        // The first two columns are fixed cells, coloured like the heading.
        if (col < 2)
            return QBrush(QGuiApplication::palette().color(QPalette::Button));
        return QBrush(background(row, col));
    case Qt::ForegroundRole:
        return QBrush(Qt::black);
    case Qt::TextAlignmentRole:
        return int(col == 0 ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
    case Qt::DecorationRole:
        if (col == 1) {
            const Picture p = picture(row);
            if (p == Picture::Up)
                return upPicture();
            if (p == Picture::Down)
                return downPicture();
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant ErrorGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return text(0, section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ErrorGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

int errorGridColumnWidth(int col)
{
    if (col == 0)
        return 600;
    if (col == 1)
        return 250;
    return 500;
}

void prepareErrorGrid(ErrorGridModel &g, int storedRows, double Skok)
{
    // storedRows+1 leaves room for the heading row. The headings give each column's offset within
    // a decade, and column 0 gives each decade's start, both in mm from a step Skok in µm. With
    // Skok 10, column j=3 shows 0.03 and row pair k=2 starts at 0.20, so that cell is point 23 at
    // 0.23 mm.
    g.reset(storedRows + 1);
    g.setText(0, 2, QStringLiteral("0,00"));
    for (int j = 1; j <= 9; ++j)
        g.setText(0, j + 2, formatNumber(j * Skok / 1000.0, QStringLiteral("0.00")));
    // Each decade gets an upward row and a downward row with the same start. The test on 2k+1
    // stops at the last row that fits.
    for (int k = 0; 2 * k + 1 < g.gridRows(); ++k) {
        const QString start = formatNumber(k * Skok / 100.0, QStringLiteral("0.00"));
        g.setText(2 * k + 1, 0, start);
        g.setPicture(2 * k + 1, ErrorGridModel::Picture::Up);
        g.setText(2 * k + 2, 0, start);
        g.setPicture(2 * k + 2, ErrorGridModel::Picture::Down);
    }
}

void WypG3(ErrorGridModel &g, const std::vector<double> &up, const std::vector<double> &down, int N,
           const QString &valueFormat)
{
    // An index outside a vector gives kNull instead of reading past its end.
    auto at = [](const std::vector<double> &a, int i) {
        return i >= 0 && std::size_t(i) < a.size() ? a[std::size_t(i)] : kNull;
    };
    for (int k = 0; 2 * k + 1 < g.gridRows(); ++k) {
        for (int j = 0; j < 10; ++j) {
            const int p = 10 * k + j;
            // Both cells are cleared first, so values left from a longer earlier series disappear.
            // Points above N stay empty: with N=14, decade 0 is filled and decade 1 holds points
            // 10..14.
            g.setText(2 * k + 1, j + 2, QString());
            g.setText(2 * k + 2, j + 2, QString());
            if (p > N)
                continue;
            g.setText(2 * k + 1, j + 2, formatNumber(at(up, p), valueFormat));
            g.setText(2 * k + 2, j + 2, formatNumber(at(down, p), valueFormat));
        }
    }
}

double OznaczHist(ErrorGridModel &g, int N, double h, const QString &valueFormat)
{
    double M = 0;
    const bool compare = !isNull(h);   // without a hysteresis nothing is marked
    // The cells hold rounded values, so the hysteresis is rounded alike: a reading of 2.0000005 shown
    // as "2" beside "0" is the pair that gave the hysteresis shown as "2".
    const float hs = compare ? NaLiczbe(formatNumber(h, valueFormat)) : 0.0f;
    for (int k = 0; 2 * k + 1 < g.gridRows(); ++k) {
        const int upRow = 2 * k + 1, downRow = 2 * k + 2;
        for (int j = 0; j < 10; ++j) {
            const int col = j + 2;
            // Every value cell, including those past N, first gets its row's plain colour, so
            // marks from an earlier series are cleared.
            g.setBackground(upRow, col, ErrorGridModel::upRowColor());
            g.setBackground(downRow, col, ErrorGridModel::downRowColor());
            if (10 * k + j > N)
                continue;
            const QString tu = g.text(upRow, col), td = g.text(downRow, col);
            // Values are read back from the shown text rather than from the measurements, so M and
            // the comparison use what the user sees. An empty cell counts as kNull and is left out
            // of both.
            const double u = tu.isEmpty() ? kNull : double(NaLiczbe(tu));
            const double d = td.isEmpty() ? kNull : double(NaLiczbe(td));
            if (!isNull(u))
                M = std::max(M, std::fabs(u));
            if (!isNull(d))
                M = std::max(M, std::fabs(d));
            // A point is compared only when a hysteresis was given and both directions have a
            // value.
            if (!compare || isNull(u) || isNull(d))
                continue;
            // The difference of two shown values is a whole number of the shown steps; formatting it takes
            // away what the 32-bit values add (4,7 - 3,2 is 1.4999998 as floats).
            if (NaLiczbe(formatNumber(std::fabs(d - u), valueFormat)) >= hs) {
                g.setBackground(upRow, col, ErrorGridModel::hysteresisColor());
                g.setBackground(downRow, col, ErrorGridModel::hysteresisColor());
            }
        }
    }
    // M starts at 0, so a table with no values returns 0.
    return M;
}
