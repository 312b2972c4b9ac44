/*
 * Builds and runs the window that corrects a stored check. The constructor lays out a header frame
 * and a measurement frame, with one table-driven row per additional parameter. Those rows are kept
 * in m_rows, so load(), changes() and Sprawdz() walk the same rows in the same order. load() fills
 * the boxes and hides the rows the gauge has no limit for. "&Zapisz" hides the window only when
 * Sprawdz() passes, and changes() then gives the field values. The ">>" buttons hand m_extra to
 * the additional-measurement windows, and both cancel paths clear it.
 */
#include "checks/popspr.h"

#include "store/database.h"
#include "state/handover.h"
#include "state/selection.h"
#include "checks/danebaza.h"
#include "measure/parameterrows.h"
#include "store/record.h"
#include "ui/datepick.h"
#include "ui/inputops.h"
#include "core/numbers.h"

#include <QDate>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QString kUwaga = QStringLiteral("UWAGA !!!");
// Wider than the first design (5220 twips) so that the longest caption fits whole in the fonts
// available here, which run wider than the one it was drawn for.
constexpr double kWidth = 5880, kHeight = 6045, kFrameWidth = 5670;
constexpr double kRowTop = 300, kPanelLeft = 5040;

// Needs exactly ten characters as well as a valid yyyy-MM-dd date, so a shorter or padded text
// fails even if the parse alone would take it.
bool isDate(const QString &text)
{
    return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}
} // namespace

