/*
 * Builds the history window and fills it from the stored change entries. The constructor fixes the
 * columns and adds a check column when the window is for a gauge. reload reads the entries of the
 * check or of the gauge and replaces every row each time it runs. showHistory calls reload before
 * exec, so a read failure ends with the notice and no window.
 */
#include "checks/historia.h"

#include "store/history.h"
#include "ui/dialogwindow.h"
#include "ui/messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Historia::Historia(Database &db, Messenger &msg, Of of, qint64 id, const QString &title, QWidget *parent)
    : QDialog(parent, dialogFlags(true) | Qt::WindowMaximizeButtonHint), m_db(db), m_msg(msg), m_of(of), m_id(id), m_title(title)
{
    setObjectName(QStringLiteral("Historia"));
    setWindowTitle(QStringLiteral("Historia zmian"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Historia zmian: %1").arg(title), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // A gauge's history holds the entries of several checks: a column says which check each is of.
    QStringList headers{QStringLiteral("Czas"), QStringLiteral("Użytkownik@stanowisko"), QStringLiteral("Tablica.pole"),
                        QStringLiteral("Stara wartość"), QStringLiteral("Nowa wartość"), QStringLiteral("Powód")};
    // The column is inserted at index 2 here and at the same index in reload, so headings and
    // cells stay aligned.
    if (of == Of::Gauge)
        headers.insert(2, QStringLiteral("Sprawdzenie"));
    Grid1 = new QTableWidget(0, int(headers.size()), this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setHorizontalHeaderLabels(headers);
    Grid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->verticalHeader()->hide();
    Grid1->horizontalHeader()->setStretchLastSection(true);
    Grid1->setWordWrap(false);
    Command1 = new QPushButton(QStringLiteral("&Zamknij"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    layout->addWidget(Label1);
    layout->addWidget(Grid1);
    layout->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    guardModalWindow(this);
    resize(1000, 480);
}

bool Historia::reload()
{
    QString err;
    const auto entries = m_of == Of::Check ? history::ofCheck(m_db, m_id, &err) : history::ofGauge(m_db, m_id, &err);
    // On a failed read the rows already shown are left as they were.
    if (!entries) {
        m_msg.beep();
        m_msg.Komunikat(QStringLiteral("Nie można odczytać historii zmian.") + QLatin1Char('\r') + err, 2, 16,
                        QStringLiteral("UWAGA !!!"));
        return false;
    }
    // Setting the count to 0 first drops every old item, so a reload with fewer entries leaves no
    // stale rows behind.
    Grid1->setRowCount(0);
    Grid1->setRowCount(int(entries->size()));
    int row = 0;
    for (const history::Entry &e : *entries) {
        QStringList cells{e.localTime(), e.who(), e.where(), history::shown(e.oldValue), history::shown(e.newValue),
                          e.reason};
        if (m_of == Of::Gauge)
            cells.insert(2, e.checkId.isNull() ? QString()
                                               : QStringLiteral("%1 (IDid %2)").arg(e.numerS.toString()).arg(e.checkId.toLongLong()));
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setToolTip(cells[c]);
            Grid1->setItem(row, c, item);
        }
        ++row;
    }
    Grid1->resizeColumnsToContents();
    // Every column except the last is capped at 320 pixels after fitting its content; the last
    // column stretches to fill the rest.
    for (int c = 0; c + 1 < Grid1->columnCount(); ++c)
        Grid1->setColumnWidth(c, qMin(Grid1->columnWidth(c), 320));
    // The title is rebuilt each time, so the "no changes" suffix is added or removed to match the
    // current entries.
    Label1->setText(QStringLiteral("Historia zmian: %1").arg(m_title)
                    + (entries->isEmpty() ? QStringLiteral(" — brak zapisanych zmian.") : QString()));
    return true;
}

void showHistory(Database &db, Messenger &msg, Historia::Of of, qint64 id, const QString &title, QWidget *parent)
{
    Historia window(db, msg, of, id, title, parent);
    if (!window.reload())
        return;
    centreOnScreen(&window);
    window.exec();
}
