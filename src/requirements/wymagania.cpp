/*
 * Edits the requirement values for gauges in two modes chosen by m_tag. With "C" it edits the
 * selected gauge's own requirements, and "&Zapisz" writes them through gauges::correctRow. In any
 * other mode ("W") Combo1 browses the stored requirement sets by measuring range, and the panel's
 * Nowy, Popraw, Usuń and Koniec add, change, delete and close. build() lays out the widgets and
 * m_boxes, the table that ties each box to its field, format and message name, which fillBoxes,
 * boxValues and Sprawdz all walk. showEvent runs openWindow once; m_position and m_zakresText
 * follow the shown set, while Nowy and Popraw stay enabled only while typed text is unsaved.
 */
#include "requirements/wymagania.h"

#include "store/database.h"
#include "state/handover.h"
#include "state/selection.h"
#include "store/gauges.h"
#include "store/schema.h"
#include "core/numbers.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kUwaga = QStringLiteral("UWAGA !!!");

// Layout in twips (inside the frames): labels from the left edge, boxes in one column, units after.
constexpr double kWidth = 6120 - kFormBorderTw;     // the outer size as designed less the borders
// The inside height: the designed outer height less the caption.
constexpr double kHeight = 7170 - kFormCaptionTw;
// Frames are inset 60 twips on each side of the inside width.
constexpr double kFrameLeft = 60, kFrameWidth = kWidth - 120;
constexpr double kLabelLeft = 75;
constexpr double kBoxLeft = 4530, kBoxWidth = 690;
// Units start 45 twips right of the boxes: 4530 + 690 + 45 = 5265.
constexpr double kUnitLeft = kBoxLeft + kBoxWidth + 45, kUnitWidth = 480;
// Rows sit 285 apart but are 270 high, leaving 15 twips between boxes; kFrameTitle is the space
// under a frame's title before its first row.
constexpr double kRowHeight = 270, kRowStep = 285, kFrameTitle = 240;

// Every label is one row high, placed in twips inside its parent.
QLabel *labelAt(QWidget *parent, const QString &text, double left, double top, double width,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(align);
    l->setGeometry(twRect(left, top, width, kRowHeight));
    return l;
}
} // namespace

Wymagania::Wymagania(Database &db, HandOver &handOver, Selection &sel, QWidget *parent)
    : ModalForm(handOver, QStringLiteral("Wymagania"), QStringLiteral("Wymagania dla czujników"), QSizeF(kWidth, kHeight),
                parent), m_db(db), m_handOver(handOver), m_sel(sel)
{
    // Only the widgets are made here; values are loaded when the window is first shown.
    build();
    // Enter presses only the button that has the focus.
    installKeyPreview();
}

