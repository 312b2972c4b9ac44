/*
 * Builds read-only reading grids and merges a multi-row heading that MergedHeader paints over its
 * sections. It also gives CellEditor, which types values into a grid through one line edit laid
 * over the cell being edited. The editor's row and column, with the box's visibility, are the
 * editing state that open, commit, enter and leave share. Keys reach it through windowKey; it
 * returns true when it used the key.
 */
#include "measure/extragrid.h"

#include "core/numbers.h"
#include "measure/extracalc.h"
#include "ui/twips.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>

// Only the number of widths is used here. The grid starts with no rows, and each row gets a fixed
// height converted from twips.
QTableWidget *makeReadingGrid(QWidget *parent, const char *name, const QVector<double> &columnWidthsTw,
                              double rowHeightTw)
{
    auto *g = new QTableWidget(0, columnWidthsTw.size(), parent);
    g->setObjectName(QLatin1String(name));
    g->verticalHeader()->hide();
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setDefaultSectionSize(tw(rowHeightTw));
    // The grid's own editors stay off; cell text changes only through setCellText.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->setTabKeyNavigation(false);
    g->setWordWrap(false);
    return g;
}

void setCellText(QTableWidget *grid, int row, int col, const QString &text)
{
    // Items are made on first write, centred and selectable but not editable. A cell never written
    // has no item, and cellText gives an empty string for it.
    QTableWidgetItem *item = grid->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(row, col, item);
    }
    item->setText(text);
}

QString cellText(const QTableWidget *grid, int row, int col)
{
    const QTableWidgetItem *item = grid->item(row, col);
    return item ? item->text() : QString();
}

// ---------------------------------------------------------------------------------------------
// Heading

