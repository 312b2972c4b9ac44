/*
 * Takes three forces and keeps the largest in the read-only Text2 as they are typed. MaxSila runs
 * on each change of any force box and always rewrites Text2 in the kForceFormat layout. save
 * checks the three boxes and runs MaxSila once more. It then reads both P4 and the handed-back
 * value from Text2's text, so both are the displayed, rounded figure.
 */
#include "measure/pomsilak.h"

#include "store/database.h"
#include "state/handover.h"
#include "core/numbers.h"
#include "measure/extracalc.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Larger than its first design (3765 x 2325 twips) so that the frame's caption, the name of the
// measurement, fits whole in the fonts available here.
constexpr double kWidth = 4500, kHeight = 2600;
constexpr double kBoxLeft = 1500, kBoxWidth = 1200;
} // namespace

PomSilaK::PomSilaK(Database &db, HandOver &handOver, ExtraDraft &extra, QWidget *parent)
    : ExtraWindow(db, handOver, extra, Placement::AtChild, QStringLiteral("PomSilaK"), kWidth, kHeight, parent)
{
    Frame2 = place(new QGroupBox(QStringLiteral("Zmiana położenia kątowego końcówki (diatest):")), 60, 30, 4290, 1680);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    const QString n = QStringLiteral("[N]");
    Text4 = valueRow(Frame2, "Text4", QStringLiteral("F1 ="), n, 300, kBoxLeft, kBoxWidth);
    Text3 = valueRow(Frame2, "Text3", QStringLiteral("F2 ="), n, 630, kBoxLeft, kBoxWidth);
    Text1 = valueRow(Frame2, "Text1", QStringLiteral("F3 ="), n, 960, kBoxLeft, kBoxWidth);
    Text2 = valueRow(Frame2, "Text2", QStringLiteral("F max ="), n, 1290, kBoxLeft, kBoxWidth);
    Text2->setReadOnly(true);
    // Out of the focus chain, so Tab passes from F3 straight to Command1.
    Text2->setFocusPolicy(Qt::NoFocus);
    placeButtons(870, 1800, 2415, 1800, 1215, 390);
    for (QLineEdit *box : {Text4, Text3, Text1})
        connect(box, &QLineEdit::textChanged, this, &PomSilaK::MaxSila);
    setTabOrder(Text4, Text3);
    setTabOrder(Text3, Text1);
    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command2);
    Text4->setFocus();
    installKeyPreview();
}

// The boxes are listed in the order P1..P3; F max is not among them.
bool PomSilaK::load() { return loadFirstRow(KatAngularForce, {Text4, Text3, Text1}); }

void PomSilaK::MaxSila()
{
    const double m = largestForce(typedValue(Text4->text()), typedValue(Text3->text()), typedValue(Text1->text()));
    Text2->setText(formatNumber(m, QLatin1String(kForceFormat)));
}

void PomSilaK::save()
{
    if (!allNumbers({Text4, Text3, Text1}))
        return;
    // Recomputed before the record is built, so P4 reflects the three forces being stored.
    MaxSila();
    Record r;
    r.set(QStringLiteral("Kat"), int(KatAngularForce))
        .set(QStringLiteral("P1"), typedValue(Text4->text()))
        .set(QStringLiteral("P2"), typedValue(Text3->text()))
        .set(QStringLiteral("P3"), typedValue(Text1->text()))
        .set(QStringLiteral("P4"), typedValue(Text2->text()));
    storeRows({KatAngularForce}, {r});
    m_handOver.ExtraResult1 = typedValue(Text2->text());
    hide();
}
