/*
 * Collects the additional parameters after a first series. Six rows are built from one table, and
 * each row's gauge field decides whether the row shows. Three ">>" buttons open measurement
 * windows that fill their rows through the draft m_extra. zapisz checks every visible row and
 * accepts. anuluj (after confirmation) and forcedCancel empty the draft and refuse. The opener
 * reads DialogAccepted and the boxes once the window is hidden.
 */
#include "measure/pomiarinne.h"

#include "store/database.h"
#include "state/handover.h"
#include "state/selection.h"
#include "measure/parameterrows.h"
#include "ui/inputops.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kUwaga = QStringLiteral("UWAGA !!!");
// The window is wider than its first design (5055 twips) so that the longest caption fits whole in
// the fonts available here, which run wider than the one it was drawn for.
constexpr double kWidth = 5640, kHeight = 3000;
constexpr double kRowTop = 120, kPanelLeft = 5010;
} // namespace

PomiarInne::PomiarInne(Database &db, HandOver &handOver, Selection &sel, QWidget *parent)
    : ModalForm(handOver, QStringLiteral("PomiarInne"), QStringLiteral("Dodatkowe parametry"), kWidth, kHeight, parent), m_db(db), m_handOver(handOver), m_sel(sel)
{
    // A gaugeField of null marks a row that is always shown and may be left empty.
    struct Def {
        QLineEdit **box;
        const char *name;
        const char *caption;
        const char *unit;
        const char *gaugeField;
        const char *message;
    };
    // The order here sets both the order on screen and the row indices that the button ranges
    // below use: 0..2 are the force rows, 3 is the side-force row, 4 is the spread row and 5 is
    // the uncertainty row.
    const Def defs[] = {
        {&Text4, "Text4", "Nacisk pomiarowy (wartość maksymalna):", "[N]", "NaciskMin",
         "Nieprawidłowa wartość NACISKU POMIAROWEGO - Popraw !"},
        {&Text3, "Text3", "Zakres rozrzutu nacisku:", "[N]", "ZakresRN",
         "Nieprawidłowa wartość ZAKRESU ROZRZUTU NACISKU - Popraw !"},
        {&Text2, "Text2", "Histereza nacisku:", "[N]", "HisterezaN",
         "Nieprawidłowa wartość HISTEREZY NACISKU - Popraw !"},
        {&Text6, "Text6", "Zmiana wskazań wywołana naciskiem bocznym:", "[µm]", "ZmianaW",
         "Nieprawidłowa wartość ZMIANY WSKAZAŃ WYWOŁANEJ NACISKIEM BOCZNYM - Popraw !"},
        {&Text5, "Text5", "Rozrzutu wskazań:", "[µm]", "RozrzutW",
         "Nieprawidłowa wartość ZAKRESU ROZRZUTU WSKAZAŃ - Popraw !"},
        {&Text1, "Text1", "Niepewność pomiaru:", "[µm]", nullptr,
         "Nieprawidłowa wartość NIEPEWNOŚCI POMIARU - Popraw !"},
    };
    int index = 0;
    for (const Def &d : defs) {
        const ParameterRowControls c = addParameterRow(this, kRowTop, index++, d.name, d.caption, d.unit);
        *d.box = c.box;
        m_rows.append(Row{c.box, c.caption, c.unit, d.gaugeField, d.message});
    }
    // SSPanel1 spans the three force rows; SSPanel2 and SSPanel3 each span one row, matching the
    // boxes their click handlers pass on.
    SSPanel1 = addParameterPanel(this, "SSPanel1", kPanelLeft, kRowTop, 0, 2);
    SSPanel2 = addParameterPanel(this, "SSPanel2", kPanelLeft, kRowTop, 3, 3);
    SSPanel3 = addParameterPanel(this, "SSPanel3", kPanelLeft, kRowTop, 4, 4);

    Command1 = place(new QPushButton(QStringLiteral("&Zapisz")), 1425, 2175, 1215, 390);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = place(new QPushButton(QStringLiteral("&Anuluj")), 2910, 2175, 1215, 390);
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(SSPanel1, &QPushButton::clicked, this,
            [this] { openExtra(ExtraMeasurement::Force, SSPanel1, {Text4, Text3, Text2}); });
    connect(SSPanel2, &QPushButton::clicked, this,
            [this] { openExtra(ExtraMeasurement::SideForce, SSPanel2, {Text6}); });
    connect(SSPanel3, &QPushButton::clicked, this,
            [this] { openExtra(ExtraMeasurement::Repeatability, SSPanel3, {Text5}); });
    connect(Command1, &QPushButton::clicked, this, &PomiarInne::zapisz);
    connect(Command2, &QPushButton::clicked, this, &PomiarInne::anuluj);

    ExtraKeys keys;
    // With no current gauge, the draft is keyed with gauge ID 0.
    keys.gaugeId = m_sel.currentGauge ? m_sel.currentGauge->integer(QStringLiteral("ID")) : 0;
    keys.checkId = m_sel.CurrentCheckId;
    m_extra = ExtraDraft(keys, true);

    applyGaugeRows();
    installKeyPreview();
}

