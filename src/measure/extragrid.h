#pragma once
// What the grid windows of the additional measurements share: the reading grid itself, a heading of
// several rows whose equal neighbouring texts merge, and the in-place cell editor (a text box laid
// over a cell: Enter commits and walks down the column, then on to the next one).
#include <QHeaderView>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QTableWidget;

// A grid of the given column widths (twips), cells centred, no editing of its own, one cell current
// at a time, the columns fixed.
QTableWidget *makeReadingGrid(QWidget *parent, const char *name, const QVector<double> &columnWidthsTw,
                              double rowHeightTw);
// Sets a cell's text (making the cell when it has none), centred and not editable by the grid.
void setCellText(QTableWidget *grid, int row, int col, const QString &text);
QString cellText(const QTableWidget *grid, int row, int col);

// A cell of a heading after merging: its first row and column, how far it spans, its text.
struct HeadingCell {
    int row = 0;
    int col = 0;
    int rowSpan = 1;
    int colSpan = 1;
    QString text;
    bool operator==(const HeadingCell &o) const
    {
        return row == o.row && col == o.col && rowSpan == o.rowSpan && colSpan == o.colSpan && text == o.text;
    }
};
// rows[r][c] is the heading text of row r, column c. Equal texts first merge down the rows in the
// columns of `mergeDownCols`, then across the columns in the rows of `mergeAcrossRows` (among cells
// not merged down); every other cell stands alone. Cells in row-major order of their first cell.
QVector<HeadingCell> mergeHeading(const QVector<QStringList> &rows, const QVector<int> &mergeDownCols,
                                  const QVector<int> &mergeAcrossRows);

// The heading of a grid drawn from merged cells over several rows (heights in twips), texts
// wrapped and centred.
class MergedHeader : public QHeaderView {
    Q_OBJECT
public:
    MergedHeader(const QVector<QStringList> &rows, const QVector<double> &rowHeightsTw, const QVector<int> &mergeDownCols,
                 const QVector<int> &mergeAcrossRows, QWidget *parent = nullptr);
    const QVector<HeadingCell> &cells() const { return m_cells; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QVector<HeadingCell> m_cells;
    QVector<int> m_rowHeights;   // pixels
};

// The in-place editor of a grid's cells in columns firstCol..lastCol (every row is a data row).
// A click on such a cell opens it there with the cell's text selected. Enter commits the text (even
// an empty one) and opens the editor on the next row, after the last row on the first row of the
// next column, after the last column back on the first one. When the focus goes elsewhere a
// non-empty text is committed and the editor hides; Tab goes on to the control after the grid.
// `committed` runs after each commit with the row.
class CellEditor : public QObject {
    Q_OBJECT
public:
    CellEditor(QTableWidget *grid, int firstCol, int lastCol, int insetTw, std::function<void(int row)> committed);

    QLineEdit *box() const { return m_box; }
    bool isOpen() const;
    int row() const { return m_row; }
    int col() const { return m_col; }

    // Opens the editor on the cell (after committing a non-empty text where it was open).
    void open(int row, int col);
    // Enter in the editor.
    void enter();
    // Commits a non-empty text and hides the editor (as when the focus leaves it).
    void leave();
    // Removes the grid's current row unless it is the only one (after committing an open editor).
    void removeCurrentRow();
    // True once the user typed into the grid since it was filled: a cell committed with another text,
    // or a text typed into the open editor and not yet committed. (A removed row alone is not: closing
    // without saving brings it back, nothing typed is lost.)
    bool isModified() const;
    // The first cell of the editable columns, column by column from the top, that does not hold a
    // number (as a typed value is read); none when all do.
    std::optional<QPoint> firstNotNumber() const;
    // Keys on the grid itself: Enter or F2 opens the editor on the current cell, a printable
    // character opens it with that character typed. True when the key was taken.
    bool gridKey(QKeyEvent *e);
    // A key the window sees before its control `target`: Enter in the editor, or a key of gridKey()
    // on the grid. True when taken; Esc is always left to the window.
    bool windowKey(QKeyEvent *e, QWidget *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void commit(bool evenEmpty);

    QTableWidget *m_grid;
    QLineEdit *m_box;
    int m_firstCol, m_lastCol;
    int m_inset;
    std::function<void(int)> m_committed;
    int m_row = -1, m_col = -1;
    bool m_modified = false;
};
