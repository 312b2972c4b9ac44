// The certificate as a DCC document (schema-valid, the certificate's values as shown), the command
// line's --dcc, --list and batch outputs, and reading beside a program that works on the file.
#include "app/batchcli.h"
#include "app/drukujwiele.h"
#include "core/resultboxes.h"
#include "core/numbers.h"
#include "fixture.h"
#include "store/issued.h"
#include "print/captions.h"
#include "print/certificate.h"
#include "print/dcc.h"
#include "print/preview.h"
#include "print/surface.h"
#include "store/files.h"
#include "testenv.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The schema's verdict on a file: empty when valid, xmllint's words otherwise. The schemas lie in
// the repository, so this needs neither the network nor anything beside the source tree.
QString schemaProblem(const QString &file)
{
    const QString schemas = QFileInfo(QFINDTESTDATA("data/dcc/dcc.xsd")).absolutePath();
    if (schemas.isEmpty() || !QFile::exists(schemas + "/catalog.xml"))
        return "the schemas are missing from tests/data/dcc";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XML_CATALOG_FILES", schemas + "/catalog.xml");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("xmllint", {"--nonet", "--noout", "--schema", schemas + "/dcc.xsd", file});
    if (!p.waitForStarted())
        return "xmllint is not installed (package libxml2-utils)";
    p.waitForFinished(60000);
    return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAll());
}

#define VERIFY_VALID(file)                                                                                             \
    do {                                                                                                               \
        const QString why_ = schemaProblem(file);                                                                      \
        QVERIFY2(why_.isEmpty(), qPrintable(why_));                                                                    \
    } while (false)

// What a reader of the document finds: the texts under each element path, and the results.
struct Parsed {
    struct Result {
        QString name;
        QString value, unit;            // the si:real of the result
        QStringList limits;             // the permitted value(s)
        QString conformity;
    };
    QMultiHash<QString, QString> texts;   // "coreData/uniqueIdentifier" -> text (path of local names)
    QVector<Result> results;              // dcc:result with a single quantity, in order
    QStringList points, up, down, upUncertainty;
    QString rootVersion;
    bool wellFormed = false;
};

Parsed parse(const QByteArray &xml)
{
    Parsed out;
    QXmlStreamReader r(xml);
    QStringList path;
    Parsed::Result *current = nullptr;
    QString listName;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            path << r.name().toString();
            if (path.size() == 1)
                out.rootVersion = r.attributes().value("schemaVersion").toString();
            if (path.last() == "result") {
                out.results.append(Parsed::Result());
                current = &out.results.last();
            }
        } else if (r.isEndElement()) {
            path.removeLast();
        } else if (r.isCharacters() && !r.isWhitespace()) {
            const QString t = r.text().toString();
            const QString joined = path.join('/');
            out.texts.insert(path.mid(std::max<qsizetype>(0, path.size() - 2)).join('/'), t);
            if (!current || !joined.contains("/results/result"))
                continue;
            if (joined.endsWith("result/name/content"))
                current->name = t;
            else if (joined.endsWith("result/data/list/quantity/name/content"))
                listName = t;
            else if (joined.endsWith("realListXMLList/valueXMLList")) {
                (listName.contains("Punkt") ? out.points : listName.contains("górę") ? out.up : out.down) = t.split(' ');
            } else if (joined.endsWith("valueExpandedMUXMLList") && listName.contains("górę")) {
                out.upUncertainty << t;
            } else if ((joined.endsWith("coverageFactorXMLList") || joined.endsWith("coverageProbabilityXMLList"))
                       && listName.contains("górę")) {
                out.upUncertainty << t;
            } else if (joined.contains("measurementMetaData") && path.last() == "value") {
                current->limits << t;
            } else if (joined.contains("measurementMetaData") && path.last() == "conformity") {
                current->conformity = t;
            } else if (path.last() == "value" && joined.endsWith("data/quantity/real/value")) {
                current->value = t;
            } else if (path.last() == "unit" && joined.endsWith("data/quantity/real/unit")) {
                current->unit = t;
            }
        }
    }
    out.wellFormed = !r.hasError();
    return out;
}

