#pragma once
// The certificate's descriptive paragraphs: the built-in proposals, the placeholder substitution and
// the choice between a check's own texts and the defaults of the settings record. Pure functions.
#include "store/record.h"

#include <QDate>
#include <QString>
#include <functional>

namespace certtexts {

// Replaces every placeholder "{d}" by value(d): the three characters from the "{" (whatever the two
// after it are) give way to the value; a character after "{" that is not a digit reads as 0, and a
// number without an entry (value() returns a null QString) gives `unknown`. Scanning goes on after
// the inserted value, so a value holding "{" is never scanned again.
QString substitute(const QString &text, const std::function<QString(int)> &value, const QString &unknown);

// Gauge placeholders {1} NumerF, {2} Numer, {3} Zakres, {4} DzialkaE, {5} Producent; others "?".
QString Uzupelnij1(const QString &text, const Record &gauge);
// Device placeholders from the settings record: {1} NumerF, {2} NumerW, {3} DataW, {4} NazwaP; others "???".
QString Uzupelnij5(const QString &text, const Record &settings);

// The list entries of the two placeholder lists.
QStringList gaugePlaceholderEntries();
QStringList devicePlaceholderEntries();

// The built-in proposal for settings field Op1..Op6 (lines ended by CR LF); empty for other numbers.
QString proposal(int op);

// The texts of a check's certificate, by field number (1..6, 8, 9; others empty): the check's own
// text when it has one, otherwise the default of the settings record (Op1 through Uzupelnij1, Op5
// through Uzupelnij5; Op8 and Op9 come from the check only).
QString checkText(int op, const Record &check, const Record &settings, const Record &gauge);

// The date of calibration as the certificate prints it: "1 grudnia 2026r." (Polish month names
// whatever the user's environment); a text that is not a "yyyy-mm-dd" date is printed as it is.
QString certificateDate(const QString &stored);

// A print date typed by the user: a valid "yyyy-mm-dd" date.
bool isPrintDate(const QString &text);

} // namespace certtexts
