#pragma once
// Number reading and writing shared by every window: typed numbers accept a comma or a full stop,
// shown numbers use the program's locale.
#include <QString>
#include <QVariant>
#include <cmath>
#include <limits>

// Null stands for an empty value in the per-point arrays and in results.
constexpr double kNull = std::numeric_limits<double>::quiet_NaN();
inline bool isNull(double v) { return std::isnan(v); }

// Leading number of the text, the first comma read as the decimal point; 0 when there is none.
float NaLiczbe(QString text);

// True when the text is a number in the program's locale; a full stop is accepted as the
// decimal separator too, so that every value NaLiczbe reads is also accepted here.
bool isNumeric(const QString &text);

// Format text for n decimals: "0", "0.0", "0.00", ...
QString FormatLiczby(const QString &n);

// Formats a value with one of the format texts used by the program ("0", "0.0", "0.00", "#0.00",
// "0.0000", a gauge's ValueFormat): "." stands for the locale's decimal separator, halves round
// away from zero on the value as stored (a 32-bit value), Null gives an empty text.
QString formatNumber(double value, const QString &format);
QString formatNumber(const QVariant &value, const QString &format);

// The default text form of a stored value (as the register shows it): up to seven significant
// digits, no trailing zeros, the locale's decimal separator; Null gives an empty text.
QString defaultText(const QVariant &value);
QString defaultText(double value);

// Decimal separator of the program's locale.
QChar decimalSeparator();

// The program's locale: Polish unless the environment names another one.
void setupProgramLocale();
