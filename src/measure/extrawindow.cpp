/*
 * Shared behaviour of the additional-measurement windows: the Zapisz/Anuluj buttons, labelled
 * value rows, checks that typed values are numbers, reading and replacing the run's rows for a
 * kind, and placing the window on screen. Subclasses implement load() and save() and build their
 * controls with valueRow() and placeButtons(). readRows() and storeRows() go through the
 * ExtraDraft `m_extra`, so nothing is written to the database here. storeRows() is the only place
 * that sets m_saved. showEvent() positions the window every time it is shown.
 */
#include "measure/extrawindow.h"

#include "store/database.h"
#include "state/handover.h"
#include "core/numbers.h"
#include "measure/extracalc.h"
#include "measure/extragrid.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {
const QString kUwaga = QStringLiteral("UWAGA !!!");
}

ExtraWindow::ExtraWindow(Database &db, HandOver &handOver, ExtraDraft &extra, Placement placement, const QString &name,
                         double widthTw, double heightTw, QWidget *parent)
    : ModalForm(handOver, name, QStringLiteral("Pomiary dodatkowe"), widthTw, heightTw, parent), m_extra(extra),
      m_placement(placement), m_db(db), m_handOver(handOver)
{
}

void ExtraWindow::placeButtons(double left1, double top1, double left2, double top2, double width, double height)
{
    // Zapisz calls the subclass's save(), which decides when to call storeRows(); Anuluj only
    // hides the window.
    Command1 = place(new QPushButton(QStringLiteral("&Zapisz")), left1, top1, width, height);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = place(new QPushButton(QStringLiteral("&Anuluj")), left2, top2, width, height);
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(Command1, &QPushButton::clicked, this, [this] { save(); });
    connect(Command2, &QPushButton::clicked, this, &ExtraWindow::anuluj);
}

// Hiding leaves m_saved as it was, so the opener can tell a cancel from a save.
void ExtraWindow::anuluj() { hide(); }

void ExtraWindow::cancelAction()
{
    // Esc is also what a user presses to leave a cell: typed readings never go without a question.
    if (holdsChanges()
        && m_handOver.msg().PytanieNIE(QStringLiteral("Wprowadzone odczyty nie zostały zapisane.") + QLatin1Char('\r')
                                        + QStringLiteral("Czy zamknąć okno bez ich zapisania ?"),
                                    2, 16, kUwaga)
               != Messenger::TAK)
        return;
    anuluj();
}

QLineEdit *ExtraWindow::valueRow(QWidget *frame, const char *name, const QString &caption, const QString &unit,
                                 double top, double boxLeft, double boxWidth)
{
    const QString n = QLatin1String(name);
    // The caption's right edge sits 60 twips before the box: with boxLeft 2000 it spans 60..1940.
    // Its top is 15 twips lower than the box, and it is 270 twips tall against the box's 285, so
    // the two line up vertically.
    QLabel *c = label(caption, 60, top + 15, boxLeft - 120, 270, frame, nullptr);
    c->setObjectName(QStringLiteral("Label_") + n);
    c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *box = place(new QLineEdit, boxLeft, top, boxWidth, 285, frame);
    box->setObjectName(n);
    // The unit label starts 60 twips after the box's right edge.
    QLabel *u = label(unit, boxLeft + boxWidth + 60, top + 15, 480, 270, frame, nullptr);
    u->setObjectName(QStringLiteral("Unit_") + n);
    return box;
}

void ExtraWindow::notANumber(QWidget *focusTo)
{
    m_handOver.msg().Komunikat(QStringLiteral("Wprowadzona wartość nie jest liczbą - Popraw!"), 2, 16, kUwaga);
    if (focusTo)
        focusTo->setFocus(Qt::OtherFocusReason);
}

bool ExtraWindow::allNumbers(const QVector<QLineEdit *> &boxes)
{
    for (QLineEdit *box : boxes) {
        // Boxes are checked in the given order and checking stops at the first failure, so only
        // that box gets the notice and the focus.
        if (isNull(typedValue(box->text()))) {
            notANumber(box);
            return false;
        }
    }
    return true;
}

bool ExtraWindow::allNumbers(CellEditor *cells)
{
    // Committing first puts any text still in the open editor into its cell, so that text is
    // checked as well.
    cells->leave();
    const auto bad = cells->firstNotNumber();
    if (!bad)
        return true;
    notANumber(nullptr);
    // The point holds the column in x and the row in y, so the editor reopens on the offending
    // cell.
    cells->open(bad->y(), bad->x());
    return false;
}

bool ExtraWindow::loadFirstRow(int kat, const QVector<QLineEdit *> &boxes)
{
    const auto rows = readRows(kat);
    if (!rows)
        return false;
    // Without stored rows the boxes keep what they hold. Box i takes field P(i+1) of the first row
    // only.
    if (!rows->isEmpty())
        for (int i = 0; i < boxes.size(); ++i)
            boxes[i]->setText(defaultText(rows->first().value(QStringLiteral("P%1").arg(i + 1))));
    return true;
}

std::optional<QVector<Record>> ExtraWindow::readRows(int kat)
{
    QString err;
    // On failure the returned optional is empty and the notice includes the error text the run
    // reports.
    auto rows = m_extra.rows(m_db, kat, &err);
    if (!rows)
        m_handOver.msg().Komunikat(QStringLiteral("Nie można odczytać zapisanych pomiarów dodatkowych.")
                                    + QLatin1Char('\r') + err,
                                2, 16, kUwaga);
    return rows;
}

void ExtraWindow::storeRows(const QVector<int> &kats, const QVector<Record> &rows)
{
    // The kinds in `kats` are replaced as one unit in the run; storing with the check happens
    // later, in the opener.
    m_extra.replace(kats, rows);
    m_saved = true;
}

void ExtraWindow::showEvent(QShowEvent *e)
{
    ModalForm::showEvent(e);
    // Without any screen, a 32768-pixel square stands in, so the clamping below barely restricts
    // the position.
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect g = s ? s->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
    const QSize outer = frameGeometry().size();
    int left = m_placement == Placement::AtChild ? m_handOver.ChildLeft : g.x() + (g.width() - outer.width()) / 2;
    int top = m_handOver.ChildTop;
    // Beside an opener near the screen's edge the window would be partly out of reach.
    left = qBound(g.left(), left, qMax(g.left(), g.right() + 1 - outer.width()));
    top = qBound(g.top(), top, qMax(g.top(), g.bottom() + 1 - outer.height()));
    move(left, top);
}