PopSpr::PopSpr(Database &db, HandOver &handOver, Selection &sel, QWidget *parent)
    : ModalForm(handOver, QStringLiteral("PopSpr"), QStringLiteral("Popraw sprawdzenie"), kWidth, kHeight, parent), m_db(db), m_handOver(handOver), m_sel(sel)
{
    frameNaglowek = place(new QGroupBox(QStringLiteral("Nagłówek")), 60, 30, kFrameWidth, 2430);
    frameNaglowek->setObjectName(QStringLiteral("frameNaglowek"));
    label(QStringLiteral("Numer dokumentu:"), 120, 345, 1800, 255, frameNaglowek);
    Text7 = place(new QLineEdit, 1980, 300, 2400, 315, frameNaglowek);
    Text7->setObjectName(QStringLiteral("Text7"));
    Text7->setMaxLength(20);
    label(QStringLiteral("Data sprawdzenia:"), 120, 735, 1800, 255, frameNaglowek);
    Text3 = place(new QLineEdit, 1980, 690, 1200, 315, frameNaglowek);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setMaxLength(10);
    Image1 = label(QString(), 3255, 690, 315, 315, frameNaglowek, "Image1");
    Image1->setPixmap(calendarPicture());
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    label(QStringLiteral("Osoba sprawdzająca:"), 120, 1125, 1800, 255, frameNaglowek);
    Text4 = place(new QLineEdit, 1980, 1080, 3000, 315, frameNaglowek);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setMaxLength(kNazwiskoLength);
    label(QStringLiteral("Stan ogólny (UWAGI):"), 120, 1515, 1800, 255, frameNaglowek);
    Text9 = place(new QPlainTextEdit, 1980, 1470, 3570, 870, frameNaglowek);
    Text9->setObjectName(QStringLiteral("Text9"));
    Text9->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text9->setTabChangesFocus(true);

    framePomiary = place(new QGroupBox(QStringLiteral("Pomiary")), 60, 2520, kFrameWidth, 2640);
    framePomiary->setObjectName(QStringLiteral("framePomiary"));
    struct Def {
        QLineEdit **box;
        const char *name;
        const char *caption;
        const char *unit;
        const char *field;
        const char *gaugeField;
    };
    // Each entry ties a member pointer to its object name, captions, check field and showing gauge
    // field. Its position in this list is the row index that sets the row's height in the frame,
    // so reordering entries moves rows on screen.
    const Def defs[] = {
        {&Text2, "Text2", "Nacisk pomiarowy (wartość maksymalna):", "[N]", "Nacisk", "NaciskMax"},
        {&Text8, "Text8", "Zakres rozrzutu nacisku:", "[N]", "ZakresRN", "ZakresRN"},
        {&Text6, "Text6", "Histereza nacisku:", "[N]", "HisterezaN", "HisterezaN"},
        {&Text5, "Text5", "Zmiana wskazań wywołana naciskiem bocznym:", "[µm]", "ZmianaW", "ZmianaW"},
        {&Text1, "Text1", "Rozrzut wskazań:", "[µm]", "RozrzutW", "RozrzutW"},
        {&Text10, "Text10", "Niepewność pomiaru:", "[µm]", "NiepPom", nullptr},
        {&Text11, "Text11", "Zmiana położenia kątowego końcówki (diatest):", "[N]", "SilaK", nullptr},
    };
    int index = 0;
    for (const Def &d : defs) {
        const ParameterRowControls c = addParameterRow(framePomiary, kRowTop, index++, d.name, d.caption, d.unit);
        *d.box = c.box;
        m_rows.append(Row{c.box, c.caption, c.unit, d.field, d.gaugeField});
    }
    // The last two numbers are the first and last row a panel stands beside. For example, 0 and 2
    // cover the three force rows whose boxes the first window fills (Text2, Text8, Text6).
    SSPanel1 = addParameterPanel(framePomiary, "SSPanel1", kPanelLeft, kRowTop, 0, 2);
    SSPanel2 = addParameterPanel(framePomiary, "SSPanel2", kPanelLeft, kRowTop, 3, 3);
    SSPanel3 = addParameterPanel(framePomiary, "SSPanel3", kPanelLeft, kRowTop, 4, 4);
    SSPanel4 = addParameterPanel(framePomiary, "SSPanel4", kPanelLeft, kRowTop, 6, 6);

    Command1 = place(new QPushButton(QStringLiteral("&Zapisz")), 1560, 5250, 1215, 390);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = place(new QPushButton(QStringLiteral("&Anuluj")), 3015, 5250, 1215, 390);
    Command2->setObjectName(QStringLiteral("Command2"));
    // The side-force and angular-force windows open one button height lower than their buttons.
    connect(SSPanel1, &QPushButton::clicked, this,
            [this] { openExtra(ExtraMeasurement::Force, SSPanel1, 0, {Text2, Text8, Text6}); });
    connect(SSPanel2, &QPushButton::clicked, this,
            [this] { openExtra(ExtraMeasurement::SideForce, SSPanel2, SSPanel2->height(), {Text5}); });
    connect(SSPanel3, &QPushButton::clicked, this,
            [this] { openExtra(ExtraMeasurement::Repeatability, SSPanel3, 0, {Text1}); });
    connect(SSPanel4, &QPushButton::clicked, this,
            [this] { openExtra(ExtraMeasurement::AngularForce, SSPanel4, SSPanel4->height(), {Text11}); });
    connect(Command1, &QPushButton::clicked, this, &PopSpr::zapisz);
    connect(Command2, &QPushButton::clicked, this, &PopSpr::anuluj);

    setDateBox(Text3, Image1);
    installKeyPreview();
    Text7->setFocus();
}

void PopSpr::load(const Record &check, const Record &gauge)
{
    // Replaces any draft from an earlier opening, keyed by this check's ID and IDid, so the ">>"
    // windows attach their rows to the check being corrected.
    m_extra = ExtraDraft(ExtraKeys{check.integer(QStringLiteral("ID")), check.integer(QStringLiteral("IDid"))}, false);
    Text7->setText(check.text(QStringLiteral("NumerS")));
    Text3->setText(check.text(QStringLiteral("Data")));
    Text4->setText(check.text(QStringLiteral("Nazwisko")));
    setMemoText(Text9, check.text(QStringLiteral("Op9")));
    for (const Row &r : m_rows) {
        // A row with no gauge field is always shown. Otherwise the gauge must hold a non-Null
        // limit: a gauge with NaciskMax Null hides the measuring-force row.
        const bool shown = !r.gaugeField || !gauge.isNull(QLatin1String(r.gaugeField));
        r.caption->setHidden(!shown);
        r.box->setHidden(!shown);
        r.unit->setHidden(!shown);
        // A hidden box is emptied rather than left with the stored value, so changes() and
        // Sprawdz() treat it as absent.
        r.box->setText(shown ? defaultText(check.value(QLatin1String(r.field))) : QString());
    }
}