DccData sample()
{
    DccData d;
    d.check.set("IDid", 17).set("ID", 3).set("NumerS", "S/7 <A&B>").set("Data", "2026-12-01").set("Nazwisko", "Żaneta Łęcka")
        .set("Op1", "Czujnik zegarowy\r\nnumer 12").set("Op8", "Zakład „Łódź” & Syn\r\nul. Piotrkowska 1")
        .set("Op3", "Metoda <wg instrukcji>").set("Op4", "Temperatura 20 °C").set("Op5", "Spójność")
        .set("Op2", "Wyniki").set("Op6", "Niepewność").set("Op9", "Uwagi")
        .set("Nacisk", 1.18).set("ZakresRN", 0.02).set("HisterezaN", QVariant()).set("RozrzutW", 1.0)
        .set("ZmianaW", 2.04).set("Histereza", 3.46).set("BladP", 9.5).set("Blad2", 7.0).set("Blad1", 5.0)
        .set("Blad05", 4.0).set("Blad01", QVariant()).set("NiepPom", 1.5);
    d.gauge.set("ID", 3).set("NumerF", "F-100").set("Numer", "E/5").set("Producent", "Fabryka Łódź")
        .set("Zakres", 10.0).set("DzialkaE", 0.01).set("Skok", 1000.0).set("CzySprawdzAuto", -1)
        .set("NaciskMin", 0.4).set("NaciskMax", 1.5).set("ZakresRN", 0.5).set("RozrzutW", 3).set("ZmianaW", 4)
        .set("Histereza", 5).set("BladP", 12).set("Blad2", 8).set("Blad1", 6).set("Blad05", 5).set("Blad01", 3);
    d.settings.set("NazwaP", "Głowica ABC").set("NumerF", "G-1").set("NumerW", "W/12/2025").set("DataW", "2025-03-01");
    d.CompanyName = "Laboratorium „Pomiar” Sp. z o.o.";
    d.PrintDate = "2027-01-15";
    d.ValueFormat = "0.0";
    d.N = 10;
    for (int i = 0; i <= 10; ++i) {
        d.up.push_back(i * 0.25);
        d.down.push_back(-i * 0.5);
    }
    d.up[4] = kNull;   // a point without a reading
    return d;
}

// The value and permitted-value columns of the certificate's page 2, row by row, as printed.
QVector<QStringList> certificateRows(const DccData &d)
{
    CertificateData c;
    c.check = d.check;
    c.gauge = d.gauge;
    c.PrintDate = d.PrintDate;
    c.ValueFormat = d.ValueFormat;
    RecordingSurface r;
    certificate::PDT(r, 1.0, 2, c, false);
    QMap<double, QStringList> rows;
    for (const auto &op : r.of(RecordingSurface::Op::Text))
        if (op.text.endsWith("[N]") || op.text.endsWith("[µm]"))
            rows[op.y1] << op.text;
    QVector<QStringList> out;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (it.value().size() == 2)   // value and permitted value: the table, not the uncertainty line
            out << it.value();
    return out;
}

// "2,5 [µm]" -> "2.5"; "0,40 - 1,50 [N]" -> {"0.40", "1.50"}.
QStringList asDecimals(QString shown)
{
    shown = shown.section(" [", 0, 0);
    QStringList out;
    for (const QString &part : shown.split(" - "))
        out << dcc::xmlNumber(part);
    return out;
}

QString program()
{
    const QString p = qEnvironmentVariable("MEROLIN_PROGRAM");
    return !p.isEmpty() && QFileInfo(p).isExecutable() ? p : QString();
}

struct Run {
    int code = -1;
    QString out, err;
};