void Wymagania::build()
{
    // Boxes are made without a parent; place() later puts each into its frame at the given twips.
    auto edit = [](const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QLatin1String(name));
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    Text1 = edit("Text1"); Text2 = edit("Text2"); Text3 = edit("Text3"); Text4 = edit("Text4");
    Text5 = edit("Text5"); Text6 = edit("Text6"); Text7 = edit("Text7"); Text8 = edit("Text8");
    Text9 = edit("Text9"); Text10 = edit("Text10"); Text11 = edit("Text11"); Text12 = edit("Text12");
    Text13 = edit("Text13");

    // Running top of the next block; frame() and the note below each advance it by their height
    // plus a 45-twip gap.
    double top = 45;
    auto frame = [this, &top](const char *name, const QString &title, int rows) {
        auto *g = new QGroupBox(title, this);
        g->setObjectName(QLatin1String(name));
        // Height from the row count: five rows give 240 + 5 × 285 + 60 = 1725 twips, so the next
        // block starts 1770 lower.
        const double h = kFrameTitle + rows * kRowStep + 60;
        g->setGeometry(twRect(kFrameLeft, top, kFrameWidth, h));
        top += h + 45;
        return g;
    };
    auto row = [&](QGroupBox *g, int index, QLineEdit *box, const QString &label, const QString &unit) {
        // Rows are counted from 0 below the frame title; the label ends 45 twips before the box
        // and is the box's buddy.
        const double y = kFrameTitle + index * kRowStep;
        labelAt(g, label, kLabelLeft, y, kBoxLeft - kLabelLeft - 45)->setBuddy(box);
        place(box, kBoxLeft, y, kBoxWidth, kRowHeight, g);
        labelAt(g, unit, kUnitLeft, y, kUnitWidth);
    };

    // "Czujnik": the graduation the set is for.
    QGroupBox *czujnik = frame("Frame1", QStringLiteral("Czujnik"), 1);
    LabelCombo1 = labelAt(czujnik, QStringLiteral("Dla czujnika o działce elementarnej :"), kLabelLeft, kFrameTitle,
                          kBoxLeft - kLabelLeft - 45);
    LabelCombo1->setObjectName(QStringLiteral("LabelCombo1"));
    Combo1 = new QComboBox;
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Editable so that a new range can be typed for Nowy; NoInsert keeps Enter from adding it to
    // the list, and with no completer an existing range is not filled in while typing.
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr);
    // The combo reaches 300 twips further left than the boxes, to leave room for a range.
    place(Combo1, kBoxLeft - 300, kFrameTitle, kBoxWidth + 300, kRowHeight, czujnik);
    m_unitCombo1 = labelAt(czujnik, QStringLiteral("[mm]"), kUnitLeft, kFrameTitle, kUnitWidth);

    // Entered by the operator.
    QGroupBox *oper = frame("Frame2", QStringLiteral("Wprowadzane przez obsługującego"), 5);
    {
        const double y = kFrameTitle;
        const double smallBox = kBoxWidth;
        // The force row holds two boxes: Text8 at 4530 − 690 − 600 = 3240, then do: right-aligned
        // from 3930 to 4485, ending 45 twips before Text10 in the box column.
        const double text8Left = kBoxLeft - smallBox - 600;
        labelAt(oper, QStringLiteral("Nacisk pomiarowy    od:"), kLabelLeft, y, text8Left - kLabelLeft - 45)
            ->setBuddy(Text8);
        place(Text8, text8Left, y, smallBox, kRowHeight, oper);
        labelAt(oper, QStringLiteral("do:"), text8Left + smallBox, y, 555, Qt::AlignRight | Qt::AlignVCenter)
            ->setBuddy(Text10);
        place(Text10, kBoxLeft, y, kBoxWidth, kRowHeight, oper);
        labelAt(oper, QStringLiteral("[N]"), kUnitLeft, y, kUnitWidth);
    }
    // Index 0 of this frame is the two-box force row built above, so the plain rows start at 1.
    row(oper, 1, Text12, QStringLiteral("Zakres rozrzutu nacisku pomiarowego:"), QStringLiteral("[N]"));
    row(oper, 2, Text11, QStringLiteral("Histereza nacisku pomiarowego:"), QStringLiteral("[N]"));
    row(oper, 3, Text1, QStringLiteral("Rozrzutu wskazań:"), QStringLiteral("[µm]"));
    row(oper, 4, Text9, QStringLiteral("Zmiana wskazań wywołana działaniem siły bocznej:"), QStringLiteral("[µm]"));

    Note = new QLabel(
        QStringLiteral(" W trakcie badań konkretnego czujnika, program będzie odpytywał użytkownika tylko o wartości "
                       "pól, które w tej sekcji zostaną wypełnione.  Niewypełnione pola, nie biorą udziału w ocenie "
                       "czujnika. Przy ocenie automatycznej WYŁĄCZONEJ, wystarczy w pola istotne wprowadzić dowolną "
                       "wartość (np 0 lub 1)"),
        this);
    Note->setObjectName(QStringLiteral("Note"));
    Note->setWordWrap(true);
    Note->setAlignment(Qt::AlignCenter);
    // Auto fill is needed for the Window colour to be painted; the tool-tip base colour sets the
    // note apart as help text.
    Note->setAutoFillBackground(true);
    {
        QPalette p = Note->palette();
        p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
        p.setColor(QPalette::WindowText, QColor(128, 128, 128));
        Note->setPalette(p);
        QFont f = Note->font();
        f.setPointSizeF(7.5);
        Note->setFont(f);
    }
    Note->setFrameShape(QFrame::Box);
    // The note is no frame, so top is advanced by hand.
    Note->setGeometry(twRect(kFrameLeft, top, kFrameWidth, 720));
    top += 720 + 45;

    // Determined by the program.
    QGroupBox *prog = frame("Frame3", QStringLiteral("Wyznaczane przez program"), 6);
    row(prog, 0, Text2, QStringLiteral("Histereza:"), QStringLiteral("[µm]"));
    row(prog, 1, Text3, QStringLiteral("Błąd wskazań w 100 % zakresu pomiarowego (cały zakres):"), QStringLiteral("[µm]"));
    row(prog, 2, Text4, QStringLiteral("Błąd wskazań w 20 % zakresu pomiarowego (2 obroty):"), QStringLiteral("[µm]"));
    row(prog, 3, Text5, QStringLiteral("Błąd wskazań w 10 % zakresu pomiarowego (1 obrót):"), QStringLiteral("[µm]"));
    row(prog, 4, Text6, QStringLiteral("Błąd wskazań w 5 % zakresu pomiarowego (0,5 obrotu):"), QStringLiteral("[µm]"));
    row(prog, 5, Text7, QStringLiteral("Błąd wskazań w 1 % zakresu pomiarowego (0,1 obrotu):"), QStringLiteral("[µm]"));

    QGroupBox *inne = frame("Frame4", QStringLiteral("Inne"), 2);
    row(inne, 0, Text13, QStringLiteral("Ostrzegaj przy sprawdzaniu gdy odchyłka jest większa od:"),
        QStringLiteral("[µm]"));
    labelAt(inne, QStringLiteral("Po zakończeniu badań oceń stan czujnika:"), kLabelLeft, kFrameTitle + kRowStep,
            kBoxLeft - kLabelLeft - 45);
    Check1 = new QCheckBox(inne);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(twRect(kBoxLeft, kFrameTitle + kRowStep, kBoxWidth, kRowHeight));

    // Bottom: "&Zapisz" and "&Anuluj"; over them, in mode "W", the panel of the four set commands.
    const double buttonTop = top + 15;
    constexpr double buttonHeight = 375;
    auto button = [](QWidget *parent, const char *name, const QString &text, double left, double t) {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(twRect(left, t, 1215, buttonHeight));
        return b;
    };
    // Zapisz and Anuluj are centred with 300 twips between them.
    SSCommand5 = button(this, "SSCommand5", QStringLiteral("&Zapisz"), kWidth / 2 - 1215 - 150, buttonTop);
    SSCommand6 = button(this, "SSCommand6", QStringLiteral("&Anuluj"), kWidth / 2 + 150, buttonTop);
    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    // The panel spans the button row with 30 twips above and below, in the same place as Zapisz
    // and Anuluj.
    Panel->setGeometry(twRect(kFrameLeft, buttonTop - 30, kFrameWidth, buttonHeight + 60));
    // Four 1215-twip buttons with five equal gaps across the frame width.
    const double step = (kFrameWidth - 4 * 1215) / 5;
    SSCommand1 = button(Panel, "SSCommand1", QStringLiteral("&Nowy"), step, 30);
    SSCommand2 = button(Panel, "SSCommand2", QStringLiteral("&Popraw"), 2 * step + 1215, 30);
    SSCommand3 = button(Panel, "SSCommand3", QStringLiteral("&Usuń"), 3 * step + 2 * 1215, 30);
    SSCommand4 = button(Panel, "SSCommand4", QStringLiteral("&Koniec"), 4 * step + 3 * 1215, 30);
    // Hidden until openWindow picks the mode.
    Panel->hide();

    const QString f1 = QStringLiteral("0.0");
    // Each box with its field, display format and the name used in messages; the two empty members
    // are the shown text and stored value that fillBoxes sets. Format "0.0" gives one decimal, "V"
    // is replaced by m_sel.ValueFormat when the box is filled, and an empty format shows
    // defaultText.
    m_boxes = {
        {Text8, QStringLiteral("NaciskMin"), f1, QStringLiteral("WARTOŚĆ MAKSYMALNA NACISKU OD"), {}, {}},
        {Text10, QStringLiteral("NaciskMax"), f1, QStringLiteral("WARTOŚĆ MAKSYMALNA NACISKU DO"), {}, {}},
        {Text12, QStringLiteral("ZakresRN"), f1, QStringLiteral("ZAKRES ROZRZUTU NACISKU"), {}, {}},
        {Text11, QStringLiteral("HisterezaN"), f1, QStringLiteral("HISTEREZA NACISKU"), {}, {}},
        {Text9, QStringLiteral("ZmianaW"), f1, QStringLiteral("ZMIANA WSKAZAŃ WYWOŁANA NACISKIEM BOCZNYM"), {}, {}},
        {Text1, QStringLiteral("RozrzutW"), f1, QStringLiteral("ZAKRES ROZRZUTU WSKAZAŃ"), {}, {}},
        {Text2, QStringLiteral("Histereza"), QStringLiteral("V"), QStringLiteral("HISTEREZA"), {}, {}},
        {Text3, QStringLiteral("BladP"), QStringLiteral("V"), QStringLiteral("BŁĄD W PEŁNYM ZAKRESIE"), {}, {}},
        {Text4, QStringLiteral("Blad2"), QStringLiteral("V"), QStringLiteral("BŁĄD W ZAKRESIE 20 %"), {}, {}},
        {Text5, QStringLiteral("Blad1"), QStringLiteral("V"), QStringLiteral("BŁĄD W ZAKRESIE 10 %"), {}, {}},
        {Text6, QStringLiteral("Blad05"), QStringLiteral("V"), QStringLiteral("BŁĄD W ZAKRESIE 5 %"), {}, {}},
        {Text7, QStringLiteral("Blad01"), QStringLiteral("V"), QStringLiteral("BŁĄD W ZAKRESIE 1 %"), {}, {}},
        {Text13, QStringLiteral("GranO"), QString(), QStringLiteral("OSTRZEGAJ GDY ODCHYŁKA WIĘKSZA"), {}, {}},
    };

    // activated comes only from the user's choice, so setCurrentIndex in chooseSet does not lead
    // back here.
    connect(Combo1, QOverload<int>::of(&QComboBox::activated), this, &Wymagania::chooseSet);
    // textEdited fires only on typing, not on setText from fillBoxes or chooseSet, so these
    // enables mark unsaved input: typed range text enables Nowy, and box edits or a click on the
    // check box enable Popraw.
    connect(Combo1->lineEdit(), &QLineEdit::textEdited, this, [this] { SSCommand1->setEnabled(true); });
    for (const Box &b : m_boxes)
        connect(b.edit, &QLineEdit::textEdited, this, [this] { SSCommand2->setEnabled(true); });
    connect(Check1, &QCheckBox::clicked, this, [this] { SSCommand2->setEnabled(true); });
    connect(SSCommand1, &QPushButton::clicked, this, &Wymagania::nowy);
    connect(SSCommand2, &QPushButton::clicked, this, &Wymagania::popraw);
    connect(SSCommand3, &QPushButton::clicked, this, &Wymagania::usun);
    connect(SSCommand4, &QPushButton::clicked, this, &Wymagania::koniec);
    connect(SSCommand5, &QPushButton::clicked, this, &Wymagania::zapiszD);
    connect(SSCommand6, &QPushButton::clicked, this, &Wymagania::closeCancelled);
}

