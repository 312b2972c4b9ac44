#include "checks/danebaza.h"

#include "app/appstate.h"
#include "measure/measuringwindow.h"
#include "ui/datepick.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QString kUwaga = QStringLiteral("UWAGA !!!");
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
    const double top = 4 + s * 0.22 + 2, cell = (s - 6) / 4.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p.drawRect(QRectF(3.5 + c * cell, top + r * (s - top - 2) / 3.0, cell * 0.55, (s - top - 2) / 3.0 * 0.55));
    return pm;
}

QString DaneBaza::zeroNotice()
{
    return QStringLiteral("Używając urządzenia pomiarowego ustaw sprawdzany czujnik na ZERO, następnie wyzeruj "
                          "wskazania urządzenia pomiarowego.");
}

DaneBaza::DaneBaza(AppState &state, QWidget *parent)
    : ModalForm(state, QStringLiteral("DaneBaza"), QStringLiteral("Wprowadź"), 5400, 4200, parent)
{
    label(QStringLiteral("Numer dokumentu :"), 120, 165, 1800, 255);
    Text7 = place(new QLineEdit, 1980, 120, 2400, 315);
    Text7->setObjectName(QStringLiteral("Text7"));
    Text7->setMaxLength(20);

    label(QStringLiteral("Data sprawdzenia :"), 120, 555, 1800, 255);
    Text3 = place(new QLineEdit, 1980, 510, 1200, 315);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setMaxLength(10);
    Image1 = label(QString(), 3255, 510, 315, 315, nullptr, "Image1");
    Image1->setPixmap(calendarPicture());
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);

    label(QStringLiteral("Osoba sprawdzająca :"), 120, 945, 1800, 255);
    Text4 = place(new QLineEdit, 1980, 900, 3180, 315);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setMaxLength(kNazwiskoLength);

    label(QStringLiteral("Stan ogólny (UWAGI) :"), 120, 1335, 3000, 255);
    Text1 = place(new QPlainTextEdit, 120, 1590, 5040, 1455);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setTabChangesFocus(true);

    Command1 = place(new QPushButton(QStringLiteral("&Dalej >>")), 1320, 3240, 1215, 420);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = place(new QPushButton(QStringLiteral("&Anuluj")), 2760, 3240, 1215, 420);
    Command2->setObjectName(QStringLiteral("Command2"));

    connect(Command1, &QPushButton::clicked, this, &DaneBaza::dalej);
    connect(Command2, &QPushButton::clicked, this, &DaneBaza::anuluj);
    setDateBox(Text3, Image1);
    installKeyPreview();
    Text7->setFocus();
}

DaneBaza::~DaneBaza()
{
    delete m_measure.data();
}

MeasuringWindow *DaneBaza::measuringWindow() const { return m_measure.data(); }

void DaneBaza::dalej()
{
    const struct {
        QWidget *box;
        QString text;
        const char *message;
    } required[] = {
        {Text7, Text7->text(), "Nie wprowadzono numeru dokumentu."},
        {Text3, Text3->text(), "Nie wprowadzono daty sprawdzenia."},
        {Text4, Text4->text(), "Nie wprowadzono osoby sprawdzającej."},
    };
    for (const auto &r : required) {
        if (r.text.trimmed().isEmpty()) {
            m_state.msg().beep();
            m_state.msg().Komunikat(QString::fromUtf8(r.message), 2, 16, kUwaga);
            r.box->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    m_state.DialogAccepted = true;
    hide();
    if (tag == QLatin1String("N")) {
        m_state.msg().Komunikat(zeroNotice(), 2, 16, kUwaga);
        delete m_measure.data();
        m_measure = createMeasuringWindow(m_state, parentWidget());
        m_measure->exec();
    }
}

void DaneBaza::anuluj()
{
    m_state.DialogAccepted = false;
    hide();
}

