#pragma once
// A correction of a check whose certificate was already issued needs a reason for the history of
// changes; other checks are corrected without one.
#include <QString>

class Database;
class FormHost;
class QWidget;
class Record;

// Asks "Powód zmiany" when the check's certificate was issued. True with the reason (empty when none
// is needed); false when the user cancelled, and the correction is then not made.
bool reasonForCorrection(Database &db, FormHost &host, QWidget *parent, const Record &check, QString &reason);
