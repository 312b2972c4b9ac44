/*
 * Builds and checks the gauge edit form. The constructor lays out rows from one table in twips,
 * fills Combo1 from the requirement sets and tracks the two lists' chosen positions in handOver.
 * hideFixedFields hides rows before the form is shown. Hidden rows are then skipped by Sprawdz,
 * left out of values() and so never judged by storable(). Saving runs Sprawdz, then storable(),
 * and only then sets DialogAccepted and accepts.
 */
#include "app/edczuj.h"

#include "app/appstate.h"
#include "store/requirementsets.h"
#include "store/database.h"
#include "core/numbers.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {
const QString kUwaga = QStringLiteral("UWAGA !!!");

// Layout in twips: label column, control column, unit column; one row every 315 twips. A text box
// without a unit label also takes the unit column.
constexpr double kLabelLeft = 45, kLabelWidth = 2055;
// Control column 2130–2985 twips, unit column 3015–4065; rows start at 120, 435, 750 and so on.
constexpr double kControlLeft = 2130, kControlWidth = 855;
constexpr double kUnitLeft = 3015, kUnitWidth = 1050;
constexpr double kFirstTop = 120, kRowStep = 315, kRowHeight = 285;
} // namespace

// The outer size as designed (4140 x 3825) less the tool window's caption and borders, as this
// window has always been sized. The caption is set by the opener.
EdCzuj::EdCzuj(AppState &state, QWidget *parent)
    : ModalForm(state.handOver, QStringLiteral("EdCzuj"), QString(), QSizeF(4140 - kFormBorderTw, 3825 - kFormCaptionTw), parent),
      m_state(state)
{
    // A length of 0 leaves the box without a set limit.
    auto lineEdit = [](const char *name, int maxLength) {
        auto *e = new QLineEdit;
        e->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    };
    Text2 = lineEdit("Text2", 15);
    Text1 = lineEdit("Text1", 15);
    Text3 = lineEdit("Text3", 0);
    Combo1 = new QComboBox;
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // The user may type a graduation that is not listed. Typed text is not added to the list, and
    // no entries are completed from it.
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr);
    Combo2 = new QComboBox;
    Combo2->setObjectName(QStringLiteral("Combo2"));
    // values() stores the index, so the stored number equals the shown digit.
    Combo2->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    Text4 = lineEdit("Text4", 15);
    Text5 = lineEdit("Text5", 0);
    XPText1 = lineEdit("XPText1", 0);
    XPText1->setText(QStringLiteral("100"));
    XPCheck1 = new QCheckBox;
    XPCheck1->setObjectName(QStringLiteral("XPCheck1"));

    struct RowDef {
        QWidget *control;
        const char *label;
        const char *unit;
        const char *field;
    };
    // One entry per row, in on-screen order. The field name ties the row's value to its database
    // field in storable().
    const RowDef rows[] = {
        {Text2, "Numer fabryczny:", "", "NumerF"},
        {Text1, "Numer ewidencyjny:", "", "Numer"},
        {Text3, "Zakres wskazań:", "[mm]", "Zakres"},
        {Combo1, "Działka elementarna:", "[mm]", "DzialkaE"},
        {Combo2, "Prezentacja danych:", "(po przecinku)", "FormatDanych"},
        {Text4, "Producent:", "", "Producent"},
        {Text5, "Skok przy sprawdzaniu:", "[µm]", "Skok"},
        {XPText1, "Jeden obrót to:", "[µm]", "SnaO"},
        {XPCheck1, "Błędy wskazań wg obrotów:", "", "CzyO"},
    };
    double top = kFirstTop;
    for (const RowDef &s : rows) {
        const QString name = s.control->objectName();
        auto *label = new QLabel(QString::fromUtf8(s.label), this);
        label->setObjectName(QStringLiteral("Label") + name);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(twRect(kLabelLeft, top, kLabelWidth, kRowHeight));
        label->setBuddy(s.control);
        s.control->setParent(this);
        // A wide box is a line edit without a unit: Text2, Text1 and Text4. It reaches 90 twips
        // short of the unit column's end: 3015+1050−90−2130 = 1845 twips instead of 855.
        const bool wide = !*s.unit && qobject_cast<QLineEdit *>(s.control);
        s.control->setGeometry(twRect(kControlLeft, top, wide ? kUnitLeft + kUnitWidth - 90 - kControlLeft : kControlWidth,
                                      kRowHeight));
        QLabel *unit = nullptr;
        if (*s.unit) {
            unit = new QLabel(QString::fromUtf8(s.unit), this);
            unit->setObjectName(QStringLiteral("Unit") + name);
            unit->setGeometry(twRect(kUnitLeft, top, kUnitWidth, kRowHeight));
        }
        // Each row keeps its label, its unit label (null when there is none) and its field for
        // hiding and for refusal notices.
        m_rows.append(Row{s.control, label, unit, QString::fromLatin1(s.field)});
        top += kRowStep;
    }
    // The window grows to the right where a unit ("(po przecinku)") would be cut at its edge.
    int unitsRight = width();
    // Takes the right edge of the widest unit text plus 60 twips, and never makes the window
    // narrower than it was.
    for (const Row &r : m_rows)
        if (r.unit)
            unitsRight = std::max(unitsRight, r.unit->x() + r.unit->fontMetrics().horizontalAdvance(r.unit->text())
                                                  + tw(60));
    setFixedWidth(unitsRight);
    // Unit labels run to the window's right edge, so none is cut.
    for (const Row &r : m_rows)
        if (r.unit)
            r.unit->setFixedWidth(width() - r.unit->x());

    SSCommand1 = new QPushButton(QStringLiteral("&Zapisz"), this);
    SSCommand1->setObjectName(QStringLiteral("SSCommand1"));
    SSCommand2 = new QPushButton(QStringLiteral("&Anuluj"), this);
    SSCommand2->setObjectName(QStringLiteral("SSCommand2"));
    // After nine rows `top` is 120+9·315 = 2955, so the buttons sit at 3045 twips.
    const double buttonTop = top + 90;
    SSCommand1->setGeometry(twRect(600, buttonTop, 1215, 375));
    SSCommand2->setGeometry(twRect(2265, buttonTop, 1215, 375));
    connect(SSCommand1, &QPushButton::clicked, this, &EdCzuj::zapisz);
    connect(SSCommand2, &QPushButton::clicked, this, &EdCzuj::closeCancelled);
    // Enter presses only the button that has the focus.
    installKeyPreview();

    // The graduations of the requirement sets, in table order.
    QVector<RequirementSet> sets;
    // Combo1 lists each set's "Zakres" value, through defaultText, in the order list() returns the
    // sets.
    requirementsets::list(m_state.db(), sets);
    for (const RequirementSet &s : sets)
        Combo1->addItem(defaultText(s.values.value(QStringLiteral("Zakres"))));

    // Positions start at 0 for each opening; only the user's activations change them, and
    // showEvent applies them once.
    m_state.handOver.EdCzujPositions[0] = 0;
    m_state.handOver.EdCzujPositions[1] = 0;
    connect(Combo1, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { m_state.handOver.EdCzujPositions[0] = i; });
    connect(Combo2, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { m_state.handOver.EdCzujPositions[1] = i; });
    // Tab order follows the rows from top to bottom, then Zapisz and Anuluj.
    setTabOrder(Text2, Text1);
    setTabOrder(Text1, Text3);
    setTabOrder(Text3, Combo1);
    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, Text4);
    setTabOrder(Text4, Text5);
    setTabOrder(Text5, XPText1);
    setTabOrder(XPText1, XPCheck1);
    setTabOrder(XPCheck1, SSCommand1);
    setTabOrder(SSCommand1, SSCommand2);
}

