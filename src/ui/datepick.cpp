/*
 * Helpers for yyyy-MM-dd date boxes. checkDateLength warns about a text that is not 10 characters
 * long, datePick opens a calendar window beside a box and writes the chosen date back,
 * datePickPosition places that window, and calendarPicture draws a small calendar icon.
 */
#include "ui/datepick.h"

#include "ui/dialogwindow.h"
#include "ui/messages.h"
#include "ui/twips.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
}

QString dateFormatMessage()
{
    return QStringLiteral("Niepoprawny format daty.") + QLatin1Char('\n')
        + QStringLiteral("Stosowany w programie format  RRRR-MM-DD");
}

bool checkDateLength(QLineEdit *box, Messenger &m)
{
    // Only the length is tested: any 10-character text passes, and a null box fails with the
    // message.
    if (box && box->text().size() == 10)
        return true;
    m.beep();
    m.Komunikat(dateFormatMessage(), 2, 16, QStringLiteral("UWAGA !!!"));
    return false;
}

DatePickDialog::DatePickDialog(const QDate &start, QWidget *parent)
    : QDialog(parent, dialogFlags(true))
{
    guardModalWindow(this);
    setObjectName(QStringLiteral("DatePick"));
    setModal(true);
    setWindowTitle(QStringLiteral("Data"));

    Calendar1 = new QCalendarWidget(this);
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    // Day and month names in Polish, weeks from Monday, whatever the desktop's locale.
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    Calendar1->setLocale(polish);
    Calendar1->setFirstDayOfWeek(Qt::Monday);
    Calendar1->setGridVisible(true);
    Calendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar1->setSelectedDate(start);

    Command1 = new QPushButton(QStringLiteral("&OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("&Anuluj"), this);
    Command2->setObjectName(QStringLiteral("Command2"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Calendar1);
    layout->addLayout(buttons);
    // The window is fixed at the size its layout asks for, so it cannot be resized.
    setFixedSize(sizeHint());

    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    // A double click or Enter on a day accepts, just as OK does.
    connect(Calendar1, &QCalendarWidget::activated, this, &QDialog::accept);
    Calendar1->setFocus();
}

QDate DatePickDialog::selectedDate() const { return Calendar1->selectedDate(); }

QPoint datePickPosition(QLineEdit *box, QWidget *window)
{
    if (!window)
        window = box->window();
    // The box's offset within the window: a box at global (300,250) in a window whose content
    // starts at (200,150) gives (100,100).
    const QPoint boxPos = box->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
    // The window's left and top are its outer corner, the box's position is inside it.
    const QPoint origin = window->isWindow() ? window->pos() : window->mapToGlobal(QPoint(0, 0));
    // The dialog goes tw(100) to the right of the box's right edge and tw(300) below its top,
    // measured from the window's outer corner.
    return QPoint(origin.x() + boxPos.x() + box->width() + tw(100), origin.y() + boxPos.y() + tw(300));
}

bool datePick(QLineEdit *box, QWidget *window)
{
    if (!box)
        return false;
    if (!window)
        window = box->window();
    // A text that is not a date in this format starts the calendar at today.
    QDate start = QDate::fromString(box->text(), kDateFormat);
    if (!start.isValid())
        start = QDate::currentDate();

    // These guards notice whether the box or the dialog was destroyed while exec() ran its nested
    // event loop, for example when the parent window closed.
    QPointer<QLineEdit> target = box;
    QPointer<DatePickDialog> dlg = new DatePickDialog(start, window);
    dlg->move(datePickPosition(box, window));
    const bool ok = dlg->exec() == QDialog::Accepted;
    if (!dlg)
        return false;
    const QDate chosen = dlg->selectedDate();
    // The dialog is deleted here because its parent window would otherwise keep it until the
    // window itself goes.
    delete dlg.data();
    if (!ok || !target || !chosen.isValid())
        return false;
    target->setText(chosen.toString(kDateFormat));
    return true;
}

QPixmap calendarPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const double s = size;
    // A page of a wall calendar: red top strip, rings, a grid of days.
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 3.5, s - 3, s - 5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawRect(QRectF(2, 4, s - 4, s * 0.22));
    p.setBrush(QColor(60, 60, 60));
    for (double x : {s * 0.3, s * 0.7 - 2})
        p.drawRect(QRectF(x, 1, 2, 5));
    p.setBrush(QColor(90, 90, 90));
    // For size 32: top = 4 + 7.04 + 2 = 13.04 and cell = 6.5, so each of the 3 rows is (32 − 13.04
    // − 2) / 3 ≈ 5.65 high, with its square at 55% of that.
    const double top = 4 + s * 0.22 + 2, cell = (s - 6) / 4.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p.drawRect(QRectF(3.5 + c * cell, top + r * (s - top - 2) / 3.0, cell * 0.55, (s - top - 2) / 3.0 * 0.55));
    return pm;
}
