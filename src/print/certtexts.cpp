/*
 * Builds the certificate's descriptive texts from stored records. substitute does the placeholder
 * scan, and byTable binds it to a field list, so Uzupelnij1 reads the gauge record and Uzupelnij5
 * reads the settings record. checkText chooses between a check's stored text and a settings
 * default run through one of those two. proposal supplies the built-in wording the defaults editor
 * starts from. The two date functions format and check yyyy-MM-dd dates.
 */
#include "print/certtexts.h"

#include "core/numbers.h"

#include <QLocale>

namespace certtexts {

QString substitute(const QString &text, const std::function<QString(int)> &value, const QString &unknown)
{
    QString out = text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype brace = out.indexOf(QLatin1Char('{'), from);
        if (brace < 0)
            return out;
        const QChar next = brace + 1 < out.size() ? out.at(brace + 1) : QChar();
        // Only one digit is read: in "{12}" the number is 1 and the three characters "{12" are
        // replaced, so the "}" stays after the value.
        const int number = (next >= QLatin1Char('0') && next <= QLatin1Char('9')) ? next.unicode() - '0' : 0;
        QString v = value(number);
        if (v.isNull())
            v = unknown;
        out.replace(brace, 3, v);
        from = brace + v.size();
    }
}

namespace {

// A stored value as the placeholder shows it: texts as they are, numbers in the locale's form.
QString fieldText(const Record &r, const QString &field)
{
    const QVariant v = r.value(field);
    // A missing or null field gives an empty, non-null text, so its placeholder vanishes instead
    // of showing the unknown mark; that mark is kept for numbers the table lacks.
    if (v.isNull() || !v.isValid())
        return QStringLiteral("");
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return defaultText(v);
    default:
        return v.toString();
    }
}

QString byTable(const QString &text, const Record &r, const char *const *fields, int count, const QString &unknown)
{
    return substitute(
        text,
        [&](int n) {
            // Numbers past the table, and the 0 read from a non-digit after "{", give a null text
            // and so the unknown mark: with five gauge fields, "{6}" and "{x}" both become "?".
            if (n < 1 || n > count)
                return QString();
            return fieldText(r, QLatin1String(fields[n - 1]));
        },
        unknown);
}

} // namespace

QString Uzupelnij1(const QString &text, const Record &gauge)
{
    static const char *const fields[] = {"NumerF", "Numer", "Zakres", "DzialkaE", "Producent"};
    return byTable(text, gauge, fields, 5, QStringLiteral("?"));
}

QString Uzupelnij5(const QString &text, const Record &settings)
{
    static const char *const fields[] = {"NumerF", "NumerW", "DataW", "NazwaP"};
    return byTable(text, settings, fields, 4, QStringLiteral("???"));
}

QStringList gaugePlaceholderEntries()
{
    return {QStringLiteral("{1} Numer fabryczny"), QStringLiteral("{2} Numer ewidencyjny"),
            QStringLiteral("{3} Zakres wskazań"), QStringLiteral("{4} Działka elementarna"),
            QStringLiteral("{5} Producent")};
}

QStringList devicePlaceholderEntries()
{
    return {QStringLiteral("{1} Numer fabryczny"), QStringLiteral("{2} Numer świadectwa"),
            QStringLiteral("{3} Data sprawdzenia"), QStringLiteral("{4} Producent")};
}

// Only the Op1 and Op5 proposals hold placeholders, which checkText fills later; the others are
// used as they stand.
QString proposal(int op)
{
    const QString nl = QStringLiteral("\r\n");
    switch (op) {
    case 1:
        return QStringLiteral("Czujnik zegarowy zębaty, o zakresie pomiarowym {3} mm i działce elementarnej {4} mm,") + nl
               + QStringLiteral("numer ewidencyjny {2}, numer fabryczny {1},") + nl + QStringLiteral("producent {5}.");
    case 2:
        return QStringLiteral("Podano na 2 stronie świadectwa. ");
    case 3:
        return QStringLiteral("Według instrukcji sprawdzania czujników zębatych zegarowych") + nl
               + QStringLiteral("z działką elementarną o wartości 0,01 mm (Zarządzenie Nr 53") + nl
               + QStringLiteral("Prezesa GUM z 18 kwietnia 1996r. - DzUMiP Nr 11/96r. pozycja 61).");
    case 4:
        return QStringLiteral("Sprawdzenia dokonano w temperaturze otoczenia") + nl
               + QStringLiteral("od ......... °C do ......... °C i wilgotności względnej  ......... %");
    case 5:
        return QStringLiteral("Wskazania czujnika odniesione zostały do państwowego wzorca jednostki długości,") + nl
               + QStringLiteral("przy użyciu urządzenia pomiarowego firmy {4}, nr fabryczny {1},") + nl
               + QStringLiteral("świadectwo wzorcowania nr {2} z dnia {3}.");
    case 6:
        return QStringLiteral("Niepewność pomiaru została określona zgodnie z dokumentem EA-4/02") + nl
               + QStringLiteral("Podana wartość niepewności stanowi niepewność rozszerzoną przy poziomie") + nl
               + QStringLiteral("ufności 95% i współczynniku rozszerzenia k=2");
    default:
        return QString();
    }
}

QString checkText(int op, const Record &check, const Record &settings, const Record &gauge)
{
    const QString field = QStringLiteral("Op%1").arg(op);
    // A check's own text wins for any number, including 8 and 9, and is returned without
    // placeholder substitution.
    if (!check.isNull(field))
        return check.text(field);
    // Numbers outside 1..6 and a null default give a null text, so a check with no Op8 or Op9
    // leaves those boxes empty.
    if (op < 1 || op > 6 || settings.isNull(field))
        return QString();
    const QString def = settings.text(field);
    // Op1 is filled from the gauge record, while Op5 is filled from the same settings record that
    // holds its text.
    if (op == 1)
        return Uzupelnij1(def, gauge);
    if (op == 5)
        return Uzupelnij5(def, settings);
    return def;
}

QString certificateDate(const QString &stored)
{
    const QDate d = QDate::fromString(stored, QStringLiteral("yyyy-MM-dd"));
    // A stored "01.12.2026" fails the parse and is printed unchanged; "2026-12-01" gives the day,
    // the Polish month name, the year and then " r.".
    if (!d.isValid())
        return stored;
    return QLocale(QLocale::Polish).toString(d, QStringLiteral("d MMMM yyyy")) + QStringLiteral(" r.");
}

bool isPrintDate(const QString &text)
{
    // Both tests must hold: the length rules out extra text, and the parse rejects days that do
    // not exist, such as "2026-02-30".
    return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

} // namespace certtexts