// Combo1 is always hidden. Text3 and Text5 are hidden too unless keepRangeAndStep is set, and each
// hidden row's label and unit go with it.
void EdCzuj::hideFixedFields(bool keepRangeAndStep)
{
    for (const Row &r : m_rows) {
        if (r.control == Combo1 || (!keepRangeAndStep && (r.control == Text3 || r.control == Text5))) {
            r.control->hide();
            r.label->hide();
            if (r.unit)
                r.unit->hide();
        }
    }
}

void EdCzuj::showEvent(QShowEvent *e)
{
    ModalForm::showEvent(e);
    // The remembered list positions are chosen when the window is shown. Later activations (after a
    // notice) leave the boxes as the user left them, so a graduation typed into Combo1 stays.
    if (m_positionsApplied)
        return;
    m_positionsApplied = true;
    // Hidden boxes and out-of-range positions are left alone: a remembered position 5 with three
    // sets keeps the current choice.
    auto choose = [](QComboBox *c, int i) {
        if (!c->isHidden() && i >= 0 && i < c->count())
            c->setCurrentIndex(i);
    };
    choose(Combo1, m_state.handOver.EdCzujPositions[0]);
    choose(Combo2, m_state.handOver.EdCzujPositions[1]);
    // Focus starts at the top row, the first in the tab order.
    Text2->setFocus(Qt::OtherFocusReason);
}

