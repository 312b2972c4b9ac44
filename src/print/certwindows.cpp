/*
 * Builds the two modal text editors on ModalForm, placing every control by position in the form's
 * layout units. USwiadectwo loads settings fields Op1..Op6 and Wysokosc and lets the user paste
 * gauge placeholder codes into the first box. It writes them back through writeSettings.
 * SwiadectwoC fills eight boxes through certtexts::checkText from the selected check, gauge and
 * settings. On printing it stores the boxes into the check with correctCheck, copies them into the
 * in-memory selection and hands the print date to HandOver. Both forms report success by setting
 * DialogAccepted and hiding themselves.
 */
#include "print/certwindows.h"

#include "store/database.h"
#include "state/handover.h"
#include "state/runsettings.h"
#include "state/selection.h"
#include "print/certtexts.h"
#include "store/checks.h"
#include "ui/datepick.h"
#include "ui/inputops.h"
#include "ui/twips.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString kUwaga = QStringLiteral("UWAGA !!!");
// Rows repeat every 720 units while a box is 705 high, leaving 15 units between boxes; row n
// starts at 30 + 720·n.
constexpr double kRowPitch = 720;
constexpr double kBoxHeight = 705;

QPlainTextEdit *memoBox(const char *name)
{
    auto *b = new QPlainTextEdit;
    b->setObjectName(QLatin1String(name));
    b->setTabChangesFocus(true);
    // With tab-to-focus and no wrapping, each line stays as typed and Tab moves to the next box
    // instead of inserting a tab character.
    b->setLineWrapMode(QPlainTextEdit::NoWrap);
    return b;
}

// A left-pointing arrowhead with a short bar, drawn at run time: the triangle's tip sits at x 3
// and the bar reaches x 14 of the 16-pixel square.
QIcon pasteIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 40, 40));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(10, 3), QPointF(10, 13)}));
    p.drawRect(QRectF(9, 6.5, 5, 3));
    return QIcon(pm);
}

} // namespace

// --- USwiadectwo ---

USwiadectwo::USwiadectwo(HandOver &handOver, RunSettings &settings, QWidget *parent)
    : ModalForm(handOver, QStringLiteral("USwiadectwo"), QStringLiteral("Domyślna treść świadectwa"), 10800, 6600,
                parent), m_handOver(handOver), m_settings(settings)
{
    // op names the settings field OpN the box loads; Text8 has 0, so it starts empty, and zapisz
    // leaves it out of its own list.
    struct Def {
        const char *caption;
        QPlainTextEdit **box;
        const char *name;
        int op;   // 0: not stored
    };
    const Def defs[] = {
        {"Przedmiot wzorcowania", &Text1, "Text1", 1}, {"Zgłaszający użytkownik", &Text8, "Text8", 0},
        {"Metoda wzorcowania", &Text3, "Text3", 3},    {"Warunki środowiskowe", &Text4, "Text4", 4},
        {"Spójność pomiarowa", &Text5, "Text5", 5},    {"Wyniki wzorcowania", &Text2, "Text2", 2},
        {"Niepewność pomiaru", &Text6, "Text6", 6},
    };
    double top = 30;
    for (const Def &d : defs) {
        label(QString::fromUtf8(d.caption), 120, top + 60, 2200, 255);
        *d.box = place(memoBox(d.name), 2340, top, 5400, kBoxHeight);
        if (d.op) {
            const QString field = QStringLiteral("Op%1").arg(d.op);
            // A null settings field shows the built-in proposal, so the defaults are prefilled
            // until other text is saved.
            setMemoText(*d.box, m_settings.record.isNull(field) ? certtexts::proposal(d.op) : m_settings.record.text(field));
        }
        top += kRowPitch;
    }
    Command3 = place(new QPushButton, 7800, 30, 375, 375);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setIcon(pasteIcon());
    Command3->setToolTip(QStringLiteral("Wstaw zaznaczoną właściwość do tekstu"));
    List1 = place(new QListWidget, 8220, 30, 2430, 1425);
    List1->setObjectName(QStringLiteral("List1"));
    List1->addItems(certtexts::gaugePlaceholderEntries());
    // List2 gets only a picture, not a button, and no handler reads it; only List1's entries can
    // be inserted.
    auto *image2 = label(QString(), 7800, 2910, 375, 375, nullptr, "Image2");
    image2->setPixmap(pasteIcon().pixmap(16, 16));
    image2->setAlignment(Qt::AlignCenter);
    List2 = place(new QListWidget, 8220, 2910, 2430, 1425);
    List2->setObjectName(QStringLiteral("List2"));
    List2->addItems(certtexts::devicePlaceholderEntries());

    label(QStringLiteral("Wielkość nagłówka pierwszej strony świadectwa (wielkość nagłówka papieru firmowego):"), 120,
          5130, 7400, 255);
    Text7 = place(new QLineEdit, 7560, 5085, 375, 315);
    Text7->setObjectName(QStringLiteral("Text7"));
    // One character: the header height is a single digit, shown as 3 when Wysokosc is null.
    Text7->setMaxLength(1);
    const QVariant h = m_settings.record.value(QStringLiteral("Wysokosc"));
    Text7->setText(h.isNull() || !h.isValid() ? QStringLiteral("3") : QString::number(h.toLongLong()));

    Command1 = place(new QPushButton(QStringLiteral("&Zapisz")), 3840, 5640, 1215, 420);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = place(new QPushButton(QStringLiteral("&Anuluj")), 5280, 5640, 1215, 420);
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(Command1, &QPushButton::clicked, this, &USwiadectwo::zapisz);
    connect(Command2, &QPushButton::clicked, this, &USwiadectwo::closeCancelled);
    connect(Command3, &QPushButton::clicked, this, &USwiadectwo::insertPlaceholder);
    installKeyPreview();
    Text1->setFocus();
}