QVector<HeadingCell> mergeHeading(const QVector<QStringList> &rows, const QVector<int> &mergeDownCols,
                                  const QVector<int> &mergeAcrossRows)
{
    const int R = rows.size();
    // The column count comes from the first row. A shorter row reads as empty text past its end.
    const int C = R ? rows[0].size() : 0;
    auto text = [&](int r, int c) { return c < rows[r].size() ? rows[r][c] : QString(); };
    QVector<QVector<bool>> covered(R, QVector<bool>(C, false));
    QVector<HeadingCell> cells;
    // Runs of equal text down a column become one cell. Texts "A", "A", "B" give (0, c, rowSpan 2,
    // "A"), while the single "B" is left to the row pass below.
    for (int c : mergeDownCols) {
        if (c < 0 || c >= C)
            continue;
        for (int r = 0; r < R;) {
            int end = r + 1;
            while (end < R && text(end, c) == text(r, c))
                ++end;
            if (end - r > 1) {
                cells.append({r, c, end - r, 1, text(r, c)});
                for (int k = r; k < end; ++k)
                    covered[k][c] = true;
            }
            r = end;
        }
    }
    // Every cell not covered by a vertical run becomes a cell. In rows listed in mergeAcrossRows,
    // equal neighbours join: ["x", "y", "y"] gives "x" at column 0 and "y" spanning columns 1–2.
    for (int r = 0; r < R; ++r) {
        const bool across = mergeAcrossRows.contains(r);
        for (int c = 0; c < C;) {
            if (covered[r][c]) {
                ++c;
                continue;
            }
            int end = c + 1;
            while (across && end < C && !covered[r][end] && text(r, end) == text(r, c))
                ++end;
            cells.append({r, c, 1, end - c, text(r, c)});
            c = end;
        }
    }
    // Orders the cells by row, then column.
    std::sort(cells.begin(), cells.end(), [](const HeadingCell &a, const HeadingCell &b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    return cells;
}

MergedHeader::MergedHeader(const QVector<QStringList> &rows, const QVector<double> &rowHeightsTw,
                           const QVector<int> &mergeDownCols, const QVector<int> &mergeAcrossRows, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_cells(mergeHeading(rows, mergeDownCols, mergeAcrossRows))
{
    // The header's height is the sum of these row heights (sizeHint), not a section height.
    for (double h : rowHeightsTw)
        m_rowHeights.append(tw(h));
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
}

QSize MergedHeader::sizeHint() const
{
    int h = 0;
    for (int r : m_rowHeights)
        h += r;
    return QSize(QHeaderView::sizeHint().width(), h);
}

void MergedHeader::paintEvent(QPaintEvent *)
{
    // Every merged cell is drawn by hand. Its top is the sum of the rows above, its height the
    // rows it spans, and its width the section sizes it spans. Spans past the known rows or
    // sections are cut short. The left edge follows sectionViewportPosition, so horizontal
    // scrolling moves it.
    QPainter p(viewport());
    p.setFont(font());
    const QColor line = palette().color(QPalette::Dark);
    for (const HeadingCell &c : m_cells) {
        int y = 0, h = 0, w = 0;
        for (int r = 0; r < c.row && r < m_rowHeights.size(); ++r)
            y += m_rowHeights[r];
        for (int r = c.row; r < c.row + c.rowSpan && r < m_rowHeights.size(); ++r)
            h += m_rowHeights[r];
        for (int k = c.col; k < c.col + c.colSpan && k < count(); ++k)
            w += sectionSize(k);
        const QRect rect(sectionViewportPosition(c.col), y, w, h);
        p.fillRect(rect, palette().color(QPalette::Button));
        p.setPen(line);
        // Only right and bottom edges are drawn; the neighbouring cell's lines close the rest.
        p.drawLine(rect.topRight(), rect.bottomRight());
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(rect.adjusted(1, 0, -1, 0), Qt::AlignCenter | Qt::TextWordWrap, c.text);
    }
}

// ---------------------------------------------------------------------------------------------
// Cell editor

CellEditor::CellEditor(QTableWidget *grid, int firstCol, int lastCol, int insetTw,
                       std::function<void(int row)> committed)
    : QObject(grid), m_grid(grid), m_firstCol(firstCol), m_lastCol(lastCol), m_inset(tw(insetTw)),
      m_committed(std::move(committed))
{
    // The box is a child of the viewport, so it shares the cells' coordinates. Hidden means no
    // cell is being edited.
    m_box = new QLineEdit(grid->viewport());
    m_box->setObjectName(QStringLiteral("Text1"));
    m_box->setFrame(false);
    m_box->setAlignment(Qt::AlignCenter);
    m_box->hide();
    m_box->installEventFilter(this);
    // The header settles its height when the window is first laid out: the box follows its cell.
    grid->viewport()->installEventFilter(this);
    connect(grid, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (col >= m_firstCol && col <= m_lastCol)
            open(row, col);
    });
    // Scrolling moves the box along with its cell.
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
}

bool CellEditor::isOpen() const { return !m_box->isHidden(); }

void CellEditor::place()
{
    if (m_row < 0 || !isOpen())
        return;
    const QRect r = m_grid->visualItemRect(m_grid->item(m_row, m_col));
    // The box leaves m_inset pixels of the cell uncovered at the right and bottom.
    m_box->setGeometry(r.x(), r.y(), r.width() - m_inset, r.height() - m_inset);
}

void CellEditor::open(int row, int col)
{
    if (row < 0 || row >= m_grid->rowCount() || col < m_firstCol || col > m_lastCol)
        return;
    // Moving to another cell commits the old one first. An empty box does not overwrite it.
    if (isOpen() && (row != m_row || col != m_col))
        commit(false);
    // An item must exist for visualItemRect and scrollToItem to find the cell.
    if (!m_grid->item(row, col))
        setCellText(m_grid, row, col, QString());
    m_row = row;
    m_col = col;
    m_grid->setCurrentCell(row, col);
    m_grid->scrollToItem(m_grid->item(row, col));
    m_box->setText(cellText(m_grid, row, col));
    m_box->show();
    place();
    m_box->raise();
    // The old text is selected, so typing replaces it.
    m_box->selectAll();
    m_box->setFocus(Qt::OtherFocusReason);
}

void CellEditor::commit(bool evenEmpty)
{
    if (m_row < 0 || m_row >= m_grid->rowCount())
        return;
    const QString t = m_box->text();
    // Empty text is written only when evenEmpty is set (Enter). The callback runs on every write,
    // even an unchanged one; m_modified is set only on a real change.
    if (t.isEmpty() && !evenEmpty)
        return;
    if (t != cellText(m_grid, m_row, m_col))
        m_modified = true;
    setCellText(m_grid, m_row, m_col, t);
    if (m_committed)
        m_committed(m_row);
}

void CellEditor::enter()
{
    if (!isOpen())
        return;
    commit(true);
    // Enter moves down. Past the last row it wraps to row 0 of the next column, and from the last
    // column back to the first. With columns 1–3 and 4 rows, (3, 3) goes to (0, 1).
    int row = m_row + 1, col = m_col;
    if (row >= m_grid->rowCount()) {
        row = 0;
        col = col >= m_lastCol ? m_firstCol : col + 1;
    }
    // With m_row at −1, the commit that open makes returns at once, so the cell is not committed
    // twice.
    m_row = m_col = -1;   // committed already; the box moves on
    open(row, col);
}

void CellEditor::leave()
{
    if (!isOpen())
        return;
    commit(false);
    m_box->hide();
    m_row = m_col = -1;
}

void CellEditor::removeCurrentRow()
{
    // The current row is removed only while at least two rows remain.
    leave();
    const int row = m_grid->currentRow();
    if (m_grid->rowCount() >= 2 && row >= 0)
        m_grid->removeRow(row);
}

bool CellEditor::isModified() const
{
    if (m_modified)
        return true;
    // Text typed but not yet committed also counts as a change.
    return isOpen() && m_row >= 0 && m_row < m_grid->rowCount() && m_box->text() != cellText(m_grid, m_row, m_col);
}

std::optional<QPoint> CellEditor::firstNotNumber() const
{
    // Columns are scanned left to right, each top to bottom. The point holds the column as x and
    // the row as y.
    for (int c = m_firstCol; c <= m_lastCol; ++c)
        for (int row = 0; row < m_grid->rowCount(); ++row)
            if (isNull(typedValue(cellText(m_grid, row, c))))
                return QPoint(c, row);
    return std::nullopt;
}

bool CellEditor::gridKey(QKeyEvent *e)
{
    const int row = m_grid->currentRow(), col = m_grid->currentColumn();
    // Keys with Ctrl or Alt, and keys on a current cell outside the editable columns, are left to
    // others.
    if (row < 0 || col < m_firstCol || col > m_lastCol || e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
        open(row, col);
        return true;
    }
    const QString t = e->text();
    // A printable, non-space character opens the editor and becomes its whole text.
    if (t.size() == 1 && t[0].isPrint() && !t[0].isSpace()) {
        open(row, col);
        m_box->setText(t);
        return true;
    }
    return false;
}

bool CellEditor::windowKey(QKeyEvent *e, QWidget *target)
{
    const int key = e->key();
    // Escape is never taken here, so the window still receives it.
    if (key == Qt::Key_Escape)
        return false;
    if (target == m_box && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        enter();
        return true;
    }
    if (target == m_box && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
        // Tab leaves the grid as it would from the grid itself, not to the grid that holds the box.
        const bool forward = key == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier);
        QWidget *next = m_grid;
        // Walks the focus chain from the grid. It skips widgets inside the grid (the box among
        // them) and widgets that take no Tab focus or are hidden or disabled. With none left, the
        // walk ends back at the grid itself.
        do
            next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        while (next != m_grid
               && (m_grid->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) || !next->isVisible()
                   || !next->isEnabled()));
        leave();
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // Keys aimed at the grid are handled by gridKey; all others go on unhandled.
    return target == m_grid && gridKey(e);
}

bool CellEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A resized viewport moves the box to its cell again.
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        place();
    if (watched == m_box && event->type() == QEvent::FocusOut) {
        // A notice over the window or a switch to another program does not end the editing.
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
            leave();
    }
    // The events are never swallowed; they pass on to their targets.
    return QObject::eventFilter(watched, event);
}
