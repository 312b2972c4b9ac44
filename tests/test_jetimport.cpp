// Bringing the previous program's Jet database across: the tests' own Jet writer checked against the
// Jet reading tools; the import into a new folder and into an empty server database value for value,
// Jet 3 and Jet 4, an older version's file, large files; every refusal creating nothing and leaving
// the source as it was; the command line as a user runs it.
#include "app/appstate.h"
#include "app/importcli.h"
#include "app/merolin.h"
#include "app/registerview.h"
#include "app/startup.h"
#include "backends.h"
#include "jetwriter.h"
#include "scriptedmessenger.h"
#include "store/copy.h"
#include "store/jetimport.h"
#include "store/schema.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QProcess>
#include <QProgressDialog>
#include <QTableView>
#include <QTimer>
#include <QRegularExpression>
#include <QTextStream>
#include <QTemporaryDir>
#include <QtTest>

using jetfile::Column;
using jetfile::Table;
using jetfile::Type;

namespace {

// Lower- and upper-case Polish letters, written to memo and text fields so that a wrong code page
// shows up as a changed value on import or export.
const QString kPolish = QStringLiteral("Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ");

// A memo of `length` characters with Polish letters and line ends, different at every place.
QString longMemo(int length, int seed = 0)
{
    // The fragments are numbered from `seed`, so two memos of the same length but different seeds
    // differ at every fragment.
    QString s;
    // Fragments are appended until the text is at least `length` long. Every fifth fragment (i =
    // 4, 9, 14, …) ends with "\r\n", so line ends fall all through the memo.
    for (int i = 0; s.size() < length; ++i)
        s += QStringLiteral("%1. Świadectwo wzorcowania nr %2 — łączność; ").arg(i + seed).arg(i * 7 + seed)
             + (i % 5 == 4 ? QStringLiteral("\r\n") : QString());
    // The last fragment is cut so the memo has exactly `length` characters. The tests rely on that
    // size to put a memo inline, on a long-value page, or over more than one page.
    return s.left(length);
}

// Matches names without regard to case, as Jet table names are matched.
Table &tableNamed(std::vector<Table> &tables, const QString &name)
{
    for (Table &t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    // An unknown name gets one shared empty table with no columns. Rows added to it then reach
    // nothing that is written, and the same object is returned on every miss.
    static Table none;
    return none;
}

// Sets the named columns of a new row of the table (others Null).
void addRow(Table &t, const QVariantMap &values)
{
    // One value per column, in the table's column order. A name missing from `values` gives an
    // invalid QVariant, which is written as Null. Keys that name no column are dropped.
    QVariantList row;
    for (const Column &c : t.columns)
        row << values.value(c.name);
    t.rows.push_back(row);
}

// A laboratory's database as the previous program kept it: every type of the schema, Null in each,
// Polish letters, memos inline, on a long-value page and longer than a page, `readings` rows of
// Pomiary. `older`: a file of an earlier version (Baza without SnaO and CzyO, no InnePomiary).
// Besides the program's tables: a table and a field of the laboratory's own.
std::vector<Table> laboratory(int readings, bool older = false)
{
    // Tables come in the schema's order. That order is what mdb-tables lists back and what
    // summary.tables is indexed by.
    std::vector<Table> tables;
    // An older file has no InnePomiary at all. For every other table the flag passed to
    // programTable is the inverse of `older`.
    for (const TableDef &d : schemaTables())
        if (!(older && d.name == QLatin1String("InnePomiary")))
            tables.push_back(jetfile::programTable(d.name, !older));
    Table &baza = tableNamed(tables, QStringLiteral("Baza"));
    // A field the schema does not know. The import must name it as "Baza.Kolor" among the fields
    // left out, and `difference` skips it.
    baza.columns.push_back({QStringLiteral("Kolor"), Type::Text, 10});
    // The first gauge fills every field. Some values sit at the ends of their ranges: SkokNa one
    // above the 32-bit minimum, GranO at the 16-bit minimum, and CzySprawdzAuto as Jet's true
    // (-1).
    addRow(baza, {{"ID", 1}, {"NumerF", QStringLiteral("ŻÓŁĆ-12/ąę")}, {"Numer", "E1"}, {"Zakres", 10.0},
                  {"DzialkaE", 0.01}, {"Producent", QStringLiteral("Łódź ZPM")}, {"NaciskMax", 1.5},
                  {"NaciskMin", 0.4}, {"Histereza", 3.0}, {"BladP", 12.0}, {"Blad01", -0.1},
                  {"NiepPom", 1e-7}, {"Skok", 100}, {"SkokNa", -2147483647}, {"GranO", -32768},
                  {"CzySprawdzAuto", -1}, {"FormatDanych", 2}, {"SnaO", 100}, {"CzyO", 0}, {"Kolor", "zielony"}});
    // writerReadBack expects this row to export as "2," followed by empty fields.
    addRow(baza, {{"ID", 2}, {"CzySprawdzAuto", 0}});   // every other field Null
    // The other ends of the ranges: GranO at the 16-bit maximum, Skok at the 32-bit maximum, and a
    // 15-character NumerF.
    addRow(baza, {{"ID", 3}, {"NumerF", "12345678901234x"}, {"Zakres", 123456.7}, {"DzialkaE", 0.001},
                  {"GranO", 32767}, {"Skok", 2147483647}});

    // The head row holds memos of every size: Op2 short and inline, Op3 700 characters, Op1 3000,
    // Op5 20 000 (longer than a page), and Op4 long Latin-only text. Input sits at the Byte
    // maximum of 255.
    Table &glowica = tableNamed(tables, QStringLiteral("Glowica"));
    addRow(glowica, {{"NumerF", "W-1"}, {"Firma", kPolish}, {"Predkosc", 9600}, {"Parzystosc", "E"},
                     {"BitDanych", 8}, {"Sygnal", "#D"}, {"Fonty", "Arial"}, {"Input", 255}, {"CzyOdch", 0},
                     {"CzyBitowo", -1}, {"CzyCR", 0}, {"CzyLF", -1}, {"Op1", longMemo(3000)},
                     {"Op2", QStringLiteral("krótki ąę")}, {"Op3", longMemo(700, 3)},
                     {"Op4", QStringLiteral("Latin only text that is long enough to leave the row, 0123456789.")},
                     {"Op5", longMemo(20000, 5)}, {"CzyPotwierdzaj", -1}});
    // Only ID is set, so the Byte field Input is Null too.
    addRow(glowica, {{"ID", 2}});   // Null in the Byte field too

    Table &odchylki = tableNamed(tables, QStringLiteral("Odchylki"));
    addRow(odchylki, {{"Wymiar", 0.0}, {"Odchylka", 0.25}});
    // The middle row leaves Odchylka Null between two set rows.
    addRow(odchylki, {{"Wymiar", 12.5}});
    addRow(odchylki, {{"Wymiar", 25.0}, {"Odchylka", -0.3333333}});

    // `readings` rows. ID changes every 400 readings, IDid every 20, and IDP counts from 1. So
    // with 100 000 readings the last row is ID 250, IDP 100000.
    Table &pomiary = tableNamed(tables, QStringLiteral("Pomiary"));
    for (int i = 0; i < readings; ++i) {
        // ID and IDid both start at 1 (i = 0), and IDid passes 20 at i = 400, where ID becomes 2.
        QVariantMap v{{"ID", 1 + i / 400}, {"IDP", i + 1}, {"IDid", 1 + i / 20}};
        // NrSpr is Null when i is a multiple of 3. Otherwise it is 2 for odd i and 1 for even i.
        // With 30 readings that gives ten rows of series 2 (i = 1, 5, 7, 11, 13, 17, 19, 23, 25,
        // 29), which olderVersionUpgradedAtFirstStart counts.
        if (i % 3)
            v.insert("NrSpr", 1 + i % 2);
        for (int k = 0; k < 10; ++k) {
            // Values step by 0.1 from -20.0 to 20.0. For example i = 1, k = 2 gives (7 + 26) % 401
            // = 33, so 3.3 - 20.0 = -16.7.
            v.insert(QStringLiteral("P%1").arg(k), ((i * 7 + k * 13) % 401) / 10.0 - 20.0);
            // D fields are Null where i + k is a multiple of 4, so a Null falls in a different
            // column on each row.
            if ((i + k) % 4)
                v.insert(QStringLiteral("D%1").arg(k), (k - 5) * 0.05);
        }
        addRow(pomiary, v);
    }

    Table &spr = tableNamed(tables, QStringLiteral("Sprawdzenia"));
    // The first check carries Polish letters in text and memo, a 5000-character memo, and
    // "2BladPg", a field name beginning with a digit.
    addRow(spr, {{"ID", 1}, {"IDid", 1}, {"NumerS", QStringLiteral("Ś/1/2024")}, {"Data", "2024-03-05"},
                 {"Nazwisko", QStringLiteral("Łukasz Żółć")}, {"Nacisk", 1.25}, {"Histereza", 2.5},
                 {"2BladPg", -4.75}, {"Op1", longMemo(5000, 1)}, {"Op9", kPolish}, {"IleSpr", 2}});
    // The second check sets only its keys, so all its other fields are Null.
    addRow(spr, {{"ID", 1}, {"IDid", 2}});

    Table &wym = tableNamed(tables, QStringLiteral("Wymagania"));
    addRow(wym, {{"Zakres", 0.01}, {"NaciskMax", 1.5}, {"GranO", 10}, {"Op0", kPolish}, {"CzySprawdzAuto", -1}});

    // InnePomiary exists only in the newer file. Both rows belong to gauge 1 and head 1, and the
    // second sets only Kat.
    if (!older) {
        Table &inne = tableNamed(tables, QStringLiteral("InnePomiary"));
        addRow(inne, {{"ID", 1}, {"IDid", 1}, {"Kat", 0}, {"P1", 0.5}, {"P7", -1.5}});
        addRow(inne, {{"ID", 1}, {"IDid", 1}, {"Kat", 4}});
    }

    // A table of the laboratory's own, with a DateTime column the program's schema does not have.
    // The import must name it among what it leaves out.
    Table notes{QStringLiteral("Notatki"), {{QStringLiteral("Tekst"), Type::Memo}, {"Kiedy", Type::DateTime}}, {}};
    addRow(notes, {{"Tekst", kPolish}, {"Kiedy", 45000.5}});
    tables.push_back(notes);
    return tables;
}

QString run(const QString &program, const QStringList &args, int *code = nullptr)
{
    // Only standard output is read. The exit code is passed back only when asked for, and it means
    // nothing if the tool did not start or crashed.
    QProcess p;
    p.start(program, args);
    // Up to two minutes, enough for the Jet tools to read the 100 000-reading file.
    p.waitForFinished(120000);
    if (code)
        *code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The source file as it is: its bytes and its modification time.
QString fingerprint(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gets a fixed mark. A refusal on a missing source then compares
    // equal before and after, and a file that appeared would not.
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<none>");
    // The hash of the content and the modification time together. A rewrite with identical bytes
    // still changes the fingerprint.
    return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex())
           + QFileInfo(path).lastModified().toString(Qt::ISODateWithMs);
}

// The first difference between the rows the Jet file was written with and the database's rows (in
// their order), for every field the schema knows; empty when there is none.
QString difference(Database &db, const std::vector<Table> &tables)
{
    for (const Table &t : tables) {
        // Tables the schema does not know, such as Notatki, are not compared.
        const TableDef *def = tableDef(t.name);
        if (!def)
            continue;
        // Ordered by rowid, so rows are compared in the order they were inserted, which is the
        // order they were written to the Jet file.
        const QVector<Record> rows = db.select(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted(def->name)));
        if (rows.size() != int(t.rows.size()))
            return QStringLiteral("%1: %2 rows, expected %3").arg(t.name).arg(rows.size()).arg(t.rows.size());
        for (size_t r = 0; r < t.rows.size(); ++r)
            for (size_t c = 0; c < t.columns.size(); ++c) {
                // Columns the schema does not know, such as Baza.Kolor, are skipped.
                const FieldDef *f = fieldDef(t.name, t.columns[c].name);
                if (!f)
                    continue;
                QVariant want = t.rows[r][int(c)];
                // Jet stores true as -1 and the expected value may be any non-zero number. Null
                // also maps to 0 here (toLongLong of Null is 0), so a Null Boolean is expected
                // back as false.
                if (f->type == FieldType::Boolean)
                    want = want.toLongLong() != 0 ? -1 : 0;
                else if ((f->type == FieldType::Text || f->type == FieldType::Memo) && want.toString().isEmpty())
                    want = QVariant();
                const QVariant got = rows[int(r)].value(f->name);
                // sameValue decides equality for the field's type. Shown values are cut to 80
                // characters so a long memo stays readable in the failure.
                if (!copying::sameValue(*f, want, got))
                    return QStringLiteral("%1 row %2 %3: %4, expected %5")
                        .arg(t.name).arg(r + 1).arg(f->name, got.toString().left(80), want.toString().left(80));
            }
    }
    // An empty string means every compared value matched.
    return QString();
}

jetimport::Result importTo(const QString &backend, const QString &location, const QString &jet,
                           jetimport::Summary *summary, QString *why)
{
    // For the file backend, `location` is a folder and the import creates the database in it.
    if (backend == QLatin1String("file"))
        return jetimport::importToFolder(jet, location, summary, why);
    // Otherwise `location` is a server address. If it cannot be opened, the result is Failed with
    // a fixed reason, and nothing is imported.
    Database server;
    if (!openLocation(server, location).ok()) {
        *why = QStringLiteral("server not reached");
        return jetimport::Result::Failed;
    }
    return jetimport::importToServer(jet, server, summary, why);
}

// The imported database as the import left it (before a start's schema steps and data defaults).
bool openImported(Database &db, const QString &location, QString *why)
{
    // openLocation opens without the schema steps a start applies (openWithSchema). The rows are
    // seen exactly as the import wrote them. `why` is set even when opening succeeds.
    const Database::OpenResult r = openLocation(db, location);
    *why = r.detail;
    return r.ok();
}

// Where the refusals' Jet files come from.
QString writeCase(const QString &kind, const QString &dir)
{
    // Every case with a file is named Merolin.mdb, so the name alone never causes a refusal.
    const QString jet = QDir(dir).filePath(QStringLiteral("Merolin.mdb"));
    jetfile::Options o;
    // The default case writes this laboratory: every kind not handled below, "target exists"
    // included, gets a valid Jet file with 10 readings.
    std::vector<Table> tables = laboratory(10);
    // The returned path is never written, so the source does not exist.
    if (kind == QLatin1String("missing"))
        return QDir(dir).filePath(QStringLiteral("brak.mdb"));
    if (kind == QLatin1String("not Jet") || kind == QLatin1String("SQLite file")) {
        QFile f(jet);
        f.open(QIODevice::WriteOnly);
        // The SQLite case is the 16-byte SQLite header padded with 4080 zero bytes to 4096 bytes:
        // a real database file, but not a Jet one.
        f.write(kind == QLatin1String("not Jet") ? QByteArray("To nie jest baza danych.\n")
                                                 : QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'));
        return jet;
    }
    // The laboratory's tables, written encrypted with the key set in the options.
    if (kind == QLatin1String("encrypted"))
        o.encryptionKey = 0x5a17c3e1;
    if (kind == QLatin1String("other program")) {
        // Two tables, none of them the program's, so the file is a valid Jet database that belongs
        // to something else.
        Table clients{QStringLiteral("Klienci"), {{QStringLiteral("ID"), Type::Long}, {QStringLiteral("Nazwa"), Type::Text, 50}}, {}};
        addRow(clients, {{"ID", 1}, {"Nazwa", kPolish}});
        tables = {clients, Table{QStringLiteral("Faktury"), {{QStringLiteral("Kwota"), Type::Double}}, {}}};
    }
    // A Jet 3 file of the laboratory with 20 readings. The menu and command-line tests expect
    // "Pomiary: 20" from it.
    if (kind == QLatin1String("Jet 3")) {
        o.version = jetfile::Version::Jet3;
        tables = laboratory(20);
    }
    jetfile::write(jet, tables, o);
    return jet;
}

QStringList entries(const QString &folder)
{
    // Hidden and system entries are included, sorted by name. A leftover lock, journal or
    // temporary file changes the list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Creates the parent folders first, so paths like "Obrazy/s1.gif" work. Succeeds only when every
// byte was written.
bool put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The rows as the program works on them after its first start on the imported database: what the older
// program left Null there gets the defaults every older database gets (a revolution of 100 µm, no
// rotation, readings of the first series).
std::vector<Table> asFirstStartLeavesThem(std::vector<Table> tables)
{
    // The defaults a first start gives to Null cells: SnaO 100 and CzyO 0 in Baza, and series 1 in
    // Pomiary.
    const struct {
        const char *table, *field;
        int value;
    } defaults[] = {{"Baza", "SnaO", 100}, {"Baza", "CzyO", 0}, {"Pomiary", "NrSpr", 1}};
    for (const auto &d : defaults) {
        // A table without the field is left as it is.
        Table &t = tableNamed(tables, QLatin1String(d.table));
        for (size_t c = 0; c < t.columns.size(); ++c)
            if (t.columns[c].name == QLatin1String(d.field))
                for (QVariantList &row : t.rows)
                    if (row[int(c)].isNull())
                        row[int(c)] = d.value;
    }
    return tables;
}

// The program's main window with a scripted messenger; ending the program is counted, not done.
struct Run {
    // Declared before `state` and `window`, because members are built in declaration order and
    // each takes the one before it.
    ScriptedMessenger msg;
    AppState state{&msg};
    Merolin window{state};
    int ended = 0;
    Run()
    {
        // The window's end of program is only counted, so a test can check that a flow did not end
        // the program, and the test process goes on.
        window.endProgram = [this] { ++ended; };
        state.settings.portTester = nullptr;
    }
    // The gauges' shop numbers as the register shows them.
    QStringList register_() const
    {
        QStringList shown;
        // Every cell of every column is collected, so a contains-check finds a number in whichever
        // column the register shows it.
        const QAbstractItemModel *m = window.registerView()->grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                shown << m->index(r, c).data().toString();
        return shown;
    }
};

} // namespace

class TestJetImport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { pinTestEnvironment(); }

    void writerReadBack_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("readings");
        QTest::newRow("Jet 3") << int(jetfile::Version::Jet3) << 2000;
        // 100 000 readings make a Jet 4 file large enough to need many data pages.
        QTest::newRow("Jet 4, 100 000 readings") << int(jetfile::Version::Jet4) << 100000;
    }
    // The tests' Jet files read back with the Jet tools as written.
    void writerReadBack()
    {
        QFETCH(int, version);
        QFETCH(int, readings);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Merolin.mdb"));
        QString why;
        jetfile::Options o;
        o.version = jetfile::Version(version);
        QVERIFY2(jetfile::write(file, laboratory(readings), o, &why), qPrintable(why));

        int code = -1;
        // mdb-ver prints the format name, JET3 or JET4.
        QCOMPARE(run(QStringLiteral("mdb-ver"), {file}).trimmed(),
                 version == int(jetfile::Version::Jet3) ? QStringLiteral("JET3") : QStringLiteral("JET4"));
        // With "-1", mdb-tables prints one table per line, in the order they were written, Notatki
        // included.
        QStringList tables = run(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file}, &code)
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(code, 0);
        QCOMPARE(tables, (QStringList{"Baza", "Glowica", "Odchylki", "Pomiary", "Sprawdzenia", "Wymagania",
                                      "InnePomiary", "Notatki"}));
        const QString schema = run(QStringLiteral("mdb-schema"), {file}, &code);
        QCOMPARE(code, 0);
        // A column whose name begins with a digit and the laboratory's own column must both be in
        // the schema mdb-schema reads back.
        QVERIFY2(schema.contains(QStringLiteral("[2Blad01]")) && schema.contains(QStringLiteral("[Kolor]")),
                 qPrintable(schema.left(2000)));

