/*
 * Takes the smallest and largest indication under side force and shows their difference as they
 * are typed: recompute runs on each change of either box and writes into the read-only Text2. save
 * checks both boxes, recomputes once more, stores the two values and hands back Text2's value as
 * displayed, so the ValueFormat rounding carries over.
 */
#include "measure/pomsilab.h"

#include "store/database.h"
#include "state/handover.h"
#include "state/selection.h"
#include "core/numbers.h"
#include "measure/extracalc.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Taller than its first design (1800 twips) and with the buttons under the frame, so that the
// frame's caption fits whole in the fonts available here.
constexpr double kWidth = 4110, kHeight = 2250;
constexpr double kBoxLeft = 1500, kBoxWidth = 1200;
} // namespace

PomSilaB::PomSilaB(Database &db, HandOver &handOver, Selection &sel, ExtraDraft &extra, QWidget *parent)
    : ExtraWindow(db, handOver, extra, Placement::AtChild, QStringLiteral("PomSilaB"), kWidth, kHeight, parent), m_sel(sel)
{
    Frame2 = place(new QGroupBox(QStringLiteral("Zmiana wskazań wywołana naciskiem bocznym")), 60, 30, 3900, 1350);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    const QString um = QStringLiteral("[µm]");
    Text4 = valueRow(Frame2, "Text4", QStringLiteral("Wmin:"), um, 300, kBoxLeft, kBoxWidth);
    Text3 = valueRow(Frame2, "Text3", QStringLiteral("Wmax:"), um, 630, kBoxLeft, kBoxWidth);
    Text2 = valueRow(Frame2, "Text2", QStringLiteral("Wmax-Wmin:"), um, 960, kBoxLeft, kBoxWidth);
    Text2->setReadOnly(true);
    // Read-only and out of the focus chain, so Tab goes from Wmax straight to Command1.
    Text2->setFocusPolicy(Qt::NoFocus);
    placeButtons(645, 1440, 2160, 1440, 1215, 390);
    connect(Text3, &QLineEdit::textChanged, this, &PomSilaB::recompute);
    connect(Text4, &QLineEdit::textChanged, this, &PomSilaB::recompute);
    setTabOrder(Text4, Text3);
    setTabOrder(Text3, Command1);
    setTabOrder(Command1, Command2);
    Text4->setFocus();
    installKeyPreview();
}

// The boxes are listed in the order save writes them, P1 then P2.
bool PomSilaB::load() { return loadFirstRow(KatSideForce, {Text4, Text3}); }

void PomSilaB::recompute()
{
    const double wmin = typedValue(Text4->text()), wmax = typedValue(Text3->text());
    if (!isNull(wmin) && !isNull(wmax))
        Text2->setText(formatNumber(sideForceChange(wmin, wmax), m_sel.ValueFormat));
}

void PomSilaB::save()
{
    if (!allNumbers({Text4, Text3}))
        return;
    // Text2 is refreshed here because its text, not the raw difference, is what gets handed back.
    recompute();
    Record r;
    r.set(QStringLiteral("Kat"), int(KatSideForce))
        .set(QStringLiteral("P1"), typedValue(Text4->text()))
        .set(QStringLiteral("P2"), typedValue(Text3->text()));
    storeRows({KatSideForce}, {r});
    m_handOver.ExtraResult1 = typedValue(Text2->text());
    hide();
}
