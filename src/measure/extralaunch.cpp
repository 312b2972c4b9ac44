/*
 * Opens the window of one additional measurement beside its opener and copies the results it hands
 * back into the opener's boxes. The placement and the result slots go through the shared HandOver.
 * The window's own load() decides whether it is shown at all.
 */
#include "measure/extralaunch.h"

#include "core/numbers.h"
#include "measure/extracalc.h"
#include "measure/pomnacisk.h"
#include "measure/pomsilab.h"
#include "measure/pomsilak.h"
#include "measure/pomzrw.h"
#include "state/handover.h"
#include "state/selection.h"

#include <QLineEdit>
#include <memory>

bool openExtraMeasurement(Database &db, HandOver &handOver, Selection &sel, ExtraMeasurement which, ExtraDraft &extra, QWidget *opener,
                          QWidget *button, int drop, const QVector<QLineEdit *> &boxes)
{
    const QRect outer = opener->frameGeometry();
    handOver.ChildLeft = outer.x() + outer.width();
    handOver.ChildTop = button->mapToGlobal(QPoint(0, 0)).y() + drop;
    // All three slots start as Null, so a window closed without saving hands nothing back and the
    // boxes keep their text.
    handOver.ExtraResult1 = handOver.ExtraResult2 = handOver.ExtraResult3 = kNull;

    std::unique_ptr<ExtraWindow> w;
    switch (which) {
    case ExtraMeasurement::Force: w = std::make_unique<PomNacisk>(db, handOver, sel, extra, opener); break;
    case ExtraMeasurement::SideForce: w = std::make_unique<PomSilaB>(db, handOver, sel, extra, opener); break;
    case ExtraMeasurement::Repeatability: w = std::make_unique<PomZRW>(db, handOver, extra, opener); break;
    case ExtraMeasurement::AngularForce: w = std::make_unique<PomSilaK>(db, handOver, extra, opener); break;
    }
    // A window that cannot read its rows is never shown, and the call returns false.
    if (!w->load())
        return false;
    w->exec();

    // Force and AngularForce results are in newtons with kForceFormat; the other two use the
    // check's ValueFormat.
    const bool newtons = which == ExtraMeasurement::Force || which == ExtraMeasurement::AngularForce;
    const QString format = newtons ? QLatin1String(kForceFormat) : sel.ValueFormat;
    const double results[] = {handOver.ExtraResult1, handOver.ExtraResult2, handOver.ExtraResult3};
    // At most three boxes are filled, one per ExtraResult slot; further boxes are ignored.
    for (int i = 0; i < boxes.size() && i < 3; ++i)
        if (!isNull(results[i]))
            boxes[i]->setText(formatNumber(results[i], format));
    return w->saved();
}