Record PopSpr::changes() const
{
    Record r;
    r.set(QStringLiteral("NumerS"), Text7->text())
        .set(QStringLiteral("Data"), Text3->text())
        .set(QStringLiteral("Nazwisko"), Text4->text())
        .set(QStringLiteral("Op9"), memoText(Text9));
    for (const Row &row : m_rows) {
        // Hidden boxes count as empty, so their fields are written as Null even if text were left
        // in them.
        const QString text = row.box->isHidden() ? QString() : row.box->text();
        r.set(QLatin1String(row.field), text.isEmpty() ? QVariant() : QVariant(text));
    }
    return r;
}

bool PopSpr::Sprawdz()
{
    // Shows the message, moves focus to the offending box and returns false, so each branch below
    // ends validation at its first failure.
    auto fail = [this](QWidget *box, const char *message, bool beep) {
        if (beep)
            m_handOver.msg().beep();
        m_handOver.msg().Komunikat(QString::fromUtf8(message), 2, 16, kUwaga);
        box->setFocus(Qt::OtherFocusReason);
        return false;
    };
    // Header fields come first, in screen order. Only the number and the person are trimmed; the
    // date must match exactly.
    if (Text7->text().trimmed().isEmpty())
        return fail(Text7, "Nie wprowadzono pola NUMERU DOKUMENTU - Popraw !!!", false);
    if (!isDate(Text3->text()))
        return fail(Text3, "Niepoprawnie wprowadzono pole DATA SPRAWDZENIA - Popraw !!!", false);
    if (Text4->text().trimmed().isEmpty())
        return fail(Text4, "Nie wprowadzono pole OSOBA SPRAWDZAJĄCA - Popraw !!!", false);
    const struct {
        QLineEdit *box;
        const char *message;
    } required[] = {
        {Text1, "Niepoprawnie wprowadzono pole ZAKRES ROZRZUTU WSKAZAŃ - Popraw !!!"},
        {Text5, "Niepoprawnie wprowadzono pole ZMIANA WSKAZAŃ - Popraw !!!"},
        {Text2, "Niepoprawnie wprowadzono pole WARTOŚĆ MAKSYMALNA NACISKU - Popraw !!!"},
        {Text6, "Niepoprawnie wprowadzono pole HISTEREZA NACISKU - Popraw !!!"},
        {Text8, "Niepoprawnie wprowadzono pole ZAKRES ROZRZUTU NACISKU - Popraw !!!"},
    };
    // Only rows the gauge shows are required, and each must hold one number. The order here
    // (RozrzutW first) decides which message appears when several boxes are wrong.
    for (const auto &r : required) {
        if (!r.box->isHidden() && !isSingleNumber(r.box->text()))
            return fail(r.box, r.message, false);
    }
    // Text10 and Text11 are optional: empty passes, but any text must be a single number. Unlike
    // the checks above, these failures also beep.
    if (!Text10->text().isEmpty() && !isSingleNumber(Text10->text()))
        return fail(Text10, "Nieprawidłowa wartość NIEPEWNOŚCI POMIARU - Popraw.", true);
    if (!Text11->text().isEmpty() && !isSingleNumber(Text11->text()))
        return fail(Text11,
                    "Nieprawidłowa wartość SIŁY NIEZBĘDNEJ DO ZMIANY POŁOŻENIA KĄTOWEGO KOŃCÓWKI POMIAROWEJ - Popraw.",
                    true);
    return true;
}

void PopSpr::zapisz()
{
    // The flag is set before validation. If validation fails, the window stays open and the flag
    // stays true until "&Anuluj" sets it false.
    m_handOver.DialogAccepted = true;
    if (Sprawdz())
        hide();
}

void PopSpr::openExtra(ExtraMeasurement which, QPushButton *button, int drop, const QVector<QLineEdit *> &boxes)
{
    openExtraMeasurement(m_db, m_handOver, m_sel, which, m_extra, this, button, drop, boxes);
}

void PopSpr::anuluj()
{
    // Drops whatever the ">>" windows collected, so a cancelled correction leaves their
    // measurements unsaved.
    m_extra.clear();
    m_handOver.DialogAccepted = false;
    hide();
}

void PopSpr::forcedCancel()
{
    // Clears the draft before the base class closes the window, matching what "&Anuluj" does.
    m_extra.clear();
    ModalForm::forcedCancel();
}