        const QStringList baza = run(QStringLiteral("mdb-export"), {file, QStringLiteral("Baza")}, &code)
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(code, 0);
        // A header line and the three gauges.
        QCOMPARE(baza.size(), 4);
        QVERIFY2(baza[1].contains(QStringLiteral("\"ŻÓŁĆ-12/ąę\"")) && baza[1].contains(QStringLiteral("\"Łódź ZPM\"")),
                 qPrintable(baza[1]));
        // The limits as written, with Jet's true (-1) exported as 1, followed by FormatDanych 2.
        QVERIFY2(baza[1].contains(QStringLiteral(",-2147483647,-32768,1,2,")), qPrintable(baza[1]));
        // The second gauge has only ID and a false Boolean set, so the fields after its ID are
        // empty.
        QVERIFY2(baza[2].startsWith(QStringLiteral("2,,,,,")), qPrintable(baza[2]));

        const QString glowica = run(QStringLiteral("mdb-export"), {file, QStringLiteral("Glowica")});
        // Each memo must read back whole, whatever its size: 3000 and 20 000 characters from
        // long-value pages, 700 characters, and the short Polish text.
        QVERIFY(glowica.contains(longMemo(3000)));
        QVERIFY(glowica.contains(longMemo(20000, 5)));
        QVERIFY(glowica.contains(longMemo(700, 3)));
        QVERIFY(glowica.contains(kPolish));
        QVERIFY(glowica.contains(QStringLiteral(",255,")));
        const QString spr = run(QStringLiteral("mdb-export"), {file, QStringLiteral("Sprawdzenia")});
        QVERIFY(spr.contains(longMemo(5000, 1)));

