/*
 * Reads typed and received numbers through one scanner and writes stored values as display text.
 * scanNumber is the single parser: numberValue demands that the whole text be a number, while
 * NaLiczbe and leadingNumber take only the leading number and fall back to 0. Formatting runs
 * float, then shortest decimal text, then decimal rounding, then the locale's separator, so
 * rounding acts on the digits a 32-bit value shows. shownValue and exceedsAsShown feed formatted
 * text back through numberValue. decimalSeparator and the formatters read QLocale's default, which
 * setupProgramLocale sets.
 */
#include "core/numbers.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>

namespace {

// Only '0'..'9' are accepted, because each accepted character is copied byte for byte into the
// literal handed to std::from_chars.
bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// The number that starts at text[i]: an optional sign, digits with at most one decimal separator
// (a comma or a full stop) and at least one digit, and an exponent when digits follow its "e".
// Returns the index after it, or -1 when no number starts there; *value is the number read in
// double precision, NaN when it lies beyond what a 32-bit floating value holds.
int scanNumber(const QString &text, int i, double *value, int *decimals = nullptr)
{
    const int n = text.size();
    std::string literal;
    bool negative = false;
    // The sign stays out of the literal and is applied to the result at the end, after the range
    // checks.
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    // intDigits counts whole-part digits from the first nonzero one; leadingZeros counts fraction
    // zeros before the first nonzero digit. With the exponent they give the decimal order, which
    // is used only when from_chars reports out of range.
    int intDigits = 0, leadingZeros = 0;
    bool significant = false, digits = false;
    while (i < n && isAsciiDigit(text[i])) {
        const char c = char(text[i++].unicode());
        literal += c;
        digits = true;
        significant = significant || c != '0';
        if (significant)
            ++intDigits;
    }
    int fractionDigits = 0;
    // A separator counts only when a digit precedes or follows it, so a lone "," is no number,
    // while "5," reads as 5 and ",5" as 0.5.
    if (i < n && (text[i] == QLatin1Char('.') || text[i] == QLatin1Char(','))
        && (digits || (i + 1 < n && isAsciiDigit(text[i + 1])))) {
        ++i;
        // The literal always carries '.', whichever separator was typed, since from_chars does not
        // depend on the locale.
        literal += '.';
        while (i < n && isAsciiDigit(text[i])) {
            const char c = char(text[i++].unicode());
            literal += c;
            ++fractionDigits;
            digits = true;
            if (!significant && c == '0')
                ++leadingZeros;
            significant = significant || c != '0';
        }
    }
    if (!digits)
        return -1;
    long long exponent = 0;
    // The "e" is taken only when digits follow it, after an optional sign. Otherwise i stays on
    // the "e": for "5e", numberValue rejects the text and NaLiczbe reads 5.
    if (i + 1 < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            expNegative = text[j++] == QLatin1Char('-');
        if (j < n && isAsciiDigit(text[j])) {
            literal += expNegative ? "e-" : "e";
            while (j < n && isAsciiDigit(text[j])) {
                literal += char(text[j].unicode());
                // The cap keeps a long run of exponent digits from overflowing long long; the
                // literal itself still carries every digit.
                exponent = qMin<long long>(exponent * 10 + (text[j].unicode() - '0'), 100000);
                ++j;
            }
            if (expNegative)
                exponent = -exponent;
            i = j;
        }
    }
    double v = 0;
    const auto res = std::from_chars(literal.data(), literal.data() + literal.size(), v);
    // For "1e400" the order is 1 + 400 > 0, giving infinity, which becomes Null below. For
    // "1e-400" it is -399, giving 0; for "0,001e-400" it is -2 - 400.
    if (res.ec == std::errc::result_out_of_range) {
        // Beyond double precision: far too large is no number, far too small is 0.
        const long long order = significant ? (intDigits > 0 ? intDigits : -leadingZeros) + exponent : 0;
        v = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    // "1e39" fits a double but not a float, so its float cast is infinite and the reading becomes
    // Null.
    if (!std::isfinite(static_cast<float>(v)))
        v = kNull;
    *value = negative ? -v : v;
    if (decimals)
        *decimals = int(std::clamp<long long>(fractionDigits - exponent, 0, 1000));
    return i;
}

int skipBlanks(const QString &text, int i)
{
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

} // namespace

std::optional<double> numberValue(const QString &text)
{
    double v = 0;
    const int start = skipBlanks(text, 0);
    const int end = scanNumber(text, start, &v);
    // Trailing text other than blanks, and a reading beyond the float range, both mean no number.
    if (end < 0 || skipBlanks(text, end) != text.size() || isNull(v))
        return std::nullopt;
    return v;
}

float NaLiczbe(QString text)
{
    double v = 0;
    if (scanNumber(text, skipBlanks(text, 0), &v) < 0 || isNull(v))
        return 0.0f;
    return static_cast<float>(v);
}

double leadingNumber(const QString &text, int *decimals)
{
    double v = 0;
    int d = 0;
    if (scanNumber(text, skipBlanks(text, 0), &v, &d) < 0 || isNull(v))
        v = 0, d = 0;
    if (decimals)
        *decimals = d;
    return v;
}

bool isNumeric(const QString &text) { return numberValue(text).has_value(); }

QString FormatLiczby(const QString &n)
{
    // "0" is answered directly because the general path would give "0." for it.
    if (n == QLatin1String("0"))
        return QStringLiteral("0");
    // Held to its range while still a floating value: converting one beyond int's range is undefined.
    const float v = NaLiczbe(n);
    // "2" gives "0.00", "0,5" gives "0." and "1e9" gives twenty zeros.
    const int count = v >= float(kMaxFormatDecimals) ? kMaxFormatDecimals : v < 1.0f ? 0 : static_cast<int>(v);
    return QStringLiteral("0.") + QString(count, QLatin1Char('0'));
}

QChar decimalSeparator()
{
    const QString p = QLocale().decimalPoint();
    // A locale with an empty decimal point falls back to a comma.
    return p.isEmpty() ? QLatin1Char(',') : p.at(0);
}

namespace {

// Shortest decimal text that reads back as the same 32-bit value ("10.45" for 10.45f),
// in plain notation, with '.' as separator.
std::string shortestDigits(double value)
{
    // The value is narrowed to float first, so the digits are those of the stored 32-bit value.
    const float f = static_cast<float>(value);
    char buf[64];
    // std::to_chars with a format but no precision writes the shortest digits that read back as
    // the same float.
    auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    if (res.ec != std::errc())
        return std::to_string(value);
    return std::string(buf, res.ptr);
}

// Rounds a plain decimal text to `decimals` places, halves away from zero.
std::string roundDecimal(const std::string &s, int decimals)
{
    bool neg = !s.empty() && s[0] == '-';
    std::string body = neg ? s.substr(1) : s;
    std::string intPart = body, frac;
    const auto dot = body.find('.');
    if (dot != std::string::npos) {
        intPart = body.substr(0, dot);
        frac = body.substr(dot + 1);
    }
    if (intPart.empty())
        intPart = "0";
    // Only the first dropped digit decides, and the sign is stripped first, so halves round away
    // from zero.
    bool roundUp = static_cast<int>(frac.size()) > decimals && frac[decimals] >= '5';
    frac.resize(decimals, '0');
    std::string digits = intPart + frac;
    // The carry runs leftwards and may add a digit. "9.96" at one decimal gives digits "99", which
    // become "100", split into "10.0".
    if (roundUp) {
        int k = static_cast<int>(digits.size()) - 1;
        while (k >= 0) {
            if (digits[k] == '9') {
                digits[k] = '0';
                --k;
            } else {
                ++digits[k];
                break;
            }
        }
        if (k < 0)
            digits.insert(digits.begin(), '1');
    }
    std::string ip = digits.substr(0, digits.size() - decimals);
    std::string fp = digits.substr(digits.size() - decimals);
    // Strip leading zeros of the whole part but keep one.
    size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? "0" : ip.substr(nz);
    // A value that rounds to zero loses its sign: "-0.04" at one decimal gives "0.0".
    const bool zero = ip == "0" && fp.find_first_not_of('0') == std::string::npos;
    std::string out = (neg && !zero ? "-" : "") + ip;
    if (decimals > 0)
        out += "." + fp;
    return out;
}

} // namespace

QString formatNumber(double value, const QString &format)
{
    if (isNull(value))
        return QString();
    const int dot = format.indexOf(QLatin1Char('.'));
    // Decimals are the characters after the dot, so "#0.00" gives 2 and "0." gives 0 but keeps its
    // separator.
    const int decimals = dot < 0 ? 0 : format.size() - dot - 1;
    // 10.45 with "0.0": the float is just below 10.45, but its shortest text is "10.45", which
    // rounds to "10.5".
    std::string r = roundDecimal(shortestDigits(value), decimals);
    QString out = QString::fromStdString(r);
    if (dot >= 0 && decimals == 0)
        out += QLatin1Char('.');
    // The separator is swapped only after rounding, because roundDecimal works on '.' text.
    out.replace(QLatin1Char('.'), decimalSeparator());
    return out;
}

QString formatNumber(const QVariant &value, const QString &format)
{
    if (value.isNull() || !value.isValid())
        return QString();
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        return QString();
    return formatNumber(d, format);
}

double shownValue(double value, const QString &format)
{
    if (isNull(value))
        return kNull;
    // The text is read back through numberValue, which accepts a comma or a full stop, so either
    // locale separator works.
    return numberValue(formatNumber(value, format)).value_or(kNull);
}

bool exceedsAsShown(double value, double limit, const QString &format)
{
    const double v = shownValue(value, format), l = shownValue(limit, format);
    // 2.0000935 against a limit of 2 with format "0": both show "2", so the limit is not exceeded.
    return !isNull(v) && !isNull(l) && v > l;
}

QString defaultText(double value)
{
    if (isNull(value))
        return QString();
    // Seven significant digits, as a 32-bit value is written; trailing zeros dropped.
    const float f = static_cast<float>(value);
    char buf[64];
    const double a = std::fabs(static_cast<double>(f));
    std::to_chars_result res;
    if (a != 0.0 && (a < 1e-4 || a >= 1e15))
        res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific, 6);
    else
        res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::general, 7);
    QString out = QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
    // The scientific form keeps trailing zeros in the mantissa, so they are stripped here before
    // the "E" is written.
    if (out.contains(QLatin1Char('e'))) {
        // 1.500000e-05 -> 1,5E-05
        const int e = out.indexOf(QLatin1Char('e'));
        QString mant = out.left(e);
        if (mant.contains(QLatin1Char('.'))) {
            while (mant.endsWith(QLatin1Char('0')))
                mant.chop(1);
            if (mant.endsWith(QLatin1Char('.')))
                mant.chop(1);
        }
        out = mant + QLatin1Char('E') + out.mid(e + 1);
    }
    if (out == QLatin1String("-0"))
        out = QStringLiteral("0");
    out.replace(QLatin1Char('.'), decimalSeparator());
    return out;
}

QString defaultText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Integers are written with all their digits and no group separator.
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return defaultText(value.toDouble());
    default:
        return value.toString();
    }
}

void setupProgramLocale()
{
    // Polish unless the user's environment explicitly names a locale.
    const QByteArray env = !qgetenv("LC_ALL").isEmpty() ? qgetenv("LC_ALL")
                         : !qgetenv("LC_NUMERIC").isEmpty() ? qgetenv("LC_NUMERIC")
                                                             : qgetenv("LANG");
    // "C", "POSIX" and "C.UTF-8" count as not naming a locale.
    const bool named = !env.isEmpty() && env != "C" && env != "POSIX" && !env.startsWith("C.");
    QLocale loc = named ? QLocale::system() : QLocale(QLocale::Polish, QLocale::Poland);
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    // Only QLocale objects made after this call, as in decimalSeparator, see the program's locale.
    QLocale::setDefault(loc);
}