void USwiadectwo::insertPlaceholder()
{
    // A current item that is not selected counts as no choice, so a deselected list gives the
    // warning.
    QListWidgetItem *item = List1->currentItem();
    if (!item || !item->isSelected()) {
        m_handOver.msg().Komunikat(QStringLiteral("Zaznacz właściwość do wklejenia!"), 2, 16, kUwaga);
        return;
    }
    // left(3) keeps the code "{1}".."{5}" of an entry such as "{1} Numer fabryczny". It is
    // inserted at the cursor, and then the cursor moves to the end.
    Text1->insertPlainText(item->text().left(3));
    Text1->moveCursor(QTextCursor::End);
    Text1->setFocus();
}

void USwiadectwo::zapisz()
{
    // Checked before anything is written, so a bad height saves none of the texts.
    if (!isNumeric(Text7->text())) {
        m_handOver.msg().beep();
        m_handOver.msg().Komunikat(QStringLiteral("Wysokość nagłówka strony nie jest liczbą - Popraw !"), 2, 16, kUwaga);
        Text7->setFocus();
        return;
    }
    Record r;
    const std::pair<int, QPlainTextEdit *> boxes[] = {{1, Text1}, {2, Text2}, {3, Text3},
                                                      {4, Text4}, {5, Text5}, {6, Text6}};
    for (const auto &b : boxes) {
        const QString t = memoText(b.second);
        // An emptied box is stored as null, so reopening the form shows the built-in proposal
        // again and checkText gives an empty default.
        r.set(QStringLiteral("Op%1").arg(b.first), t.isEmpty() ? QVariant() : QVariant(t));
    }
    r.set(QStringLiteral("Wysokosc"), Text7->text());
    QString err;
    if (!m_settings.writeSettings(r, &err)) {
        m_handOver.msg().beep();
        m_handOver.msg().Komunikat(QStringLiteral("Nie zapisano domyślnej treści świadectwa.") + QLatin1Char('\r')
                                    + QStringLiteral("(") + err + QStringLiteral(")"),
                                2, 16, kUwaga);
        // On failure the form stays open with the user's texts.
        return;
    }
    m_handOver.DialogAccepted = true;
    hide();
}

// --- SwiadectwoC ---

SwiadectwoC::SwiadectwoC(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, QWidget *parent)
    : ModalForm(handOver, QStringLiteral("SwiadectwoC"), QStringLiteral("Treść świadectwa"), 10200, 7270, parent), m_db(db), m_handOver(handOver), m_settings(settings), m_sel(sel)
{
    struct Def {
        const char *caption;
        QPlainTextEdit **box;
        const char *name;
        int op;
    };
    const Def defs[] = {
        {"Przedmiot wzorcowania", &Text1, "Text1", 1}, {"Zgłaszający użytkownik", &Text8, "Text8", 8},
        {"Metoda wzorcowania", &Text3, "Text3", 3},    {"Warunki środowiskowe", &Text4, "Text4", 4},
        {"Spójność pomiarowa", &Text5, "Text5", 5},    {"Wyniki wzorcowania", &Text2, "Text2", 2},
        {"Niepewność pomiaru", &Text6, "Text6", 6},    {"Stan ogólny UWAGI", &Text9, "Text9", 9},
    };
    const Record check = m_sel.currentCheck.value_or(Record());
    const Record gauge = m_sel.currentGauge.value_or(Record());
    double top = 30;
    std::size_t i = 0;
    for (const Def &d : defs) {
        QLabel *l = label(QString::fromUtf8(d.caption), 120, top + 60, 2200, 255);
        *d.box = place(memoBox(d.name), 2340, top, 7650, kBoxHeight);
        setMemoText(*d.box, certtexts::checkText(d.op, check, m_settings.record, gauge));
        // Rows are kept in definition order, the eight definitions filling the eight-entry array;
        // arrangeForReport and drukuj both work from it.
        m_rows[i++] = Row{d.op, l, *d.box};
        top += kRowPitch;
    }
    m_dateLabel = label(QStringLiteral("Data wydruku"), 120, top + 30, 2200, 255);
    Text7 = place(new QLineEdit, 2340, top, 1200, 315);
    Text7->setObjectName(QStringLiteral("Text7"));
    Text7->setMaxLength(10);
    // The print date starts as today in the yyyy-MM-dd form that isPrintDate accepts; ten
    // characters is exactly that form.
    Text7->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    Image1 = label(QString(), 3615, top, 315, 315, nullptr, "Image1");
    Image1->setPixmap(calendarPicture());
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);

    Command1 = place(new QPushButton(QStringLiteral("&Drukuj")), 3480, top + 465, 1215, 420);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = place(new QPushButton(QStringLiteral("&Anuluj")), 4920, top + 465, 1215, 420);
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(Command1, &QPushButton::clicked, this, &SwiadectwoC::drukuj);
    connect(Command2, &QPushButton::clicked, this, &SwiadectwoC::closeCancelled);
    setDateBox(Text7, Image1);
    installKeyPreview();
    Text1->setFocus();
}

