#pragma once
// The ">>" buttons of the additional parameters (PomiarInne, PopSpr): each opens the window of its
// measurement beside the opener and writes what it hands back into the opener's boxes.
#include "store/extrameasurements.h"

#include <QVector>

class Database;
class HandOver;
class QLineEdit;
class QWidget;
struct Selection;

enum class ExtraMeasurement { Force, SideForce, Repeatability, AngularForce };

// Opens the window of the measurement for the check with its left edge at the opener's right edge
// and its top level with `button` (lowered by `drop` pixels); the measuring-force window is centred
// across the screen instead. Each result the window hands back goes into its box (boxes[i] takes
// ExtraResult<i+1>): forces in newtons with two decimals, micrometres with ValueFormat; a box whose
// result stays Null keeps its text. What the window saves goes into `extra`, the opener's run, which
// stores it with the check. True when the window saved the measurement.
bool openExtraMeasurement(Database &db, HandOver &handOver, Selection &sel, ExtraMeasurement which, ExtraDraft &extra, QWidget *opener,
                          QWidget *button, int drop, const QVector<QLineEdit *> &boxes);