void Wymagania::showEvent(QShowEvent *e)
{
    ModalForm::showEvent(e);
    // Loaded once: getting the focus back after a notice does not reload anything.
    if (!m_opened) {
        // Set before openWindow, whose notices can take the focus away and bring it back.
        m_opened = true;
        openWindow();
    }
}

void Wymagania::openWindow()
{
    // Mode C edits the selected gauge: the combo is hidden and its label shows the gauge's
    // graduation instead.
    if (m_tag == QLatin1String("C")) {
        Panel->hide();
        SSCommand5->show();
        SSCommand6->show();
        Combo1->hide();
        m_unitCombo1->hide();
        const Record g = m_sel.currentGauge ? *m_sel.currentGauge : Record();
        // Only the right edge moves: the label's width becomes the frame width less 200 twips,
        // taking the space of the hidden combo and unit.
        LabelCombo1->setGeometry(LabelCombo1->geometry().adjusted(0, 0, tw(kFrameWidth) - LabelCombo1->width() - tw(200), 0));
        LabelCombo1->setText(QStringLiteral("Dla wskazanego czujnika o działce elementarnej : ")
                             + defaultText(g.value(QStringLiteral("DzialkaE"))) + QStringLiteral(" [mm]"));
        // With no gauge selected an empty record is filled, so every box is empty.
        fillBoxes(g);
        // The boxes now match what is stored, so Popraw, which koniec reads as the unsaved flag,
        // starts disabled.
        SSCommand2->setEnabled(false);
        Text8->setFocus(Qt::OtherFocusReason);
        return;
    }

    // Mode "W": the sets in table order; the first is chosen.
    SSCommand5->hide();
    SSCommand6->hide();
    Panel->show();
    Panel->raise();
    QString err;
    // A read failure is told, and the window still opens with the combo filled from m_sets.
    if (!requirementsets::list(m_db, m_sets, &err)) {
        m_handOver.msg().Komunikat(QStringLiteral("Nie można odczytać wymagań dla czujników.") + QStringLiteral("\r(")
                                    + err + QStringLiteral(")"),
                                2, 16, kUwaga);
    }
    // Items are added in m_sets order; nowy appends and usun removes at the same index, so a combo
    // index is a set index.
    for (const RequirementSet &s : m_sets)
        Combo1->addItem(defaultText(s.values.value(QStringLiteral("Zakres"))));
    // Nowy waits for typed range text.
    SSCommand1->setEnabled(false);
    // The first set is shown when there is one; otherwise no item is chosen.
    if (!m_sets.isEmpty())
        chooseSet(0);
    else
        Combo1->setCurrentIndex(-1);
    SSCommand2->setEnabled(false);
    Combo1->setFocus(Qt::OtherFocusReason);
}