void SwiadectwoC::arrangeForReport()
{
    setWindowTitle(QStringLiteral("Treść nagłówka raportu"));
    // Every op asked for below is in m_rows, so the fallback to the first row is reached only for
    // an op that no row holds.
    auto row = [this](int op) -> Row & {
        for (Row &r : m_rows)
            if (r.op == op)
                return r;
        return m_rows[0];
    };
    // Hidden rows remain in m_rows, so drukuj still writes their loaded texts into the check.
    for (int op : {8, 3, 2, 6, 9}) {
        row(op).label->hide();
        row(op).box->hide();
    }
    auto moveRow = [](Row &r, double top) {
        r.label->move(r.label->x(), tw(top + 60));
        r.box->move(r.box->x(), tw(top));
    };
    // Op1 keeps its top of 30, and Op4 and Op5 take the second and third row positions, 30 + 720
    // and 30 + 2·720.
    moveRow(row(4), 750);
    moveRow(row(5), 1470);
    // The date row lands at 1470 + 705 = 2175 and the buttons at 2640. The fixed height is 2175 +
    // 465 + 1015 less the caption height.
    const double dateTop = 1470 + kBoxHeight;
    m_dateLabel->move(m_dateLabel->x(), tw(dateTop + 30));
    Text7->move(Text7->x(), tw(dateTop));
    Image1->move(Image1->x(), tw(dateTop));
    Command1->move(Command1->x(), tw(dateTop + 465));
    Command2->move(Command2->x(), tw(dateTop + 465));
    setFixedHeight(tw(dateTop + 465 + 1015 - kFormCaptionTw));
}

void SwiadectwoC::drukuj()
{
    // The certificate goes to the customer: a date that is not a date is corrected, never replaced.
    if (!certtexts::isPrintDate(Text7->text())) {
        m_handOver.msg().beep();
        m_handOver.msg().Komunikat(dateFormatMessage(), 2, 16, kUwaga);
        Text7->setFocus();
        return;
    }
    Record changes;
    for (const Row &r : m_rows) {
        const QString t = memoText(r.box);
        // All eight boxes are written, including texts that came unchanged from the settings
        // defaults with their placeholders filled. An emptied box becomes null, so next time
        // checkText shows the default again.
        changes.set(QStringLiteral("Op%1").arg(r.op), t.isEmpty() ? QVariant() : QVariant(t));
    }
    QString err;
    WriteOutcome outcome = WriteOutcome::Written;
    // With no current check nothing is stored and outcome stays Written, so only the print date is
    // handed over.
    if (m_sel.currentCheck) {
        // The texts as this window found them: another station may have changed them meanwhile.
        Record seen;
        seen.set(QStringLiteral("IDid"), m_sel.currentCheck->value(QStringLiteral("IDid")));
        for (const QString &f : changes.fields())
            seen.set(f, m_sel.currentCheck->value(f));
        outcome = correctCheck(m_db, seen, changes, &err);
    }
    if (outcome == WriteOutcome::ChangedElsewhere || outcome == WriteOutcome::Deleted) {
        // Nothing is printed from texts that are no longer the check's; the main window shows it anew.
        m_handOver.msg().beep();
        m_handOver.msg().Komunikat(correctionRefusedText(outcome, QStringLiteral("sprawdzenia")), 2, 16, kUwaga);
        closeCancelled();
        return;
    }
    // A failed write keeps the form open, so the user can try again with the texts intact.
    if (outcome == WriteOutcome::Failed) {
        m_handOver.msg().beep();
        m_handOver.msg().Komunikat(QStringLiteral("Nie zapisano treści świadectwa w bazie danych.") + QLatin1Char('\r')
                                    + QStringLiteral("(") + err + QStringLiteral(")"),
                                2, 16, kUwaga);
        return;
    }
    // Copying the written values into the selected check keeps its next seen record equal to what
    // was just written.
    if (m_sel.currentCheck)
        for (const QString &f : changes.fields())
            m_sel.currentCheck->set(f, changes.value(f));
    // Set only after a successful or skipped write, so a refused or failed save never hands over a
    // print date.
    m_handOver.PrintDate = Text7->text();
    m_handOver.DialogAccepted = true;
    hide();
}

