/*
 * Collects the header of a check in a modal form and, for a new check, goes on into the measuring
 * run. The constructor lays out the boxes and wires the buttons to dalej and anuluj. Both buttons
 * report through HandOver::DialogAccepted and then hide the form. With tag "N", dalej also shows
 * the zero notice and runs a fresh MeasuringWindow modally. That window is kept in m_measure so
 * the caller can still read it after this form's exec returns.
 */
#include "checks/danebaza.h"

#include "store/database.h"
#include "state/handover.h"
#include "state/runsettings.h"
#include "state/selection.h"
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

QString DaneBaza::zeroNotice()
{
    return QStringLiteral("Używając urządzenia pomiarowego ustaw sprawdzany czujnik na ZERO, następnie wyzeruj "
                          "wskazania urządzenia pomiarowego.");
}

DaneBaza::DaneBaza(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, QWidget *parent)
    : ModalForm(handOver, QStringLiteral("DaneBaza"), QStringLiteral("Wprowadź"), 5400, 4200, parent), m_db(db), m_handOver(handOver), m_settings(settings), m_sel(sel)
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
    // Focus starts on the document number, the first of the required boxes that dalej checks.
    Text7->setFocus();
}

DaneBaza::~DaneBaza()
{
    // m_measure is created with this form's parent, not with the form, so it has to be deleted
    // here. The QPointer reads null if that window is already gone, and deleting null does
    // nothing.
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
    // The boxes are checked in the table's order. The first one that is empty or holds only
    // whitespace gets the beep, the notice and the focus, and nothing is accepted. For example, a
    // filled number with a blank date stops at Text3.
    for (const auto &r : required) {
        if (r.text.trimmed().isEmpty()) {
            m_handOver.msg().beep();
            m_handOver.msg().Komunikat(QString::fromUtf8(r.message), 2, 16, kUwaga);
            r.box->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    m_handOver.DialogAccepted = true;
    // The form is hidden before the measuring window opens, so only that window is on screen
    // during the run.
    hide();
    if (tag == QLatin1String("N")) {
        m_handOver.msg().Komunikat(zeroNotice(), 2, 16, kUwaga);
        // A window left from an earlier dalej is deleted before the new one replaces it, so
        // m_measure always holds the latest run.
        delete m_measure.data();
        m_measure = createMeasuringWindow(m_db, m_handOver, m_settings, m_sel, parentWidget());
        m_measure->exec();
    }
}

void DaneBaza::anuluj()
{
    m_handOver.DialogAccepted = false;
    hide();
}