void PomiarInne::openExtra(ExtraMeasurement which, QPushButton *button, const QVector<QLineEdit *> &boxes)
{
    openExtraMeasurement(m_db, m_handOver, m_sel, which, m_extra, this, button, 0, boxes);
}

void PomiarInne::applyGaugeRows()
{
    for (const Row &r : m_rows) {
        // A row with a gauge field shows only when a current gauge exists and that field is not
        // null. With no gauge, only the uncertainty row remains.
        const bool shown = !r.gaugeField
            || (m_sel.currentGauge && !m_sel.currentGauge->isNull(QLatin1String(r.gaugeField)));
        r.caption->setHidden(!shown);
        r.box->setHidden(!shown);
        r.unit->setHidden(!shown);
    }
}

void PomiarInne::showEvent(QShowEvent *e)
{
    // Visibility is worked out again on every show, so it follows the gauge current at that moment
    // and not only at construction. Focus then goes to the first visible box.
    applyGaugeRows();
    ModalForm::showEvent(e);
    for (const Row &r : m_rows) {
        if (!r.box->isHidden()) {
            r.box->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

void PomiarInne::zapisz()
{
    for (const Row &r : m_rows) {
        // Hidden rows are skipped, and so is an empty uncertainty row. Every visible gauge row
        // must hold a number, even when it is empty.
        if (r.box->isHidden() || (!r.gaugeField && r.box->text().isEmpty()))
            continue;
        const QString message = QString::fromUtf8(r.message);
        // The check stops at the first row that fails, leaving the rest unchecked.
        if (!SprawdzLiczbe(r.box, message, m_handOver.msg()))
            return;
        // A number too large to be stored would lose the whole check when it is written.
        if (!isSingleNumber(r.box->text())) {
            m_handOver.msg().beep();
            m_handOver.msg().Komunikat(message, 2, 16, kUwaga);
            r.box->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    m_handOver.DialogAccepted = true;
    hide();
}

void PomiarInne::anuluj()
{
    // TAK throws the whole run away: Enter alone must not.
    if (m_handOver.msg().PytanieNIE(QStringLiteral("Czy jesteś pewien, że mam przerwać pomiary?"), 2, 16, kUwaga)
        != Messenger::TAK)
        return;
    // Emptying the draft drops whatever the measurement windows put in it, so a refused run
    // carries none of it.
    m_extra.clear();
    m_handOver.DialogAccepted = false;
    hide();
}

void PomiarInne::forcedCancel()
{
    // A forced close discards the draft just as a confirmed cancel does, but without asking.
    m_extra.clear();
    ModalForm::forcedCancel();
}
