/*
 * Turns one check into an XML calibration certificate and saves it. loadFirstSeries reads the
 * check's first series into d.up and d.down. problem() rejects data that has no certificate number
 * or no valid check and issue dates. toXml walks the schema's element tree through the local
 * Writer, which wraps QXmlStreamWriter with the two namespaces and strips characters XML cannot
 * carry. decimal and xmlNumber give each value as the display formats show it, but with a '.'
 * separator. save() chains the output refusal, problem() and an all-or-nothing file write.
 */
#include "print/dcc.h"

#include "core/evaluation.h"
#include "core/resultboxes.h"
#include "core/numbers.h"
#include "core/units.h"
#include "print/printout.h"
#include "store/results.h"

#include <QDate>
#include <cmath>
#include <QDir>
#include <QSaveFile>
#include <QXmlStreamWriter>

#ifndef MEROLIN_VERSION
// Fallback used when the build defines no version; softwareVersion() returns whichever string is
// in effect.
#define MEROLIN_VERSION "1.0"
#endif

namespace dcc {

namespace {

// Every dcc element is written under this namespace URI, and every si element under kSi; toXml
// binds both to their prefixes on the root element.
const QString kDcc = QStringLiteral("https://ptb.de/dcc");
const QString kSi = QStringLiteral("https://ptb.de/si");
// Unit texts in the si notation: lengths of points and ranges use kMilli, errors and other results
// kMicro, and force results kNewton.
const QString kMilli = QStringLiteral("\\milli\\metre");
const QString kMicro = QStringLiteral("\\micro\\metre");
const QString kNewton = QStringLiteral("\\newton");

// XML 1.0 cannot carry most control characters at all; line ends become plain LF (what a parser
// makes of CR LF anyway).
QString clean(QString s)
{
    // CR LF is turned into LF before lone CRs are, so "a\r\nb" becomes "a\nb" rather than
    // "a\n\nb".
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const ushort u = c.unicode();
        // Keeps everything from 0x20 up plus LF and tab, drops the other C0 controls, and replaces
        // the two noncharacters U+FFFE and U+FFFF with U+FFFD.
        if (u >= 0x20 || u == '\n' || u == '\t')
            out += (u == 0xFFFE || u == 0xFFFF) ? QChar(0xFFFD) : c;
    }
    return out;
}

bool isDate(const QString &s)
{
    // Both tests must hold: exactly ten characters and a real calendar date in the yyyy-MM-dd
    // pattern, so an impossible day such as the 30th of February fails.
    return s.size() == 10 && QDate::fromString(s, QStringLiteral("yyyy-MM-dd")).isValid();
}

// A plain number written for the document: up to six decimals, no trailing zeros.
QString plain(double v)
{
    // Null values and infinities are both written as "NaN".
    if (isNull(v) || std::isinf(v))
        return QStringLiteral("NaN");
    // Six fixed decimals, then zeros and finally the point are chopped while a point remains:
    // 2.500000 gives "2.5" and 10.000000 gives "10". The point test stops the zeros of "10" from
    // being chopped.
    QString s = QString::number(v, 'f', 6);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    // A tiny negative value such as -0.0000001 prints as "-0.000000" and chops to "-0", which is
    // written as "0".
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// One row of the certificate's results table. The same field name is read from the check for the
// result and from the gauge for its permitted value, except that Nacisk uses NaciskMin and
// NaciskMax.
struct Characteristic {
    const char *field;     // check field and gauge field of its permitted value
    const char *name;      // its name in the document
    const char *format;    // nullptr: the gauge's format
    // True selects kNewton as the row's unit; false selects kMicro.
    bool newtons;
};

// The rows of the certificate's table, in its order and with its formats.
const Characteristic kCharacteristics[] = {
    {"Nacisk", "Nacisk pomiarowy", kForceFormat, true},
    {"ZakresRN", "Zakres rozrzutu nacisku pomiarowego", kForceFormat, true},
    {"HisterezaN", "Histereza nacisku pomiarowego", kForceFormat, true},
    {"RozrzutW", "Rozrzut wskazań", "0.0", false},
    {"ZmianaW", "Zmiana wskazań wywołana działaniem siły bocznej", "0.0", false},
    {"Histereza", "Histereza wskazań", nullptr, false},
    {"BladP", "Błąd wskazań w pełnym zakresie pomiarowym", nullptr, false},
    {"Blad2", "Błąd wskazań w zakresie 2 obrotów (20 % zakresu)", nullptr, false},
    {"Blad1", "Błąd wskazań w zakresie 1 obrotu (10 % zakresu)", nullptr, false},
    {"Blad05", "Błąd wskazań w zakresie 0,5 obrotu (5 % zakresu)", nullptr, false},
    {"Blad01", "Błąd wskazań w zakresie 0,1 obrotu (1 % zakresu)", nullptr, false},
};

// Every start or startSi must be closed by one end, in nesting order. Misplaced ends yield a wrong
// tree, because the wrapper itself keeps no stack.
class Writer {
public:
    // The writer appends into the caller's byte array, so that array must outlive it;
    // auto-formatting indents the nested elements.
    explicit Writer(QByteArray *out) : w(out) { w.setAutoFormatting(true); }

    void start(const char *name) { w.writeStartElement(kDcc, QLatin1String(name)); }
    void startSi(const char *name) { w.writeStartElement(kSi, QLatin1String(name)); }
    void end() { w.writeEndElement(); }
    // dcc texts pass through clean(). siElement writes its text as given, because its texts are
    // numbers and units built in this file.
    void element(const char *name, const QString &text) { w.writeTextElement(kDcc, QLatin1String(name), clean(text)); }
    void siElement(const char *name, const QString &text) { w.writeTextElement(kSi, QLatin1String(name), text); }
    // A text of the schema's kind that may be neither empty nor padded; left out when it would be.
    void notEmpty(const char *name, const QString &text)
    {
        // Trimming after cleaning also drops a text made only of control characters and blanks.
        const QString t = clean(text).trimmed();
        if (!t.isEmpty())
            element(name, t);
    }
    // A text in Polish: <name><content lang="pl">text</content></name>.
    void text(const char *name, const QString &t)
    {
        // The lang attribute is written without a prefix on the content element, which is closed
        // here before the outer end().
        start(name);
        w.writeStartElement(kDcc, QStringLiteral("content"));
        w.writeAttribute(QStringLiteral("lang"), QStringLiteral("pl"));
        w.writeCharacters(clean(t));
        w.writeEndElement();
        end();
    }
    // The value arrives already as an XML decimal from plain() or decimal(), for example "2.5"
    // with kMilli.
    void real(const QString &value, const QString &unit)
    {
        startSi("real");
        siElement("value", value);
        siElement("unit", unit);
        end();
    }
    // <identification>: issuer, value, name; left out when the value is empty.
    void identification(const char *issuer, const QString &value, const QString &name)
    {
        // An empty value leaves out the whole identification, so callers may call this
        // unconditionally; toXml makes sure that each identifications block still gets one child.
        const QString v = clean(value).trimmed();
        if (v.isEmpty())
            return;
        start("identification");
        element("issuer", QLatin1String(issuer));
        element("value", v);
        text("name", name);
        end();
    }
    void statement(const QString &name, const QString &declaration)
    {
        // toXml's anyStatement uses the same blank test, so an opened statements element is never
        // left empty.
        if (declaration.trimmed().isEmpty())
            return;
        start("statement");
        text("name", name);
        text("declaration", declaration);
        end();
    }

    QXmlStreamWriter w;
};

QString firstLine(const QString &t)
{
    // Only the first cleaned line is kept, trimmed: "A\nB" gives "A".
    return clean(t).section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

// The software name and version written in dccSoftware.
QString softwareName() { return QStringLiteral("Merolin"); }
QString softwareVersion() { return QStringLiteral(MEROLIN_VERSION); }

// Reads series 1 by the check's ID and IDid. WczytajSerie is called either way, with no rows when
// loading failed, and loadSeries' result is returned. The deviations vector is filled but not
// kept.
bool loadFirstSeries(Database &db, DccData &d, bool applyDeviations, QString *error)
{
    results::StoredSeries stored;
    const bool ok = results::loadSeries(db, d.check.value(QStringLiteral("ID")), d.check.value(QStringLiteral("IDid")),
                                        1, stored, error);
    std::vector<double> deviations;
    WczytajSerie(ok ? stored.rows : std::vector<SeriesRow>(), d.N, applyDeviations, deviations, d.up, d.down);
    return ok;
}

// The tests run in order, and the first failure's Polish message is returned with the check's IDid
// in it. A number that is blank after cleaning counts as missing.
QString problem(const DccData &d)
{
    const QString idid = d.check.text(QStringLiteral("IDid"));
    if (clean(d.check.text(QStringLiteral("NumerS"))).trimmed().isEmpty())
        return QStringLiteral("Sprawdzenie %1 nie ma numeru świadectwa; świadectwo DCC wymaga go jako "
                              "identyfikatora. Wpisz numer świadectwa sprawdzenia.")
            .arg(idid);
    if (!isDate(d.check.text(QStringLiteral("Data"))))
        return QStringLiteral("Data sprawdzenia %1 („%2”) nie jest datą w formacie RRRR-MM-DD; świadectwo DCC "
                              "wymaga daty wzorcowania.")
            .arg(idid, d.check.text(QStringLiteral("Data")));
    if (!isDate(d.PrintDate))
        return QStringLiteral("Niepoprawna data wydruku „%1”; stosowany w programie format RRRR-MM-DD.").arg(d.PrintDate);
    return QString();
}

// Stops at the first box that is both visible and red. It returns true when none is, including
// when no box is visible at all. The force box checks against NaciskMin and NaciskMax; every other
// box checks against its gauge limit field.
bool meetsRequirements(const Record &check, const Record &gauge, const QString &valueFormat)
{
    // The same boxes and the same comparison as the results view's badge, for the first series.
    for (const ResultBoxDef &def : resultBoxDefs()) {
        BoxState st;
        if (def.box == kForceBox)
            st = forceBox(check.num(QStringLiteral("Nacisk")), gauge.num(QStringLiteral("NaciskMin")),
                          gauge.num(QStringLiteral("NaciskMax")));
        else
            st = OznaczK(check.num(QString::fromUtf8(def.field)), gauge.num(QString::fromUtf8(def.limit)),
                         boxFormat(def, valueFormat), QString(), QString());
        if (st.visible && st.red)
            return false;
    }
    return true;
}

QString decimal(double value, const QString &format)
{
    // Null gives "NaN"; any other value is formatted for display and then rewritten, so "2,50"
    // becomes "2.50".
    return isNull(value) ? QStringLiteral("NaN") : xmlNumber(formatNumber(value, format));
}

// Walks the shown text character by character: the locale's separator becomes '.', U+2212 becomes
// '-', digits, signs and exponent letters stay, and anything else is dropped. "1 234,5" gives
// "1234.5".
QString xmlNumber(const QString &s)
{
    QString out;
    for (const QChar c : s) {
        if (c == decimalSeparator())
            out += QLatin1Char('.');
        else if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('E')
                 || c == QLatin1Char('e'))
            out += c;
        else if (c == QChar(0x2212))
            out += QLatin1Char('-');
        // grouping blanks are left out
    }
    // A text that starts with the separator, such as ",5", is written as "0.5".
    if (out.startsWith(QLatin1Char('.')))
        out.prepend(QLatin1Char('0'));
    // If nothing survives, for example with an empty text, the result is "NaN".
    return out.isEmpty() ? QStringLiteral("NaN") : out;
}

// Writes dates and numbers without checking them, so problem() should be empty first. The element
// order follows the schema: administrative data, then measurement results.
QByteArray toXml(const DccData &d)
{
    QByteArray bytes;
    Writer x(&bytes);
    // Used directly for namespaces, attributes and content elements that the Writer helpers do not
    // cover.
    QXmlStreamWriter &w = x.w;
    const Record &c = d.check;
    const Record &g = d.gauge;
    const Record &s = d.settings;
    // This gauge flag decides both whether the verdict statement appears and whether permitted
    // values go into the results.
    const bool autoEval = g.flag(QStringLiteral("CzySprawdzAuto"));

    w.writeStartDocument();
    w.writeNamespace(kDcc, QStringLiteral("dcc"));
    w.writeNamespace(kSi, QStringLiteral("si"));
    x.start("digitalCalibrationCertificate");
    // The attribute attaches to the root element just started, so it must come before any child is
    // written.
    w.writeAttribute(QStringLiteral("schemaVersion"), QStringLiteral("3.3.0"));

    // --- administrative data ---
    x.start("administrativeData");
    x.start("dccSoftware");
    x.start("software");
    x.text("name", softwareName());
    x.element("release", softwareVersion());
    x.element("type", QStringLiteral("application"));
    x.end();
    x.end();

    x.start("coreData");
    x.element("countryCodeISO3166_1", QStringLiteral("PL"));
    x.element("usedLangCodeISO639_1", QStringLiteral("pl"));
    x.element("mandatoryLangCodeISO639_1", QStringLiteral("pl"));
    // Left out when blank, although problem() already rejects that case.
    x.notEmpty("uniqueIdentifier", c.text(QStringLiteral("NumerS")));
    // The block is opened only when IDid is non-blank, which is the same case in which
    // identification() writes a child.
    if (!c.text(QStringLiteral("IDid")).trimmed().isEmpty()) {
        x.start("identifications");
        x.identification("calibrationLaboratory", c.text(QStringLiteral("IDid")),
                         QStringLiteral("Numer sprawdzenia w programie (IDid)"));
        x.end();
    }
    // The single check date is used for both the start and the end of the performance.
    x.element("beginPerformanceDate", c.text(QStringLiteral("Data")));
    x.element("endPerformanceDate", c.text(QStringLiteral("Data")));
    x.element("performanceLocation", QStringLiteral("laboratory"));
    x.element("issueDate", d.PrintDate);
    x.end();

    x.start("items");
    x.start("item");
    x.text("name", QStringLiteral("Czujnik zegarowy"));
    if (!c.text(QStringLiteral("Op1")).trimmed().isEmpty())
        x.text("description", c.text(QStringLiteral("Op1")));
    if (!clean(g.text(QStringLiteral("Producent"))).trimmed().isEmpty()) {
        x.start("manufacturer");
        x.text("name", clean(g.text(QStringLiteral("Producent"))).trimmed());
        x.end();
    }
    x.start("identifications");
    x.identification("manufacturer", g.text(QStringLiteral("NumerF")), QStringLiteral("Numer fabryczny"));
    x.identification("owner", g.text(QStringLiteral("Numer")), QStringLiteral("Numer ewidencyjny"));
    // The register's number of the gauge (the check's, when the gauge row is gone): the schema wants
    // at least one identification, and a gauge may have neither number.
    QString registerId = clean(g.text(QStringLiteral("ID"))).trimmed();
    if (registerId.isEmpty())
        registerId = clean(c.text(QStringLiteral("ID"))).trimmed();
    if (registerId.isEmpty() && clean(g.text(QStringLiteral("NumerF"))).trimmed().isEmpty()
        && clean(g.text(QStringLiteral("Numer"))).trimmed().isEmpty())
        registerId = QStringLiteral("brak");
    x.identification("calibrationLaboratory", registerId, QStringLiteral("Numer czujnika w rejestrze"));
    x.end();
    // Each quantity is rounded to single precision before plain() prints it, so a range of 10 is
    // written "10".
    const double range = g.num(QStringLiteral("Zakres")), graduation = g.num(QStringLiteral("DzialkaE"));
    // itemQuantities is opened only when at least one of the two values will be written.
    if (!isNull(range) || !isNull(graduation)) {
        x.start("itemQuantities");
        if (!isNull(range)) {
            x.start("itemQuantity");
            x.text("name", QStringLiteral("Zakres wskazań"));
            x.real(plain(double(float(range))), kMilli);
            x.end();
        }
        if (!isNull(graduation)) {
            x.start("itemQuantity");
            x.text("name", QStringLiteral("Działka elementarna"));
            x.real(plain(double(float(graduation))), kMilli);
            x.end();
        }
        x.end();
    }
    // Closes item and then items.
    x.end();
    x.end();

    x.start("calibrationLaboratory");
    x.start("contact");
    x.text("name", d.CompanyName);
    x.start("location");
    x.element("countryCode", QStringLiteral("PL"));
    x.end();
    x.end();
    x.end();

    x.start("respPersons");
    x.start("respPerson");
    x.start("person");
    x.text("name", c.text(QStringLiteral("Nazwisko")));
    x.end();
    x.element("role", QStringLiteral("Sprawdził"));
    x.end();
    x.end();

    // The requesting user is one text on the certificate: its first line names, the whole describes.
    const QString customer = c.text(QStringLiteral("Op8"));
    x.start("customer");
    x.text("name", firstLine(customer));
    x.start("location");
    x.start("further");
    if (!customer.trimmed().isEmpty()) {
        w.writeStartElement(kDcc, QStringLiteral("content"));
        w.writeAttribute(QStringLiteral("lang"), QStringLiteral("pl"));
        w.writeCharacters(clean(customer));
        w.writeEndElement();
    }
    x.end();
    x.end();
    x.end();

    // The statements: the verdict when the gauge is evaluated, then the certificate's paragraphs.
    const std::pair<QString, QString> paragraphs[] = {
        {QStringLiteral("Spójność pomiarowa"), c.text(QStringLiteral("Op5"))},
        {QStringLiteral("Wyniki wzorcowania"), c.text(QStringLiteral("Op2"))},
        {QStringLiteral("Niepewność pomiaru"), c.text(QStringLiteral("Op6"))},
        {QStringLiteral("Stan ogólny, uwagi"), c.text(QStringLiteral("Op9"))},
    };
    // Starts true when the verdict will be written, then turns true for any non-blank paragraph.
    bool anyStatement = autoEval;
    for (const auto &p : paragraphs)
        anyStatement = anyStatement || !p.second.trimmed().isEmpty();
    // An empty list of statements is not allowed.
    if (anyStatement) {
        x.start("statements");
        if (autoEval) {
            // Uses the same boxes as the results view, so the pass or fail here matches the shown
            // badge.
            const bool met = meetsRequirements(c, g, d.ValueFormat);
            x.start("statement");
            x.text("name", QStringLiteral("Zgodność z wymaganiami"));
            x.text("declaration",
                   met ? QStringLiteral("Czujnik spełnia wymagania") : QStringLiteral("Czujnik nie spełnia wymagań"));
            x.element("conformity", met ? QStringLiteral("pass") : QStringLiteral("fail"));
            x.end();
        }
        for (const auto &p : paragraphs)
            x.statement(p.first, p.second);
        x.end();
    }
    // Closes administrativeData; the results section follows.
    x.end(); // administrativeData

    // --- results ---
    x.start("measurementResults");
    x.start("measurementResult");
    x.text("name", QStringLiteral("Wyniki wzorcowania"));
    // usedMethods is written only for a non-blank Op3.
    if (!c.text(QStringLiteral("Op3")).trimmed().isEmpty()) {
        x.start("usedMethods");
        x.start("usedMethod");
        x.text("name", QStringLiteral("Metoda wzorcowania"));
        x.text("description", c.text(QStringLiteral("Op3")));
        x.end();
        x.end();
    }
    x.start("measuringEquipments");
    x.start("measuringEquipment");
    x.text("name", QStringLiteral("Urządzenie pomiarowe"));
    if (const QString when = clean(s.text(QStringLiteral("DataW"))).trimmed(); !when.isEmpty())
        x.text("description", QStringLiteral("Data świadectwa wzorcowania: ") + when);
    if (const QString maker = clean(s.text(QStringLiteral("NazwaP"))).trimmed(); !maker.isEmpty()) {
        x.start("manufacturer");
        x.text("name", maker);
        x.end();
    }
    // The same cleaned blank test as identification(), so this block is opened only if at least
    // one of the two numbers will be written.
    if (!clean(s.text(QStringLiteral("NumerF"))).trimmed().isEmpty()
        || !clean(s.text(QStringLiteral("NumerW"))).trimmed().isEmpty()) {
        x.start("identifications");
        x.identification("manufacturer", s.text(QStringLiteral("NumerF")), QStringLiteral("Numer fabryczny"));
        x.identification("other", s.text(QStringLiteral("NumerW")), QStringLiteral("Numer świadectwa wzorcowania"));
        x.end();
    }
    x.end();
    x.end();
    // influenceConditions is written only for a non-blank Op4.
    if (!c.text(QStringLiteral("Op4")).trimmed().isEmpty()) {
        x.start("influenceConditions");
        x.start("influenceCondition");
        x.text("name", QStringLiteral("Warunki środowiskowe"));
        x.start("data");
        x.text("text", c.text(QStringLiteral("Op4")));
        x.end();
        x.end();
        x.end();
    }

    x.start("results");
    // The errors at the measuring points, with the expanded uncertainty the certificate states.
    {
        const double skok = g.num(QStringLiteral("Skok"));
        const QVariant u = c.value(QStringLiteral("NiepPom"));
        // The uncertainty is attached only when NiepPom is not null and is not negative.
        const bool withUncertainty = !c.isNull(QStringLiteral("NiepPom")) && u.toDouble() >= 0;
        QStringList points, ups, downs;
        // N+1 points, from 0 to N inclusive. Position i is i*Skok/1000, so with Skok 100 point 3
        // is written "0.3".
        for (int i = 0; i <= d.N; ++i) {
            points << plain(i * skok / 1000.0);
            // Indexes past the end of up or down yield kNull and so "NaN", which keeps the three
            // lists equally long.
            ups << decimal(std::size_t(i) < d.up.size() ? d.up[std::size_t(i)] : kNull, d.ValueFormat);
            downs << decimal(std::size_t(i) < d.down.size() ? d.down[std::size_t(i)] : kNull, d.ValueFormat);
        }
        // Writes one quantity as a space-separated list. For the error lists it adds one expanded
        // uncertainty with k = 2 and 0.95, taking its value from NiepPom's default text converted
        // by xmlNumber.
        auto list = [&](const QString &name, const QStringList &values, const QString &unit, bool uncertainty) {
            x.start("quantity");
            x.text("name", name);
            x.startSi("realListXMLList");
            x.siElement("valueXMLList", values.join(QLatin1Char(' ')));
            x.siElement("unitXMLList", unit);
            if (uncertainty) {
                x.startSi("measurementUncertaintyUnivariateXMLList");
                x.startSi("expandedMUXMLList");
                x.siElement("valueExpandedMUXMLList", xmlNumber(defaultText(u)));
                x.siElement("coverageFactorXMLList", QStringLiteral("2"));
                x.siElement("coverageProbabilityXMLList", QStringLiteral("0.95"));
                x.end();
                x.end();
            }
            x.end();
            x.end();
        };
        x.start("result");
        x.text("name", QStringLiteral("Błędy wskazań"));
        x.start("data");
        x.start("list");
        // The points are in millimetres, and the up and down errors in micrometres.
        list(QStringLiteral("Punkt pomiarowy"), points, kMilli, false);
        list(QStringLiteral("Błąd wskazań przy ruchu trzpienia w górę"), ups, kMicro, withUncertainty);
        list(QStringLiteral("Błąd wskazań przy ruchu trzpienia w dół"), downs, kMicro, withUncertainty);
        x.end();
        x.end();
        x.end();
    }

    // The rows of the certificate's table: each characteristic the check has, with the gauge's
    // permitted value when the gauge is evaluated against its requirements.
    for (const Characteristic &ch : kCharacteristics) {
        const QString field = QLatin1String(ch.field);
        // A characteristic that is null in the check gets no result element.
        if (c.isNull(field))
            continue;
        const QString format = ch.format ? QLatin1String(ch.format) : d.ValueFormat;
        const QString unit = ch.newtons ? kNewton : kMicro;
        const double value = c.num(field);
        x.start("result");
        x.text("name", QString::fromUtf8(ch.name));
        x.start("data");
        x.start("quantity");
        x.real(decimal(value, format), unit);
        if (autoEval) {
            // Nacisk has a lower and an upper limit; every other row has only an upper limit, from
            // the gauge field of the same name.
            const bool force = field == QLatin1String("Nacisk");
            const double lo = force ? g.num(QStringLiteral("NaciskMin")) : kNull;
            const double hi = g.num(force ? QStringLiteral("NaciskMax") : field);
            // Conformity metadata is written only when at least one limit exists.
            if (!isNull(lo) || !isNull(hi)) {
                const BoxState st = force ? forceBox(value, lo, hi)
                                          : OznaczK(value, hi, format, QString(), QString());
                x.start("measurementMetaData");
                x.start("metaData");
                x.text("name", QStringLiteral("Wartość dopuszczalna"));
                // A red box becomes "fail"; anything else becomes "pass".
                x.element("conformity", st.red ? QStringLiteral("fail") : QStringLiteral("pass"));
                x.start("data");
                if (force) {
                    x.start("list");
                    // Each null limit is skipped, so a gauge with only NaciskMax lists one
                    // quantity.
                    for (const auto &[limit, name] : {std::pair{lo, "Najmniejsza wartość dopuszczalna"},
                                                      std::pair{hi, "Największa wartość dopuszczalna"}}) {
                        if (isNull(limit))
                            continue;
                        x.start("quantity");
                        x.text("name", QString::fromUtf8(name));
                        x.real(decimal(limit, format), unit);
                        x.end();
                    }
                    x.end();
                } else {
                    x.start("quantity");
                    x.real(decimal(hi, format), unit);
                    x.end();
                }
                x.end();
                x.end();
                x.end();
            }
        }
        // Closes quantity, data and result.
        x.end();
        x.end();
        x.end();
    }
    // These four ends close everything still open.
    x.end(); // results
    x.end(); // measurementResult
    x.end(); // measurementResults
    x.end(); // digitalCalibrationCertificate
    w.writeEndDocument();
    return bytes;
}

// The refusal is checked first, and *refused is set to true or false whenever it is given. Then
// problem() runs, and only then is the file opened.
bool save(const DccData &d, const QString &path, const OwnFiles &own, QString *error, bool *refused)
{
    const QString refusal = outputRefusal(path, OutputKind::Dcc, own);
    if (refused)
        *refused = !refusal.isEmpty();
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    if (const QString why = problem(d); !why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    f.write(toXml(d));
    // commit() also reports write errors from the earlier write(), whose result is not checked
    // here.
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

QString fileStem(const Record &check)
{
    // "DCC_" followed by what printout::fileNamePart makes of NumerS.
    return QStringLiteral("DCC_") + printout::fileNamePart(check.text(QStringLiteral("NumerS")));
}

} // namespace dcc
