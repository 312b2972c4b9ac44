#pragma once
// Number reading and writing shared by every window: typed numbers accept a comma or a full stop,
// shown numbers use the program's locale.
#include <QString>
#include <QVariant>
#include <cmath>
#include <limits>
#include <optional>

// Null stands for an empty value in the per-point arrays and in results.
constexpr double kNull = std::numeric_limits<double>::quiet_NaN();
inline bool isNull(double v) { return std::isnan(v); }

// The one rule for typed and received numbers. A number is: an optional sign, digits with at most
// one decimal separator (a comma or a full stop; ",5" is 0.5), and an exponent when digits follow
// its "e" ("1e3"). Blanks (any white space, the no-break space included) may stand around it.
// A value beyond what a 32-bit floating value holds (such as "1e39") is not a number: nothing
// non-finite ever comes out of these functions.

// The number the whole text stands for, read in double precision; none when the text is
// anything else.
std::optional<double> numberValue(const QString &text);

// True when the whole text is a number (numberValue has a value).
bool isNumeric(const QString &text);

// The number at the start of the text as a 32-bit value, after leading blanks; what follows it
// (a unit, a second comma, line ends) is ignored. 0 when no number starts there. For a text that
// isNumeric, it is exactly numberValue as a 32-bit value.
float NaLiczbe(QString text);

// The same leading number in double precision, as written: what a measuring device sends is kept
// to its last digit. *decimals (when given) is the number of decimals the text gives it (digits
// after the separator less the exponent, never below 0), i.e. its resolution.
double leadingNumber(const QString &text, int *decimals = nullptr);

// Format text for n decimals: "0", "0.0", "0.00", ... A count below 1 gives "0." alone; one above
// kMaxFormatDecimals gives that many (a 32-bit value has no more digits to show, and a count read
// from a stored field or a typed text may be any number).
constexpr int kMaxFormatDecimals = 20;
QString FormatLiczby(const QString &n);

// Formats a value with one of the format texts used by the program ("0", "0.0", "0.00", "#0.00",
// "0.0000", a gauge's ValueFormat): "." stands for the locale's decimal separator, halves round
// away from zero on the value as stored (a 32-bit value), Null gives an empty text.
QString formatNumber(double value, const QString &format);
QString formatNumber(const QVariant &value, const QString &format);

// The value a number has as the format shows it (formatNumber, then read back); Null stays Null.
double shownValue(double value, const QString &format);

// Whether a result exceeds its limit as both are shown and printed with the format: a result that
// shows the same as its limit meets it. A Null result or limit never exceeds.
bool exceedsAsShown(double value, double limit, const QString &format);

// The default text form of a stored value (as the register shows it): up to seven significant
// digits, no trailing zeros, the locale's decimal separator; Null gives an empty text.
QString defaultText(const QVariant &value);
QString defaultText(double value);

// Decimal separator of the program's locale.
QChar decimalSeparator();

// The program's locale: Polish unless the environment names another one.
void setupProgramLocale();