void Wymagania::clearBoxes()
{
    // shown and stored are reset too, so an emptied box is written as null.
    for (Box &b : m_boxes) {
        b.edit->clear();
        b.shown.clear();
        b.stored = QVariant();
    }
    Check1->setChecked(false);
}

void Wymagania::fillBoxes(const Record &r)
{
    clearBoxes();
    for (Box &b : m_boxes) {
        // stored keeps the value as read and shown the rounded text; boxValues writes stored back
        // while the box still shows that text. Example: 1.234 with format 0.0 shows 1.2 and, left
        // untouched, is saved as 1.234, not 1.2.
        const QVariant v = r.value(b.field);
        const QString format = b.format == QLatin1String("V") ? m_sel.ValueFormat : b.format;
        b.stored = v;
        b.shown = format.isEmpty() ? defaultText(v) : formatNumber(v, format);
        b.edit->setText(b.shown);
    }
    Check1->setChecked(r.flag(QStringLiteral("CzySprawdzAuto")));
}

void Wymagania::chooseSet(int position)
{
    // Out-of-range positions are ignored, among them the -1 that usun leaves.
    if (position < 0 || position >= m_sets.size())
        return;
    Combo1->setCurrentIndex(position);
    fillBoxes(m_sets[position].values);
    m_position = position;
    // The item text is kept for the questions of popraw, usun and koniec, since the combo's edit
    // text can be retyped.
    m_zakresText = Combo1->itemText(position);
    // The boxes now show the stored set, so neither command has anything to save.
    SSCommand1->setEnabled(false);
    SSCommand2->setEnabled(false);
}