        const QStringList pomiary = run(QStringLiteral("mdb-export"), {file, QStringLiteral("Pomiary")})
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One header line plus one line per reading.
        QCOMPARE(pomiary.size(), readings + 1);
        // The last reading starts with its ID and IDP. For example, 2000 readings give "5,2000,".
        QVERIFY2(pomiary.last().startsWith(QStringLiteral("%1,%2,").arg(1 + (readings - 1) / 400).arg(readings)),
                 qPrintable(pomiary.last()));
    }

    void importsEveryValue_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("readings");
        QTest::addColumn<int>("codePage");
        // Code page 1250 is written into the file. The row with 0 has no code page named, and the
        // import must still read the Polish letters right.
        QTest::newRow("file, Jet 3, 100 000 readings") << "file" << int(jetfile::Version::Jet3) << 100000 << 1250;
        QTest::newRow("file, Jet 3, code page not named") << "file" << int(jetfile::Version::Jet3) << 100 << 0;
        QTest::newRow("file, Jet 4") << "file" << int(jetfile::Version::Jet4) << 3000 << 1250;
        QTest::newRow("server, Jet 3") << "server" << int(jetfile::Version::Jet3) << 3000 << 1250;
        QTest::newRow("server, Jet 4") << "server" << int(jetfile::Version::Jet4) << 3000 << 1250;
    }
    // The laboratory's rows arrive value for value; what the schema does not know is named; the source
    // stays as it was; the folder holds the new database and nothing else.
    void importsEveryValue()
    {
        QFETCH(int, version);
        QFETCH(int, readings);
        QFETCH(int, codePage);
        FRESH_LOCATION(location);
        QTemporaryDir src;
        // A name with a space, different from Merolin.mdb, so the target's file name does not come
        // from the source's.
        const QString jet = src.filePath(QStringLiteral("Stara baza.mdb"));
        const std::vector<Table> tables = laboratory(readings);
        jetfile::Options o;
        o.version = jetfile::Version(version);
        o.codePage = quint16(codePage);
        QString why;
        QVERIFY2(jetfile::write(jet, tables, o, &why), qPrintable(why));
        // Taken before the import. The source's bytes and modification time must stay as they
        // were.
        const QString before = fingerprint(jet);

        jetimport::Summary summary;
        qint64 lastDone = -1, total = -1;
        QFETCH(QString, backend);
        jetimport::Result r;
        if (backend == QLatin1String("file")) {
            // The progress callback keeps the last count and total it was given.
            r = jetimport::importToFolder(jet, location, &summary, &why, [&](qint64 done, qint64 all) {
                lastDone = done;
                total = all;
            });
            // The folder holds the new database and nothing else, with no temporary or journal
            // file left beside it.
            QCOMPARE(QDir(location).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("Merolin.mdb")});
        } else {
            r = importTo(backend, location, jet, &summary, &why);
        }
        QVERIFY2(r == jetimport::Result::Imported, qPrintable(why));
        QCOMPARE(fingerprint(jet), before);
        if (backend == QLatin1String("file")) {
            // The last report reaches the total, so the progress ends full.
            QCOMPARE(lastDone, total);
            // The total counts the rows of the program's tables only: the readings, then 3 gauges,
            // 2 heads, 3 deviations, 2 checks, 1 requirement and 2 rows of InnePomiary. Notatki's
            // row is left out.
            QCOMPARE(total, qint64(readings + 3 + 2 + 3 + 2 + 1 + 2));
        }
        // What the schema does not know is named: a whole table by its name, a field as
        // table.field.
        QCOMPARE(summary.leftOut, (QStringList{QStringLiteral("Notatki"), QStringLiteral("Baza.Kolor")}));
        QVERIFY(summary.absent.isEmpty());
        // One entry per program table imported, in schema order, so Pomiary is the fourth.
        QCOMPARE(int(summary.tables.size()), 7);
        QCOMPARE(summary.tables[3].table, QStringLiteral("Pomiary"));
        QCOMPARE(summary.tables[3].rows, qint64(readings));

        Database db;
        QVERIFY2(openImported(db, location, &why), qPrintable(why));
        const QString diff = difference(db, tables);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // A file of an earlier version: what it has is imported, and the first start upgrades it as any
    // older database (SnaO 100 and CzyO 0 for the old gauges, series 1 for old readings, InnePomiary made).
    void olderVersionUpgradedAtFirstStart()
    {
        // Always a folder, since this case only needs the file backend.
        const QString folder = freshTempDir();
        QTemporaryDir src;
        const QString jet = src.filePath(QStringLiteral("stara.mdb"));
        const std::vector<Table> tables = laboratory(30, true);
        jetfile::Options o;
        o.version = jetfile::Version::Jet3;
        QVERIFY(jetfile::write(jet, tables, o));
        jetimport::Summary summary;
        QString why;
        QVERIFY2(jetimport::importToFolder(jet, folder, &summary, &why) == jetimport::Result::Imported, qPrintable(why));
        // The table missing from the older file is named as absent, and the other six are
        // imported.
        QCOMPARE(summary.absent, QStringList{QStringLiteral("InnePomiary")});
        QCOMPARE(int(summary.tables.size()), 6);
        {
            // Before any start: the older file's rows are compared as they are, Nulls included.
            Database raw;
            QVERIFY2(openImported(raw, folder, &why), qPrintable(why));
            const QString diff = difference(raw, tables);
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
        }
        Database db;
        // Opening with the schema applies the start's steps, which make InnePomiary and add the
        // missing fields and defaults.
        QVERIFY2(openWithSchema(db, folder, &why), qPrintable(why));
        QVERIFY(db.JestTabela(QStringLiteral("InnePomiary")));
        // The two later fields of Baza are added at its end.
        QCOMPARE(db.columns(QStringLiteral("Baza")).mid(db.columns(QStringLiteral("Baza")).size() - 2),
                 (QStringList{QStringLiteral("SnaO"), QStringLiteral("CzyO")}));
        for (const Record &g : db.select(QStringLiteral("SELECT ID, SnaO, CzyO FROM Baza"))) {
            QCOMPARE(g.integer(QStringLiteral("SnaO")), qint64(100));
            // The fallback -1 makes a Null CzyO fail the compare instead of reading as 0.
            QCOMPARE(g.integer(QStringLiteral("CzyO"), -1), qint64(0));
        }
        QCOMPARE(db.select(QStringLiteral("SELECT IDP FROM Pomiary WHERE NrSpr IS NULL")).size(), 0);
        // The ten odd readings not divisible by 3 keep series 2. The other twenty, which were
        // Null, became series 1.
        QCOMPARE(db.select(QStringLiteral("SELECT IDP FROM Pomiary WHERE NrSpr = 2")).size(), 10);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("expected");
        // The folder already holds a database file, so the import must not write over it.
        QTest::newRow("folder holds a database") << "target exists" << int(jetimport::Result::TargetExists);
        QTest::newRow("no such file") << "missing" << int(jetimport::Result::NotFound);
        QTest::newRow("text file") << "not Jet" << int(jetimport::Result::NotJet);
        QTest::newRow("SQLite file") << "SQLite file" << int(jetimport::Result::NotJet);
        QTest::newRow("encrypted") << "encrypted" << int(jetimport::Result::Encrypted);
        QTest::newRow("another program's") << "other program" << int(jetimport::Result::OtherProgram);
    }
    // Refused with a reason, creating nothing, the source as it was.
    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(int, expected);
        QTemporaryDir src;
        const QString jet = writeCase(kind, src.path());
        const QString folder = freshTempDir();
        if (kind == QLatin1String("target exists")) {
            // The name is in upper case, so an existing database must be recognised whatever the
            // case of its name.
            QFile f(QDir(folder).filePath(QStringLiteral("MEROLIN.MDB")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        // The folder's entries before the import. A refusal must leave the same list.
        const QStringList folderBefore = entries(folder);
        const QString before = fingerprint(jet);
        jetimport::Summary summary;
        QString why;
        QCOMPARE(int(jetimport::importToFolder(jet, folder, &summary, &why)), expected);
        // Every refusal gives a reason.
        QVERIFY(!why.isEmpty());
        QCOMPARE(entries(folder), folderBefore);
        QCOMPARE(fingerprint(jet), before);
        // Examining the source alone gives the same result, except for the target case, whose
        // source is a valid file.
        if (kind != QLatin1String("target exists"))
            QCOMPARE(int(jetimport::examine(jet, &why)), expected);
    }

    void serverNotEmptyRefused()
    {
        SERVER_DATABASE(address);
        Database db;
        QString why;
        QVERIFY2(openWithSchema(db, address, &why), qPrintable(why));
        // A server that already holds one gauge is not empty, so the import must be refused.
        QVERIFY(db.insert(QStringLiteral("Baza"), Record().set("ID", 7).set("NumerF", "X")));
        QTemporaryDir src;
        const QString jet = writeCase(QStringLiteral("Jet 3"), src.path());
        const QString before = fingerprint(jet);
        // A null summary is passed: the refusal must not need one.
        QCOMPARE(jetimport::importToServer(jet, db, nullptr, &why), jetimport::Result::TargetNotEmpty);
        // The reason names the table that already holds data.
        QVERIFY2(why.contains(QStringLiteral("Baza")), qPrintable(why));
        // The existing gauge is still the only row, and no readings were added.
        QCOMPARE(db.select(QStringLiteral("SELECT * FROM [Baza]")).size(), 1);
        QCOMPARE(db.select(QStringLiteral("SELECT count(*) AS n FROM [Pomiary]"))[0].integer(QStringLiteral("n"), -1), qint64(0));
        QCOMPARE(fingerprint(jet), before);
    }

    // A value that cannot come across whole stops the import with nothing kept: no file in the
    // folder, no table on the server.
    void failureKeepsNothing()
    {
        QFETCH(QString, backend);
        FRESH_LOCATION(location);
        QTemporaryDir src;
        const QString jet = src.filePath(QStringLiteral("Merolin.mdb"));
        std::vector<Table> tables = laboratory(10);
        // The first head's Op6 gets a memo of 1 100 000 characters, which the import cannot bring
        // across whole.
        Table &glowica = tableNamed(tables, QStringLiteral("Glowica"));
        for (size_t c = 0; c < glowica.columns.size(); ++c)
            if (glowica.columns[c].name == QLatin1String("Op6"))
                glowica.rows[0][int(c)] = QString(1100000, QLatin1Char('x'));
        QVERIFY(jetfile::write(jet, tables));
        const QString before = fingerprint(jet);
        QString why;
        QCOMPARE(importTo(backend, location, jet, nullptr, &why), jetimport::Result::Failed);
        // The reason names both the field and its table.
        QVERIFY2(why.contains(QStringLiteral("Op6")) && why.contains(QStringLiteral("Glowica")), qPrintable(why));
        QCOMPARE(fingerprint(jet), before);
        if (backend == QLatin1String("file")) {
            // The file backend leaves an empty folder, with not even a partial database.
            QCOMPARE(entries(location), QStringList());
        } else {
            Database db;
            QVERIFY(openImported(db, location, &why));
            // The server backend leaves no table.
            QCOMPARE(db.tables(), QStringList());
        }
    }
    // QtTest finds a test's data function by its name, so it may follow the test.
    void failureKeepsNothing_data() { addBackendRows(); }

    // Start-up on the previous program's folder offers the import: the new folder the user chooses gets
    // the database (with a progress bar while it comes across) and the printouts' files, the summary
    // is shown, and the program works on the new database from then on. Declined, the notice names the
    // ways across and the user chooses another folder.
    void startUpOffersTheImport()
    {
        QTemporaryDir old;
        const QString jet = old.filePath(QStringLiteral("Merolin.mdb"));
        const std::vector<Table> tables = laboratory(3000);
        QString why;
        QVERIFY2(jetfile::write(jet, tables, jetfile::Options{}, &why), qPrintable(why));
        // Files of the printouts beside the old database. They are expected to be copied into the
        // new folder.
        QVERIFY(put(old.filePath(QStringLiteral("DrukS.TXT")), "S"));
        QVERIFY(put(old.filePath(QStringLiteral("Logo.jpg")), "jpeg"));
        QVERIFY(put(old.filePath(QStringLiteral("Obrazy/s1.gif")), "GIF89a"));
        const QString before = fingerprint(jet);
        const QString folder = freshTempDir();
        // The new folder already has its own DrukR.TXT. It must keep its bytes after the import.
        QVERIFY(put(QDir(folder).filePath(QStringLiteral("DrukR.TXT")), "nowy R"));
        {
            Run r;
            // Yes to the offer to import. The chosen file then names the new folder, written here
            // as Merolin.MDB while the database created is Merolin.mdb.
            r.msg.answer({Messenger::TAK});
            r.msg.fileAnswers << QDir(folder).filePath(QStringLiteral("Merolin.MDB"));
            // Timers run while the import works: the window is not frozen, and the bar shows how far it is.
            int barSeen = -1;
            QTimer watch;
            // Runs only when the event loop is running during the import. barSeen stays -1 if load
            // blocks the loop from start to end.
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (auto *bar = r.window.findChild<QProgressDialog *>(QStringLiteral("postepImportu")))
                    if (bar->isVisible())
                        barSeen = std::max(barSeen, bar->value());
            });
            // A zero-interval timer fires each time the loop has nothing else to do, so it samples
            // the bar as often as it can.
            watch.start(0);
            QVERIFY(r.window.load(old.path()));
            watch.stop();
            // A value above 0 shows the bar was visible and had moved before the import ended.
            QVERIFY2(barSeen > 0, qPrintable(QString::number(barSeen)));
            const QStringList texts = r.msg.texts();
            // The question, the folder chooser, and the summary.
            QCOMPARE(texts.size(), 3);
            QVERIFY(r.msg.messages[0].question);
            QCOMPARE(texts[0], QStringLiteral("Plik „%1” jest bazą danych poprzedniego programu.\r"
                                              "Czy zaimportować ją do nowego folderu ?")
                                   .arg(jet));
            QCOMPARE(texts[1], QStringLiteral("<chooseFile>"));
            const QString summary = texts[2];
            QVERIFY2(summary.startsWith(QStringLiteral("Zaimportowano bazę danych poprzedniego programu „%1” do „%2/Merolin.mdb”.")
                                            .arg(jet, folder)),
                     qPrintable(summary));
            QVERIFY2(summary.contains(QStringLiteral("Pomiary: 3000")), qPrintable(summary));
            // Messages use "\r" as the line break. Notatki and Baza.Kolor are named between two
            // breaks.
            QVERIFY2(summary.contains(QStringLiteral("\rPominięto (spoza tablic programu): Notatki, Baza.Kolor\r")),
                     qPrintable(summary));
            // Only files found beside the old database are named. Obrazy is named as a folder.
            QVERIFY2(summary.contains(QStringLiteral("\rSkopiowano pliki wydruków: DrukS.TXT, Logo.jpg, Obrazy\r")),
                     qPrintable(summary));
            // The time is last, with a decimal comma and one digit after it.
            QVERIFY2(summary.contains(QRegularExpression(QStringLiteral("\rCzas: \\d+,\\d s$"))), qPrintable(summary));
            QCOMPARE(r.msg.unexpectedQuestions, 0);
            // The program now works on the new folder's database, and the folder is kept for the
            // next start.
            QCOMPARE(r.state.settings.DatabaseFolder, folder);
            QCOMPARE(r.state.db().filePath(), QDir(folder).filePath(QStringLiteral("Merolin.mdb")));
            // The main window has started on the imported database, so its first-start defaults
            // are in the expected rows.
            const QString diff = difference(r.state.db(), asFirstStartLeavesThem(tables));
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
            QCOMPARE(startup::storedDatabaseFolder(), folder);
            // DrukR.TXT is the folder's own. The other printout files came from the old folder.
            QCOMPARE(entries(folder), (QStringList{"DrukR.TXT", "DrukS.TXT", "Logo.jpg", "Merolin.mdb", "Obrazy"}));
            QFile keptR(QDir(folder).filePath(QStringLiteral("DrukR.TXT")));
            QVERIFY(keptR.open(QIODevice::ReadOnly));
            QCOMPARE(keptR.readAll(), QByteArray("nowy R"));
        }
        // After the window and its database are gone, the old file is still unchanged.
        QCOMPARE(fingerprint(jet), before);

        // Declined: the notice as before, naming the command and the menu entry; nothing is written.
        Run r;
        r.msg.answer({Messenger::NIE});
        // An empty answer means no other folder is chosen, so load fails and the end is only
        // counted.
        r.msg.fileAnswers << QString();   // no other folder either: the program ends
        QVERIFY(!r.window.load(old.path()));
        const QStringList texts = r.msg.texts();
        QCOMPARE(texts.size(), 4);
        // The notice names both ways across: the command line and the menu entry.
        QVERIFY2(texts[1].contains(QStringLiteral("merolin --import „%1” --database-folder NOWY_FOLDER").arg(jet))
                     && texts[1].contains(QStringLiteral("Ustawienia / Importuj bazę poprzedniego programu…")),
                 qPrintable(texts[1]));
        QCOMPARE(texts[2], QStringLiteral("<chooseFile>"));
        QCOMPARE(fingerprint(jet), before);
        // Declining writes nothing beside the old database either.
        QCOMPARE(entries(old.path()), (QStringList{"DrukS.TXT", "Logo.jpg", "Merolin.mdb", "Obrazy"}));
    }

    // "Importuj bazę poprzedniego programu…" under "Ustawienia": a file the import refuses, and a
    // folder that already holds a database, are refused with the import's reason and leave the
    // program on its database; a new folder gets the data, which the register then shows.
    void menuEntryImports()
    {
        const QString current = freshTempDir();
        Run r;
        QVERIFY(r.window.load(current));
        QVERIFY(r.window.actImportuj->text() == QStringLiteral("Importuj bazę poprzedniego programu…"));
        // The current folder, the open database and its file must be the same after each refusal.
        auto stillOnCurrent = [&] {
            QCOMPARE(r.state.settings.DatabaseFolder, current);
            QVERIFY(r.state.db().isOpen());
            QCOMPARE(r.state.db().filePath(), QDir(current).filePath(QStringLiteral("Merolin.mdb")));
        };

        QTemporaryDir other;
        // The file the user picks is another program's database.
        r.msg.fileAnswers << writeCase(QStringLiteral("other program"), other.path());
        r.window.actImportuj->trigger();
        // The file chooser and the refusal: the import is refused before any folder is asked for.
        QCOMPARE(r.msg.texts().size(), 2);   // no folder is asked for
        QVERIFY2(r.msg.lastText().startsWith(QStringLiteral("Nie można zaimportować bazy danych „%1”.\r")
                                                 .arg(other.filePath(QStringLiteral("Merolin.mdb")))),
                 qPrintable(r.msg.lastText()));
        QString why;
        jetimport::examine(other.filePath(QStringLiteral("Merolin.mdb")), &why);
        QVERIFY(!why.isEmpty());
        // The message ends with the same reason that examining the file gives.
        QVERIFY2(r.msg.lastText().endsWith(why), qPrintable(r.msg.lastText()));
        stillOnCurrent();

        QTemporaryDir src;
        const QString jet = writeCase(QStringLiteral("Jet 3"), src.path());
        r.msg.clear();
        // A valid source, but the chosen target is the folder the program already uses. Its
        // database is named here in other case.
        r.msg.fileAnswers << jet << QDir(current).filePath(QStringLiteral("Merolin.MDB"));
        r.window.actImportuj->trigger();
        QCOMPARE(r.msg.texts().size(), 3);
        QVERIFY2(r.msg.lastText().startsWith(QStringLiteral("Nie zaimportowano bazy danych „%1”; niczego nie utworzono.\r")
                                                 .arg(jet))
                     && r.msg.lastText().contains(QStringLiteral("jest już baza danych Merolin.mdb")),
                 qPrintable(r.msg.lastText()));
        stillOnCurrent();
        // The refused import left the current folder with only its own database.
        QCOMPARE(entries(current), QStringList{QStringLiteral("Merolin.mdb")});

        const QString folder = freshTempDir();
        r.msg.clear();
        // The file name chosen does not matter. The database goes into the folder that holds it,
        // as Merolin.mdb.
        r.msg.fileAnswers << jet << QDir(folder).filePath(QStringLiteral("cokolwiek"));
        r.window.actImportuj->trigger();
        QVERIFY2(r.msg.lastText().contains(QStringLiteral("Pomiary: 20")), qPrintable(r.msg.lastText()));
        QCOMPARE(r.msg.unexpectedQuestions, 0);
        // A successful import from the menu does not end the program.
        QCOMPARE(r.ended, 0);
        QCOMPARE(r.state.settings.DatabaseFolder, folder);
        QCOMPARE(r.state.db().filePath(), QDir(folder).filePath(QStringLiteral("Merolin.mdb")));
        QCOMPARE(startup::storedDatabaseFolder(), folder);
        // Sprawdzenia aside: the register has selected the first check, whose results the program
        // computes from its readings and keeps (the start-up case above compares it as imported).
        std::vector<Table> expected = asFirstStartLeavesThem(laboratory(20));
        expected.erase(std::remove_if(expected.begin(), expected.end(),
                                      [](const Table &t) { return t.name == QLatin1String("Sprawdzenia"); }),
                       expected.end());
        const QString diff = difference(r.state.db(), expected);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        const QStringList shown = r.register_();
        // The register shows gauges of the imported database, Polish letters included.
        QVERIFY2(shown.contains(QStringLiteral("ŻÓŁĆ-12/ąę")) && shown.contains(QStringLiteral("12345678901234x")),
                 qPrintable(shown.join(QLatin1Char('|'))));
    }

    // Start-up on the old program's folder names the way across.
    void startUpNamesTheImport()
    {
        // The start's text for a database in the old format names the command that imports it.
        const QString text = startup::openProblemText(int(Database::OpenStatus::OldFormat), QStringLiteral("/lab/Merolin.mdb"),
                                                      QStringLiteral("/lab"), QString());
        QVERIFY2(text.contains(QStringLiteral("merolin --import „/lab/Merolin.mdb” --database-folder NOWY_FOLDER")),
                 qPrintable(text));
    }

    // The command line as a user runs it: the summary on standard output, refusals with their exit code.
    void commandLine()
    {
        const QString program = qEnvironmentVariable("MEROLIN_PROGRAM");
        if (program.isEmpty() || !QFileInfo(program).isExecutable())
            QSKIP("the program is not built");
        QTemporaryDir src;
        const QString jet = writeCase(QStringLiteral("Jet 3"), src.path());
        const QString folder = freshTempDir();
        // Each run waits up to a minute and gives back the exit code, standard output and standard
        // error.
        auto runProgram = [&](const QStringList &args, QString *out, QString *err) {
            QProcess p;
            p.start(program, args);
            p.waitForFinished(60000);
            *out = QString::fromUtf8(p.readAllStandardOutput());
            *err = QString::fromUtf8(p.readAllStandardError());
            return p.exitCode();
        };
        // The printouts' files beside the old database come along where the new folder lacks them.
        auto put = [](const QString &path, const QByteArray &bytes) {
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        // Names in mixed case keep their spelling when copied. DrukR.TXT is also in the target, so
        // its old copy must not replace the new one.
        QVERIFY(put(src.filePath(QStringLiteral("DRUKS.TXT")), "S"));
        QVERIFY(put(src.filePath(QStringLiteral("DrukR.TXT")), "stary R"));
        QVERIFY(put(src.filePath(QStringLiteral("logo.JPG")), "jpeg"));
        // A file two levels down: the Obrazy folder is copied with its subfolders.
        QVERIFY(put(src.filePath(QStringLiteral("Obrazy/2024/s1.gif")), "GIF89a"));
        QVERIFY(put(QDir(folder).filePath(QStringLiteral("DrukR.TXT")), "nowy R"));
        QString out, err;
        QCOMPARE(runProgram({"--import", jet, "--database-folder", folder}, &out, &err), 0);
        // Output uses "\n" line breaks. DrukR.TXT is not named, since the target already had it.
        QVERIFY2(out.contains(QStringLiteral("Skopiowano pliki wydruków: DRUKS.TXT, logo.JPG, Obrazy\n")), qPrintable(out));
        // Sorted by name with case counting, so the lower-case logo.JPG comes last.
        QCOMPARE(entries(folder), (QStringList{"DRUKS.TXT", "DrukR.TXT", "Merolin.mdb", "Obrazy", "logo.JPG"}));
        QFile keptR(QDir(folder).filePath(QStringLiteral("DrukR.TXT")));
        QVERIFY(keptR.open(QIODevice::ReadOnly));
        QCOMPARE(keptR.readAll(), QByteArray("nowy R"));
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Obrazy/2024/s1.gif"))));
        QVERIFY2(out.startsWith(QStringLiteral("Zaimportowano bazę danych poprzedniego programu ")), qPrintable(out + err));
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pomiary +wierszy: 20\n"))), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Pominięto (spoza tablic programu): Notatki, Baza.Kolor\n")), qPrintable(out));
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Czas: \\d+,\\d s\n"))), qPrintable(out));
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Merolin.mdb"))));

        // The same import again finds the database it made and is refused with code 4.
        QCOMPARE(runProgram({"--import", jet, "--database-folder", folder}, &out, &err), 4);
        QVERIFY2(err.contains(QStringLiteral("jest już baza danych Merolin.mdb")), qPrintable(err));
        const struct {
            const char *kind;
            int code;
        } refused[] = {{"not Jet", 2}, {"encrypted", 6}, {"other program", 7}};
        for (const auto &c : refused) {
            QTemporaryDir other;
            QCOMPARE(runProgram({"--import", writeCase(QLatin1String(c.kind), other.path()), "--database-folder",
                                 freshTempDir()},
                                &out, &err),
                     c.code);
            QVERIFY2(err.contains(QStringLiteral("Nie zaimportowano bazy danych")), qPrintable(err));
        }

        // Without the server cluster, the server half is left out and the test still passes.
        if (PgCluster::unavailable())
            return;
        SERVER_DATABASE(address);
        QTextStream o(&out), e(&err);
        out.clear();
        // The import run in the test's own process, with no folder and the server address as
        // target. The Jet 3 file has 3 gauges.
        QCOMPARE(importcli::run(jet, QString(), address, o, e), 0);
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Baza +wierszy: 3\n"))), qPrintable(out));
        // The server now holds data, so a second import is refused with the same code 4 as a
        // folder that holds a database.
        QCOMPARE(importcli::run(jet, QString(), address, o, e), 4);
        // An address that cannot be reached gives code 1.
        QCOMPARE(importcli::run(jet, QString(), QStringLiteral("postgresql://nikt"), o, e), 1);
    }
};

QTEST_MAIN(TestJetImport)
#include "test_jetimport.moc"
