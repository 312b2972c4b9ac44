/*
 * Lays the parameter rows out on a twip grid: each row sits kRowStep below the one before, and a
 * ">>" button spans the rows it serves.
 */
#include "measure/parameterrows.h"

#include "ui/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr double kRowStep = 330, kRowHeight = 285;
constexpr double kCaptionLeft = 60, kCaptionWidth = 3600, kBoxLeft = 3720, kBoxWidth = 810, kUnitLeft = 4575,
                 kUnitWidth = 405, kPanelWidth = 480;

template <typename W>
W *placed(W *w, QWidget *parent, const QString &name, double left, double top, double width, double height)
{
    w->setParent(parent);
    w->setObjectName(name);
    w->setGeometry(twRect(left, top, width, height));
    return w;
}
} // namespace

ParameterRowControls addParameterRow(QWidget *parent, double firstTop, int index, const char *name,
                                     const char *caption, const char *unit)
{
    // For example, firstTop 120 and index 3 give 120 + 3 * 330 = 1110.
    const double top = firstTop + index * kRowStep;
    const QString n = QLatin1String(name);
    ParameterRowControls c;
    // The caption and unit start 15 twips lower and are 15 shorter, so their bottom edge stays
    // level with the box's (top + 285).
    c.caption = placed(new QLabel(QString::fromUtf8(caption)), parent, QStringLiteral("Label_") + n, kCaptionLeft,
                       top + 15, kCaptionWidth, kRowHeight - 15);
    c.caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c.box = placed(new QLineEdit, parent, n, kBoxLeft, top, kBoxWidth, kRowHeight);
    c.unit = placed(new QLabel(QString::fromUtf8(unit)), parent, QStringLiteral("Unit_") + n, kUnitLeft, top + 15,
                    kUnitWidth, kRowHeight - 15);
    return c;
}

QPushButton *addParameterPanel(QWidget *parent, const char *name, double left, double firstTop, int first, int last)
{
    // The height runs from the top of row first to the bottom of row last: rows 0..2 give 2 * 330
    // + 285 = 945 twips.
    auto *b = placed(new QPushButton(QStringLiteral(">>")), parent, QLatin1String(name), left,
                     firstTop + first * kRowStep, kPanelWidth, (last - first) * kRowStep + kRowHeight);
    return b;
}