Run runProgram(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.insert("XDG_CONFIG_HOME", freshTempDir());
    p.setProcessEnvironment(env);
    p.start(program(), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestDcc : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { pinTestEnvironment(); }

    // The document is valid and says what the certificate says: every row of its table with the
    // value and permitted value as printed, the rows the certificate leaves out left out, the
    // errors at the points, the uncertainty with k = 2 and p = 0.95, and the texts in Polish,
    // escaped by the writer.
    void documentCarriesTheCertificatesValues()
    {
        const DccData d = sample();
        QVERIFY(dcc::problem(d).isEmpty());
        const QByteArray xml = dcc::toXml(d);
        const QString file = freshTempDir() + "/cert.xml";
        writeAll(file, xml);
        VERIFY_VALID(file);
        const Parsed p = parse(xml);
        QVERIFY(p.wellFormed);
        QCOMPARE(p.rootVersion, QString("3.3.0"));
        QVERIFY(xml.contains("xmlns:dcc=\"https://ptb.de/dcc\""));
        QVERIFY(xml.contains("xmlns:si=\"https://ptb.de/si\""));
        QVERIFY(xml.contains("S/7 &lt;A&amp;B&gt;"));

        QCOMPARE(p.texts.value("coreData/uniqueIdentifier"), QString("S/7 <A&B>"));
        QCOMPARE(p.texts.value("coreData/countryCodeISO3166_1"), QString("PL"));
        QCOMPARE(p.texts.value("coreData/usedLangCodeISO639_1"), QString("pl"));
        QCOMPARE(p.texts.value("coreData/beginPerformanceDate"), QString("2026-12-01"));
        QCOMPARE(p.texts.value("coreData/endPerformanceDate"), QString("2026-12-01"));
        QCOMPARE(p.texts.value("coreData/issueDate"), QString("2027-01-15"));
        QCOMPARE(p.texts.value("software/release"), dcc::softwareVersion());
        const QStringList contents = p.texts.values("name/content") + p.texts.values("further/content")
                                     + p.texts.values("description/content") + p.texts.values("text/content");
        for (const char *expected : {"Laboratorium „Pomiar” Sp. z o.o.", "Żaneta Łęcka", "Zakład „Łódź” & Syn",
                                     "Zakład „Łódź” & Syn\nul. Piotrkowska 1", "Fabryka Łódź", "Metoda <wg instrukcji>",
                                     "Temperatura 20 °C", "Głowica ABC", "Czujnik zegarowy\nnumer 12"})
            QVERIFY2(contents.contains(QString::fromUtf8(expected)), expected);
        const QStringList ids = p.texts.values("identification/value");
        for (const char *expected : {"F-100", "E/5", "G-1", "W/12/2025", "17"})
            QVERIFY2(ids.contains(QLatin1String(expected)), expected);
        QCOMPARE(p.texts.value("statement/conformity"), QString("pass"));

        // The table of the certificate, row by row, against the results after the error lists.
        const QVector<QStringList> printed = certificateRows(d);
        QCOMPARE(p.results.size(), printed.size() + 1);
        QCOMPARE(printed.size(), 9);   // HisterezaN and Blad01 are Null: left out of both
        for (int i = 0; i < printed.size(); ++i) {
            const Parsed::Result &r = p.results[i + 1];
            QCOMPARE(QStringList{r.value}, asDecimals(printed[i][0]));
            QCOMPARE(r.limits, asDecimals(printed[i][1]));
            QCOMPARE(r.unit, printed[i][0].endsWith("[N]") ? QString("\\newton") : QString("\\micro\\metre"));
            QCOMPARE(r.conformity, QString("pass"));
        }
        QCOMPARE(p.results[1].name, QString("Nacisk pomiarowy"));
        QCOMPARE(p.results[1].value, QString("1.18"));
        QCOMPARE(p.results[4].value, QString("2.0"));   // ZmianaW 2,04 as printed with one decimal
        QCOMPARE(p.results[5].value, QString("3.5"));   // Histereza in the gauge's format

        QCOMPARE(p.points.size(), 11);
        QCOMPARE(p.points.mid(0, 3), (QStringList{"0", "1", "2"}));
        QCOMPARE(p.up.mid(3, 3), (QStringList{"0.8", "NaN", "1.3"}));
        QCOMPARE(p.down.last(), QString("-5.0"));
        QCOMPARE(p.upUncertainty, (QStringList{"1.5", "2", "0.95"}));
        QVERIFY(xml.contains("<si:unitXMLList>\\milli\\metre</si:unitXMLList>"));
        QVERIFY(xml.contains("<si:unitXMLList>\\micro\\metre</si:unitXMLList>"));
    }

    // Conformity follows the program's verdict on the shown values: a value that shows as its limit
    // meets it; with no evaluation against requirements there is no statement at all.
    void conformity_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("evaluated");
        QTest::addColumn<QString>("expected");   // "": no statement
        QTest::newRow("hysteresis shown as its limit") << "Histereza" << QVariant(5.04) << true << "pass";
        QTest::newRow("hysteresis above") << "Histereza" << QVariant(5.06) << true << "fail";
        QTest::newRow("force below the lowest") << "Nacisk" << QVariant(0.35) << true << "fail";
        QTest::newRow("force at the highest") << "Nacisk" << QVariant(1.504) << true << "pass";
        QTest::newRow("spread of indications above") << "RozrzutW" << QVariant(3.2) << true << "fail";
        QTest::newRow("not evaluated") << "BladP" << QVariant(99.0) << false << "";
    }
    void conformity()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, evaluated);
        QFETCH(QString, expected);
        DccData d = sample();
        d.check.set(field, value);
        d.gauge.set("CzySprawdzAuto", evaluated ? -1 : 0);
        const QByteArray xml = dcc::toXml(d);
        const QString file = freshTempDir() + "/c.xml";
        writeAll(file, xml);
        VERIFY_VALID(file);
        const Parsed p = parse(xml);
        QCOMPARE(p.texts.value("statement/conformity"), expected);
        if (evaluated)
            QCOMPARE(dcc::meetsRequirements(d.check, d.gauge, d.ValueFormat), expected == "pass");
        else
            QVERIFY(!xml.contains("<dcc:conformity>"));
    }

    // A document without the facts the schema demands is refused, never written half-true; a
    // check with hardly anything besides its readings is still a valid document.
    void incompleteChecks()
    {
        DccData d = sample();
        d.check.set("NumerS", "  ");
        QVERIFY(dcc::problem(d).contains("nie ma numeru świadectwa"));
        d = sample();
        d.check.set("Data", "1.12.2026");
        QVERIFY(dcc::problem(d).contains("nie jest datą"));
        const QString folder = freshTempDir();
        QString err;
        QVERIFY(!dcc::save(d, folder + "/x.xml", OwnFiles{folder, QString()}, &err));
        QVERIFY(!QFile::exists(folder + "/x.xml"));
        QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

        DccData bare;
        bare.check.set("IDid", 1).set("NumerS", "1").set("Data", "2026-01-02");
        bare.PrintDate = "2026-01-03";
        bare.ValueFormat = "0";
        bare.N = 2;
        bare.up = bare.down = {kNull, kNull, kNull};
        QVERIFY(dcc::problem(bare).isEmpty());
        QVERIFY2(dcc::save(bare, folder + "/bare.xml", OwnFiles{folder, QString()}, &err), qPrintable(err));
        VERIFY_VALID(folder + "/bare.xml");
    }

    // What a DCC may be written over: an earlier DCC; never the laboratory's files, another XML
    // document or a text.
    void targets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");   // empty: none there
        QTest::addColumn<bool>("allowed");
        QTest::newRow("a new file") << "nowe.xml" << QByteArray() << true;
        QTest::newRow("an earlier DCC") << "stare.xml"
                                         << QByteArray("<?xml version=\"1.0\"?>\n<!-- x -->\n<dcc:digitalCalibrationCertificate "
                                                       "xmlns:dcc=\"https://ptb.de/dcc\"/>")
                                         << true;
        QTest::newRow("another XML document") << "inne.xml" << QByteArray("<?xml version=\"1.0\"?><config/>") << false;
        QTest::newRow("a text") << "notatki.xml" << QByteArray("digitalCalibrationCertificate") << false;
        QTest::newRow("a PDF") << "s.pdf" << QByteArray("%PDF-1.4") << false;
        QTest::newRow("the database") << "Merolin.mdb" << QByteArray("SQLite format 3\0", 16) << false;
        QTest::newRow("the captions") << "DrukS.TXT" << QByteArray("1;x;;") << false;
    }
    void targets()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, allowed);
        const QString folder = freshTempDir(), path = folder + "/" + name;
        if (!content.isEmpty())
            writeAll(path, content);
        QString err;
        bool refused = false;
        QCOMPARE(dcc::save(sample(), path, OwnFiles{folder, QString()}, &err, &refused), allowed);
        QCOMPARE(refused, !allowed);
        if (allowed) {
            VERIFY_VALID(path);
        } else {
            QVERIFY2(err.contains("pozostawiono bez zmian"), qPrintable(err));
            QCOMPARE(readAll(path), content);
        }
    }

    // --dcc as --pdf: the same refusals and exit codes; nothing left behind on a failure.
    void commandLineDcc_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("written") << QStringList{"--dcc", "OUT", "--check", "CHECK", "--print-date", "2027-01-15"} << 0 << "";
        QTest::newRow("unknown check") << QStringList{"--dcc", "OUT", "--check", "999"} << 3 << "Nie ma sprawdzenia";
        QTest::newRow("no readings") << QStringList{"--dcc", "OUT", "--check", "EMPTY"} << 3
                                     << "Brak danych do wydrukowania";
        QTest::newRow("no certificate number") << QStringList{"--dcc", "OUT", "--check", "NONUMBER"} << 3
                                               << "nie ma numeru świadectwa";
        QTest::newRow("no check") << QStringList{"--dcc", "OUT"} << 1 << "--check N";
        QTest::newRow("over the database") << QStringList{"--dcc", "DB", "--check", "CHECK"} << 4 << "baza danych programu";
        QTest::newRow("unwritable") << QStringList{"--dcc", "/nonexistent/x.xml", "--check", "CHECK"} << 4
                                    << "Nie można zapisać pliku";
    }
    void commandLineDcc()
    {
        if (program().isEmpty())
            QSKIP("the program is not built");
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        Fixture f;
        const qint64 gauge = f.addGauge(Record().set("NumerF", "Ł-1"));
        std::vector<double> up(101, 1.0), down(101, 2.0);
        const qint64 check = f.addCheck(gauge, up, down, Record().set("NiepPom", 1.2));
        const qint64 empty = f.addCheck(gauge, {}, {});
        const qint64 noNumber = f.addCheck(gauge, up, down, Record().set("NumerS", QVariant()));
        const QByteArray dbBefore = readAll(f.folder + "/Merolin.mdb");
        const QString out = freshTempDir() + "/out.xml";
        QStringList a{"--database-folder", f.folder};
        for (QString s : args)
            a << s.replace("OUT", out).replace("DB", f.folder + "/Merolin.mdb").replace("EMPTY", QString::number(empty))
                     .replace("NONUMBER", QString::number(noNumber)).replace("CHECK", QString::number(check));
        // The fixture keeps the database open, as the program would: the output reads beside it.
        const Run r = runProgram(a);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.code, exitCode);
        QCOMPARE(QFile::exists(out), exitCode == 0);
        QCOMPARE(QDir(QFileInfo(out).path()).entryList(QDir::Files | QDir::Hidden).size(), exitCode == 0 ? 1 : 0);
        QCOMPARE(readAll(f.folder + "/Merolin.mdb"), dbBefore);
        if (exitCode == 0) {
            VERIFY_VALID(out);
            const Parsed p = parse(readAll(out));
            QCOMPARE(p.texts.value("coreData/uniqueIdentifier"), QString("S/%1").arg(check));
            QCOMPARE(p.texts.value("coreData/issueDate"), QString("2027-01-15"));
            QVERIFY(p.texts.values("identification/value").contains("Ł-1"));
            QCOMPARE(p.up.size(), 101);
            QCOMPARE(p.up.first(), QString("1.0"));   // one decimal, as the gauge shows its readings
            QCOMPARE(p.upUncertainty.first(), QString("1.2"));
            QCOMPARE(p.texts.value("statement/conformity"), QString("pass"));
            // Still one program writes: a second one is refused while the first holds the file.
            Database second;
            QCOMPARE(second.OpenBaza(f.folder).status, Database::OpenStatus::InUse);
        }
    }

    // --list and the batch forms: the chosen checks, one file each named by its certificate number,
    // an existing file never replaced (the others still written), a summary and the worst exit code.
    void commandLineBatch()
    {
        if (program().isEmpty())
            QSKIP("the program is not built");
        Fixture f;
        const qint64 g1 = f.addGauge(Record().set("NumerF", "F-1").set("Numer", "E-1"));
        const qint64 g2 = f.addGauge(Record().set("NumerF", "F-2").set("Numer", "E-2"));
        std::vector<double> up(101, 1.0), down(101, 2.0);
        const qint64 a = f.addCheck(g1, up, down, Record().set("Data", "2026-01-10").set("NumerS", "12/2026"));
        const qint64 b = f.addCheck(g1, up, down, Record().set("Data", "2026-02-10").set("NumerS", "13/2026")
                                                      .set("Nazwisko", "Anna\tNowak"));
        const qint64 c = f.addCheck(g2, up, down, Record().set("Data", "2026-03-10").set("NumerS", "14/2026"));
        const QString base = QStringLiteral("--database-folder");

        Run r = runProgram({base, f.folder, "--list"});
        QCOMPARE(r.code, 0);
        QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QString("IDid\tNumer świadectwa\tData\tNumer fabryczny\tNumer ewidencyjny\tSprawdził"));
        QCOMPARE(lines[1], QString("%1\t12/2026\t2026-01-10\tF-1\tE-1\tKowalski").arg(a));
        QCOMPARE(lines[2], QString("%1\t13/2026\t2026-02-10\tF-1\tE-1\tAnna Nowak").arg(b));
        r = runProgram({base, f.folder, "--list", "--from", "2026-02-10", "--to", "2026-03-10", "--gauge", "E-1"});
        QCOMPARE(r.out.split('\n', Qt::SkipEmptyParts).size(), 2);
        QVERIFY(r.out.contains(QString("%1\t13/2026").arg(b)));
        QCOMPARE(runProgram({base, f.folder, "--list", "--from", "2026-13-01"}).code, 1);

        const QString pdfDir = freshTempDir(), dccDir = freshTempDir();
        writeAll(dccDir + "/13-2026.xml", "moje notatki");
        r = runProgram({base, f.folder, "--dcc-dir", dccDir, "--from", "2026-01-01", "--print-date", "2027-01-15"});
        QCOMPARE(r.code, 4);
        QVERIFY2(r.err.contains("13-2026.xml") && r.err.contains("nie został zastąpiony"), qPrintable(r.err));
        QVERIFY2(r.err.contains("Zapisano plików: 2; nie zapisano: 1."), qPrintable(r.err));
        QCOMPARE(readAll(dccDir + "/13-2026.xml"), QByteArray("moje notatki"));
        for (const char *name : {"12-2026.xml", "14-2026.xml"}) {
            VERIFY_VALID(dccDir + "/" + name);
        }
        QCOMPARE(parse(readAll(dccDir + "/14-2026.xml")).texts.value("coreData/uniqueIdentifier"), QString("14/2026"));

        // Certificates and reports are recorded as issues, which needs the file free of the program.
        f.db().close();
        r = runProgram({base, f.folder, "--pdf-dir", pdfDir, "--certificate", "--check", QString::number(a), "--check",
                        QString::number(c), "--check", "999"});
        QCOMPARE(r.code, 3);
        QVERIFY(r.err.contains("Nie ma sprawdzenia o numerze (IDid) 999."));
        QVERIFY(readAll(pdfDir + "/12-2026.pdf").startsWith("%PDF-"));
        QVERIFY(readAll(pdfDir + "/14-2026.pdf").startsWith("%PDF-"));
        QCOMPARE(QDir(pdfDir).entryList(QDir::Files).size(), 2);
        r = runProgram({base, f.folder, "--pdf-dir", pdfDir, "--report", "--number", "13/2026"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("Zapisano plików: 1; nie zapisano: 0."));
        QVERIFY(readAll(pdfDir + "/13-2026.pdf").startsWith("%PDF-"));
        QCOMPARE(runProgram({base, f.folder, "--pdf-dir", pdfDir, "--report"}).code, 1);   // no selection
        QCOMPARE(batchcli::batchFileName("A:B/C*?", 5, "pdf"), QString("A-B-C--.pdf"));
        QCOMPARE(batchcli::batchFileName("..", 5, "xml"), QString("sprawdzenie-5.xml"));
    }

    // "Drukuj wiele…": the checks of the dates shown and ticked, the unticked ones left out, the
    // three kinds written into the folder beside the program's own connection, the progress bar
    // full, a summary; an existing file is not replaced and is named in the notice.
    void printingManyFromTheWindow()
    {
        Fixture f;
        const qint64 g = f.addGauge(Record().set("NumerF", "F-9"));
        std::vector<double> up(101, 1.0), down(101, 2.0);
        const qint64 a = f.addCheck(g, up, down, Record().set("Data", "2026-05-01").set("NumerS", "5/2026"));
        f.addCheck(g, up, down, Record().set("Data", "2026-05-02").set("NumerS", "6/2026"));
        f.addCheck(g, up, down, Record().set("Data", "2026-07-01").set("NumerS", "7/2026"));
        bool inMenu = false;
        for (QAction *m : f.window().menuBar()->actions())
            if (m->text() == "&Sprawdzenia")
                for (QAction *x : m->menu()->actions())
                    inMenu = inMenu || x->text() == QStringLiteral("Drukuj wiele…");
        QVERIFY(inMenu);

        const QString out = freshTempDir();
        writeAll(out + "/6-2026_raport.pdf", "%PDF-1.4 stary");
        DrukujWiele w(f.state);
        w.editOd->setText("2026-05-01");
        w.editDo->setText("2026-06-30");
        w.btnPokaz->click();
        QCOMPARE(w.listSprawdzenia->count(), 2);
        QVERIFY(w.listSprawdzenia->item(0)->text().startsWith(QString::number(a) + "   5/2026   2026-05-01   F-9"));
        w.checkRaporty->setChecked(true);
        w.checkDcc->setChecked(true);
        w.editFolder->setText(out);
        f.msg.clear();
        w.btnZapisz->click();
        QCOMPARE(w.progress->value(), w.progress->maximum());
        QCOMPARE(w.progress->maximum(), 2);
        QVERIFY2(f.msg.lastText().startsWith("Zapisano plików: 5; nie zapisano: 1."), qPrintable(f.msg.lastText()));
        QVERIFY(f.msg.lastText().contains("6-2026_raport.pdf"));
        QCOMPARE(readAll(out + "/6-2026_raport.pdf"), QByteArray("%PDF-1.4 stary"));
        for (const char *name : {"5-2026.pdf", "5-2026_raport.pdf", "6-2026.pdf"})
            QVERIFY2(readAll(out + "/" + name).startsWith("%PDF-1."), name);
        VERIFY_VALID(out + "/5-2026.xml");
        VERIFY_VALID(out + "/6-2026.xml");
        QVERIFY(!QFile::exists(out + "/7-2026.pdf"));
        // Each certificate and report written is an issue of its check, recorded by the program,
        // kept as written.
        const QVector<issued::Issue> issues = issued::issuesOf(f.db(), a).value_or(QVector<issued::Issue>());
        QCOMPARE(issues.size(), 2);
        QCOMPARE(issued::document(f.db(), issues[0].id).value_or(QByteArray()), readAll(out + "/5-2026.pdf"));
        QCOMPARE(issues[1].kind, issued::Kind::Report);

        // Unticked checks stay out; nothing ticked is a notice.
        const QString second = freshTempDir();
        w.editFolder->setText(second);
        w.listSprawdzenia->item(0)->setCheckState(Qt::Unchecked);
        w.checkRaporty->setChecked(false);
        w.checkDcc->setChecked(false);
        w.btnZapisz->click();
        QCOMPARE(QDir(second).entryList(QDir::Files), QStringList{"6-2026.pdf"});
        w.listSprawdzenia->item(1)->setCheckState(Qt::Unchecked);
        w.btnZapisz->click();
        QCOMPARE(f.msg.lastText(), QStringLiteral("Zaznacz sprawdzenia do zapisania."));
    }
};

QTEST_MAIN(TestDcc)
#include "test_dcc.moc"
