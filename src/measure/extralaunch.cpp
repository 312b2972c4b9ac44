#include "measure/extralaunch.h"

#include "app/appstate.h"
#include "core/numbers.h"
#include "measure/extracalc.h"
#include "measure/pomnacisk.h"
#include "measure/pomsilab.h"
#include "measure/pomsilak.h"
#include "measure/pomzrw.h"

#include <QLineEdit>
#include <memory>

bool openExtraMeasurement(AppState &state, ExtraMeasurement which, ExtraDraft &extra, QWidget *opener,
                          QWidget *button, int drop, const QVector<QLineEdit *> &boxes)
{
    const QRect outer = opener->frameGeometry();
    state.ChildLeft = outer.x() + outer.width();
    state.ChildTop = button->mapToGlobal(QPoint(0, 0)).y() + drop;
    state.ExtraResult1 = state.ExtraResult2 = state.ExtraResult3 = kNull;

    std::unique_ptr<ExtraWindow> w;
    switch (which) {
    case ExtraMeasurement::Force: w = std::make_unique<PomNacisk>(state, extra, opener); break;
    case ExtraMeasurement::SideForce: w = std::make_unique<PomSilaB>(state, extra, opener); break;
    case ExtraMeasurement::Repeatability: w = std::make_unique<PomZRW>(state, extra, opener); break;
    case ExtraMeasurement::AngularForce: w = std::make_unique<PomSilaK>(state, extra, opener); break;
    }
    if (!w->load())
        return false;
    w->exec();

    const bool newtons = which == ExtraMeasurement::Force || which == ExtraMeasurement::AngularForce;
    const QString format = newtons ? QLatin1String(kForceFormat) : state.ValueFormat;
    const double results[] = {state.ExtraResult1, state.ExtraResult2, state.ExtraResult3};
    for (int i = 0; i < boxes.size() && i < 3; ++i)
        if (!isNull(results[i]))
            boxes[i]->setText(formatNumber(results[i], format));
    return w->saved();
}