// Returns false so callers can return its result directly.
bool EdCzuj::refuse(QWidget *box, const QString &message)
{
    m_state.msg().beep();
    m_state.msg().Komunikat(message, 2, 16, kUwaga);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

// Returns 0 at the first failing test, with a notice, and -1 when all pass. Every test is
// evaluated when the array is built, but only the first failure is reported, in array order, so
// Text1 is reported before Text2 although Text2 is above it.
int EdCzuj::Sprawdz()
{
    auto blank = [](QLineEdit *e) { return e->text().trimmed().isEmpty(); };
    struct Test {
        QWidget *box;
        bool failed;
        const char *message;
    };
    const Test tests[] = {
        {Text1, blank(Text1), "Nie wprowadzono NUMERU KATALOGOWEGO - Popraw."},
        {Text2, blank(Text2), "Nie wprowadzono NUMERU FABRYCZNEGO - Popraw."},
        {Text3, !Text3->isHidden() && !isNumeric(Text3->text()), "ZAKRES WSKAZAŃ nie jest liczbą - Popraw."},
        {Text3, !Text3->isHidden() && !(numberValue(Text3->text()).value_or(0) > 0),
         "ZAKRES WSKAZAŃ musi być liczbą dodatnią - Popraw."},
        {Combo1, !Combo1->isHidden() && !isNumeric(Combo1->currentText()),
         "DZIAŁKA ELEMENTARNA nie jest liczbą - Popraw."},
        {Text4, blank(Text4), "Nie wprowadzono PRODUCENTA - Popraw."},
        // The step is only required here; whether it can be stored is judged by storable().
        {Text5, !Text5->isHidden() && blank(Text5), "Nie wprowadzono SKOKU SPRAWDZANIA - Popraw."},
        {Text5, !Text5->isHidden() && numberValue(Text5->text()).value_or(1) <= 0,
         "SKOK SPRAWDZANIA musi być liczbą dodatnią - Popraw."},
        {XPText1, !isNumeric(XPText1->text().trimmed()), "Nie wprowadzono WYMIARU OBROTU - Popraw."},
    };
    for (const Test &t : tests) {
        if (t.failed) {
            refuse(t.box, QString::fromUtf8(t.message));
            return 0;
        }
    }
    return -1;
}

// Hidden rows' fields are left out of the record, so storable() skips them. FormatDanych holds the
// list index and CzyO holds 0 or 1; texts are stored untrimmed.
Record EdCzuj::values() const
{
    Record r;
    r.set(QStringLiteral("Numer"), Text1->text());
    r.set(QStringLiteral("NumerF"), Text2->text());
    if (!Text3->isHidden())
        r.set(QStringLiteral("Zakres"), Text3->text());
    if (!Combo1->isHidden())
        r.set(QStringLiteral("DzialkaE"), Combo1->currentText());
    r.set(QStringLiteral("Producent"), Text4->text());
    if (!Text5->isHidden())
        r.set(QStringLiteral("Skok"), Text5->text());
    r.set(QStringLiteral("FormatDanych"), Combo2->currentIndex());
    r.set(QStringLiteral("SnaO"), XPText1->text());
    r.set(QStringLiteral("CzyO"), XPCheck1->isChecked() ? 1 : 0);
    return r;
}

// Each field in the record is checked against the "Baza" table's rules. The first refusal gives a
// notice and puts the focus on its box.
bool EdCzuj::storable()
{
    const Record r = values();
    for (const Row &row : m_rows) {
        if (!r.contains(row.field))
            continue;
        const QString reason = Database::refusalReason(QStringLiteral("Baza"), row.field, r.value(row.field));
        if (reason.isEmpty())
            continue;
        // The notice names the box as the user sees it.
        QString label = row.label->text();
        // "Producent:" becomes "PRODUCENT" in the notice.
        if (label.endsWith(QLatin1Char(':')))
            label.chop(1);
        return refuse(row.control, QStringLiteral("Wartości „%1” nie można zapisać w polu %2 (%3) - Popraw.")
                                       .arg(r.value(row.field).toString().trimmed(), label.toUpper(), reason));
    }
    return true;
}

void EdCzuj::zapisz()
{
    // Sprawdz runs first, so storable() only judges values that have passed the form's own tests.
    if (Sprawdz() != -1 || !storable())
        return;
    // Set before accept(), so the opener can read it once the dialog has closed.
    m_state.handOver.DialogAccepted = true;
    accept();
}