Record Wymagania::boxValues() const
{
    Record r;
    for (const Box &b : m_boxes) {
        // Empty text writes null, untouched text the stored value, edited text the string as
        // typed; Sprawdz and the database judge that string.
        const QString text = b.edit->text();
        if (text.isEmpty())
            r.setNull(b.field);
        else if (text == b.shown)
            r.set(b.field, b.stored);
        else
            r.set(b.field, text);
    }
    // The check box is always written, as a bool.
    r.set(QStringLiteral("CzySprawdzAuto"), Check1->isChecked());
    return r;
}

bool Wymagania::fail(QLineEdit *box, const QString &message)
{
    // Returns false so that a check can end with return fail(...); the focus goes to the box to
    // correct.
    m_handOver.msg().Komunikat(message, 2, 16, kUwaga);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

bool Wymagania::Sprawdz()
{
    auto filled = [](QLineEdit *e) { return !e->text().isEmpty(); };
    auto bad = [&](QLineEdit *e) { return filled(e) && !isNumeric(e->text()); };

    // What is typed wrong is named first: asking for the second limit while the first is no number
    // would send the user to the wrong box.
    if (bad(Text8))
        return fail(Text8, QStringLiteral("Niepoprawnie wprowadzono pole WARTOŚĆ MAKSYMALNA NACISKU OD - Popraw !"));
    if (bad(Text10))
        return fail(Text10, QStringLiteral("Niepoprawnie wprowadzono pole WARTOŚĆ MAKSYMALNA NACISKU DO - Popraw !"));
    // Both force limits or neither, with the focus on the empty one; then od 2,5 with do 1.5 is
    // refused below, 1.5 being less than 2.5.
    if (filled(Text8) != filled(Text10))
        return fail(filled(Text8) ? Text10 : Text8,
                    QStringLiteral("Jeżeli podano jedną z wartość NACISKU, trzeba podać i drugą - Popraw !"));
    // Both limits are read as the numbers they denote, with a comma or a full stop.
    if (NaLiczbe(Text10->text()) < NaLiczbe(Text8->text()))
        return fail(Text8, QStringLiteral("Nieprawidłowy przedział WARTOŚCI MAKSYMALNEJ NACISKU - Popraw !"));
    // The remaining boxes in this order; the first one that is not a number is named by its
    // m_boxes name.
    for (QLineEdit *e : {Text12, Text11, Text9, Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text13}) {
        if (!bad(e))
            continue;
        for (const Box &b : m_boxes)
            if (b.edit == e)
                return fail(e, QStringLiteral("Niepoprawnie wprowadzono pole %1 - Popraw !").arg(b.name));
    }
    // A number the field cannot hold (a fraction or too large a value for the whole-number
    // threshold, a value beyond the range of a 32-bit number) is refused before anything is written.
    const Record values = boxValues();
    for (const Box &b : m_boxes) {
        // Judged on the values boxValues would write, so an untouched box is judged by its stored
        // value.
        const QString reason = Database::refusalReason(QStringLiteral("Wymagania"), b.field, values.value(b.field));
        if (reason.isEmpty())
            continue;
        return fail(b.edit, QStringLiteral("Niepoprawnie wprowadzono pole %1 (%2) - Popraw !").arg(b.name, reason));
    }
    // All boxes pass; the caller may write.
    return true;
}

void Wymagania::nowy()
{
    const QString text = Combo1->currentText();
    const FieldDef *zakresDef = fieldDef(QStringLiteral("Wymagania"), QStringLiteral("Zakres"));
    // The range must be non-blank, numeric and accepted by the Zakres field's definition;
    // otherwise the shown set is restored with its range text.
    if (text.trimmed().isEmpty() || !isNumeric(text) || !zakresDef || !Database::coerce(*zakresDef, text)) {
        m_handOver.msg().Komunikat(QStringLiteral("Nieprawidłowo zdefiniowany zakres pomiarowy czujnika - Popraw !"), 2,
                                16, kUwaga);
        chooseSet(m_position);
        SSCommand1->setEnabled(false);
        Combo1->setFocus(Qt::OtherFocusReason);
        return;
    }

    // Ranges are compared as floats of the number read, so 2,0 typed matches a stored 2; null
    // ranges never match.
    const float wanted = NaLiczbe(text);
    bool exists = false;
    for (const RequirementSet &s : m_sets)
        if (!s.values.isNull(QStringLiteral("Zakres"))
            && static_cast<float>(s.values.num(QStringLiteral("Zakres"))) == wanted)
            exists = true;

    // A duplicate only warns; the code then falls to the restore at the end.
    if (exists) {
        m_handOver.msg().Komunikat(QStringLiteral("Wymagania dla czujnika o podanym zakresie już zdefiniowano - Przerywam !"),
                                2, 16, kUwaga);
    } else {
        // On a failed check the typed range and the boxes stay for correction.
        if (!Sprawdz())
            return;
        if (m_handOver.msg().Pytanie(
                QStringLiteral("Czy wprowadzić wymagania dla nowego czujnika o zakresie pomiarowym ") + text
                    + QStringLiteral("?"),
                2, 16, kUwaga)
            == Messenger::TAK) {
            Record r;
            // The range is written as typed text, the boxes as boxValues gives them.
            r.set(QStringLiteral("Zakres"), text);
            const Record boxes = boxValues();
            for (const QString &f : boxes.fields())
                r.set(f, boxes.value(f));
            QString err;
            qint64 rowid = 0;
            std::optional<RequirementSet> added;
            // The row is read back by its rowid so that m_sets holds it as stored; err comes from
            // whichever step failed.
            if (requirementsets::insert(m_db, r, &rowid, &err))
                added = requirementsets::byRowId(m_db, rowid, &err);
            if (!added) {
                m_handOver.msg().Komunikat(QStringLiteral("Nie zapisano wymagań.") + QStringLiteral("\r(") + err
                                            + QStringLiteral(")"),
                                        2, 16, kUwaga);
                return;
            }
            m_sets.append(*added);
            Combo1->addItem(defaultText(added->values.value(QStringLiteral("Zakres"))));
            // The new set is the one shown, so that later changes are saved into it.
            chooseSet(static_cast<int>(m_sets.size()) - 1);
            SSCommand1->setEnabled(false);
            return;
        }
    }
    // A duplicate or a No answer brings back the set that was shown, with its range text.
    chooseSet(m_position);
    SSCommand1->setEnabled(false);
}

void Wymagania::popraw()
{
    if (m_position < 0 || m_position >= m_sets.size()) {
        SSCommand2->setEnabled(false);
        return;
    }
    // The question comes before the check; No reloads the stored set and so discards the edits.
    if (m_handOver.msg().Pytanie(
            QStringLiteral("Czy zapisać zmiany w wartościach wymagań dla czujnika o zakresie pomiarowym ") + m_zakresText
                + QStringLiteral("?"),
            2, 16, kUwaga)
        != Messenger::TAK) {
        chooseSet(m_position);
        SSCommand2->setEnabled(false);
        return;
    }
    // A failed check keeps the edits and leaves Popraw enabled.
    if (!Sprawdz())
        return;
    QString err;
    RequirementSet &set = m_sets[m_position];
    if (!requirementsets::update(m_db, set.rowid, boxValues(), &err)) {
        m_handOver.msg().Komunikat(QStringLiteral("Nie zapisano zmian wymagań.") + QStringLiteral("\r(") + err
                                    + QStringLiteral(")"),
                                2, 16, kUwaga);
        return;
    }
    // Read back so that the boxes show what the database kept.
    if (auto again = requirementsets::byRowId(m_db, set.rowid))
        set = *again;
    fillBoxes(set.values);
    SSCommand2->setEnabled(false);
}

void Wymagania::usun()
{
    // The question names the set that is deleted (the current one), whatever is typed in the box.
    const QString zakres = m_position >= 0 ? m_zakresText : Combo1->currentText();
    m_handOver.msg().beep();
    if (m_handOver.msg().PytanieNIE(
            QStringLiteral("Czy jesteś pewien, że usunąć wymagania dla czujników o zakresie wskazań ") + zakres
                + QStringLiteral(" [mm] ?") + QLatin1Char('\r')
                + QStringLiteral("Usunięcie spowoduje niemożność sprawdzania czujników o zakresie wskazań ") + zakres
                + QStringLiteral(" [mm]."),
            2, 16, kUwaga)
        != Messenger::TAK)
        return;
    // Checked after the question: with no set shown, a Yes deletes nothing.
    if (m_position < 0 || m_position >= m_sets.size())
        return;

    QString err;
    if (!requirementsets::remove(m_db, m_sets[m_position].rowid, &err)) {
        m_handOver.msg().Komunikat(QStringLiteral("Nie usunięto wymagań.") + QStringLiteral("\r(") + err
                                    + QStringLiteral(")"),
                                2, 16, kUwaga);
        return;
    }
    // Item and set go at the same index, keeping the combo and m_sets aligned.
    m_sets.removeAt(m_position);
    Combo1->removeItem(m_position);
    // Left at -1 when no set remains, so the texts of usun and koniec no longer name the deleted
    // range.
    m_position = -1;
    m_zakresText.clear();
    if (!m_sets.isEmpty()) {
        chooseSet(0);
    } else {
        Combo1->setCurrentIndex(-1);
        // Clears the typed range as well as the choice.
        Combo1->setEditText(QString());
        clearBoxes();
    }
    // With one set left, Usuń is disabled.
    if (Combo1->count() == 1)
        SSCommand3->setEnabled(false);
}

void Wymagania::koniec()
{
    // "&Popraw" is enabled exactly while a box or the check box holds an edit that is not stored.
    if (SSCommand2->isEnabled()) {
        // Mode C names the gauge, mode W the range of the shown set, or neither when none is
        // shown.
        const QString what =
            m_tag == QLatin1String("C")
                ? QStringLiteral("Zmiany w wymaganiach wskazanego czujnika nie zostały zapisane.")
            : m_position >= 0
                ? QStringLiteral("Zmiany w wymaganiach dla czujnika o zakresie pomiarowym %1 nie zostały zapisane "
                                 "(przycisk „Popraw”).")
                      .arg(m_zakresText)
                : QStringLiteral("Wprowadzone wymagania nie zostały zapisane.");
        if (m_handOver.msg().PytanieNIE(what + QLatin1Char('\r') + QStringLiteral("Czy zamknąć okno bez ich zapisania ?"),
                                     2, 16, kUwaga)
            != Messenger::TAK)
            return;
    }
    // Reached without a question when nothing is unsaved.
    closeCancelled();
}

void Wymagania::zapiszD()
{
    if (!Sprawdz())
        return;
    // Exactly the selected gauge, as the user saw it; a write that reaches no gauge is said, and the
    // window stays.
    QString err;
    // The row is given with the gauge record as shown and the new box values; the outcome tells
    // whether the write reached that gauge.
    const WriteOutcome outcome = gauges::correctRow(m_db, m_sel.currentGaugeRow,
                                                    m_sel.currentGauge ? *m_sel.currentGauge : Record(),
                                                    boxValues(), &err);
    if (outcome == WriteOutcome::ChangedElsewhere) {
        // Nothing of this window fits the gauge as it is now: the main window shows it again.
        m_handOver.msg().Komunikat(correctionRefusedText(outcome, QStringLiteral("czujnika")), 2, 16, kUwaga);
        closeCancelled();
        return;
    }
    // Any other failure keeps the window open with its values for another try.
    if (outcome != WriteOutcome::Written) {
        m_handOver.msg().Komunikat(QStringLiteral("Nie zapisano wymagań czujnika.") + QStringLiteral("\r(") + err
                                    + QStringLiteral(")"),
                                2, 16, kUwaga);
        return;
    }
    // Set only after a write, before accept().
    m_handOver.DialogAccepted = true;
    accept();
}
