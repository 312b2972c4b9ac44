#include "core/numbers.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <cstdlib>

float NaLiczbe(QString text)
{
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text[comma] = QLatin1Char('.');

    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    QString number;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        number += text[i++];
    bool digits = false;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        number += text[i++];
        digits = true;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        number += text[i++];
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            number += text[i++];
            digits = true;
        }
    }
    if (!digits)
        return 0.0f;
    // An exponent counts only when digits follow it.
    if (i + 1 < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            exp += text[j++];
        bool expDigits = false;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
            exp += text[j++];
            expDigits = true;
        }
        if (expDigits)
            number += exp;
    }
    const double v = std::strtod(number.toLatin1().constData(), nullptr);
    if (!std::isfinite(v))
        return 0.0f;
    return static_cast<float>(v);
}

bool isNumeric(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?$"));
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (!re.match(t).hasMatch())
        return false;
    QString c = t;
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    return std::isfinite(std::strtod(c.toLatin1().constData(), nullptr));
}

QString FormatLiczby(const QString &n)
{
    if (n == QLatin1String("0"))
        return QStringLiteral("0");
    const int count = static_cast<int>(NaLiczbe(n));
    return QStringLiteral("0.") + QString(qMax(0, count), QLatin1Char('0'));
}

QChar decimalSeparator()
{
    const QString p = QLocale().decimalPoint();
    return p.isEmpty() ? QLatin1Char(',') : p.at(0);
}

namespace {

// Shortest decimal text that reads back as the same 32-bit value ("10.45" for 10.45f),
// in plain notation, with '.' as separator.
std::string shortestDigits(double value)
{
    const float f = static_cast<float>(value);
    char buf[64];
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
    bool roundUp = static_cast<int>(frac.size()) > decimals && frac[decimals] >= '5';
    frac.resize(decimals, '0');
    std::string digits = intPart + frac;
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
    const int decimals = dot < 0 ? 0 : format.size() - dot - 1;
    std::string r = roundDecimal(shortestDigits(value), decimals);
    QString out = QString::fromStdString(r);
    if (dot >= 0 && decimals == 0)
        out += QLatin1Char('.');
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
    const bool named = !env.isEmpty() && env != "C" && env != "POSIX" && !env.startsWith("C.");
    QLocale loc = named ? QLocale::system() : QLocale(QLocale::Polish, QLocale::Poland);
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(loc);
}
