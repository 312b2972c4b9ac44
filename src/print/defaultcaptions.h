#pragma once
// The program's own wording of the printout captions, written into a control file that is missing,
// and where each caption prints (shown beside it in the caption editor).
#include "print/captions.h"

#include <QString>

namespace captions {

// Captions 1..usedCount(window) are printed by the window's printout: 78 for DrukR, 47 for DrukS.
int usedCount(const QString &windowName);
// The default text of caption n of the window's printout; empty for a number the printout does not use.
QString defaultCaption(const QString &windowName, int n);
// Where caption n prints ("świadectwo, str. 1: nagłówek akapitu 1"); empty for an unused number.
QString placeOf(const QString &windowName, int n);
// The default table: rows 1..usedCount with the default text in both language columns.
void fillDefaults(const QString &windowName, CaptionTable &table);

} // namespace captions
