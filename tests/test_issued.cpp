// Issued documents on both engines: a certificate or report printed or saved (preview, command
// line) is recorded with its PDF; an unchanged reprint is that issue again, byte for byte; a changed
// one is the next issue and says which it replaces; "Wydane dokumenty" lists them and saves a copy
// exactly as stored, never over the laboratory's files.
#include "app/appstate.h"
#include "app/merolin.h"
#include "backends.h"
#include "fixture.h"
#include "modaldriver.h"
#include "print/certwindows.h"
#include "print/preview.h"
#include "print/surface.h"
#include "print/wydania.h"
#include "store/history.h"
#include "store/issued.h"
#include "testenv.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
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
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString pdfText(const QString &path)
{
    QProcess t;
    t.start("pdftotext", {"-layout", path, "-"});
    t.waitForFinished();
    return QString::fromUtf8(t.readAllStandardOutput());
}

// A printer whose pages stay readable after the preview has dropped it.
class KeptPrinter : public RecordingSurface {
public:
    explicit KeptPrinter(RecordingSurface &out) : m_out(out) {}
    ~KeptPrinter() override { m_out.ops = ops; }

private:
    RecordingSurface &m_out;
};

// The server row gets a fresh database on the cluster; the file row a fresh folder.
#define BACKEND_SERVER(var)                                                                        \
    QString var;                                                                                   \
    do {                                                                                           \
        QFETCH(QString, backend);                                                                  \
        if (backend == QLatin1String("server")) {                                                  \
            SERVER_DATABASE(address_);                                                             \
            var = address_;                                                                        \
        }                                                                                          \
    } while (false)

struct Run {
    int code;
    QString err;
};

Run runProgram(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.insert("XDG_CONFIG_HOME", freshTempDir());
    env.insert("PGPASSWORD", PgCluster::password());
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("MEROLIN_PROGRAM"), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

QVector<issued::Issue> issuesOf(Database &db, qint64 check)
{
    return issued::issuesOf(db, check).value_or(QVector<issued::Issue>());
}

} // namespace

class TestIssued : public QObject {
    Q_OBJECT

    // The certificate command as a user runs it: the print date (and remarks, when given) typed in
    // SwiadectwoC, then `inPreview` on DrukS.
    void certificate(Fixture &f, const QString &date, const QString &remarks,
                     const std::function<void(DrukS *)> &inPreview)
    {
        modalDriver().reset();
        onModal([&](QWidget *w) {
            auto *c = qobject_cast<SwiadectwoC *>(w);
            c->Text7->setText(date);
            if (!remarks.isEmpty())
                c->Text9->setPlainText(remarks);
            clickChild(c, "Command1");
        }, "SwiadectwoC");
        onModal([&](QWidget *w) {
            auto *p = qobject_cast<DrukS *>(w);
            inPreview(p);
            p->close();
        }, "DrukS");
        f.window().actSwiadectwo->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
    }

    static QStringList printed(DrukS *p)
    {
        RecordingSurface out;
        p->hasPrinter = [] { return true; };
        p->openPrinter = [&](QString *) -> std::unique_ptr<Surface> { return std::make_unique<KeptPrinter>(out); };
        p->SSCommand3->click();
        return out.texts();
    }

private slots:
    void initTestCase() { pinTestEnvironment(); }

    void issuedFromThePreview_data() { addBackendRows(); }
    void issuedFromThePreview()
    {
        BACKEND_SERVER(server);
        Fixture f(server);
        const qint64 check = f.addCheck(f.addGauge(), std::vector<double>(101, 1.0), std::vector<double>(101, 2.0),
                                        Record().set("Op9", "Uwagi"));
        const qint64 other = f.addCheck(f.addGauge(), std::vector<double>(101, 1.0), std::vector<double>(101, 2.0));
        const QString a = f.folder + "/a.pdf", b = f.folder + "/b.pdf";

        // The first saving is issue 1, without an issue line; saving and printing it again is that
        // issue: the same bytes, the same pages with its own print date.
        certificate(f, "2027-01-15", QString(), [&](DrukS *p) {
            f.msg.saveFileAnswers << a;
            p->SSCommand12->click();
            f.msg.saveFileAnswers << b;
            p->SSCommand12->click();
            const QStringList texts = printed(p);
            QVERIFY(texts.contains("Data wydruku: 2027-01-15"));
            QVERIFY(texts.filter("Wydanie").isEmpty());
        });
        QVERIFY(readAll(a).startsWith("%PDF-"));
        QCOMPARE(readAll(b), readAll(a));
        QVector<issued::Issue> list = issuesOf(f.db(), check);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].number, 1);
        QCOMPARE(list[0].kind, issued::Kind::Certificate);
        QCOMPARE(list[0].printDate, QString("2027-01-15"));
        QCOMPARE(list[0].user, issued::osUser());
        QCOMPARE(list[0].station, issued::station());
        QVERIFY(qAbs(list[0].time.secsTo(QDateTime::currentDateTimeUtc())) < 300);
        QCOMPARE(list[0].digest, issued::sha256Hex(readAll(a)));
        QCOMPARE(issued::document(f.db(), list[0].id).value_or(QByteArray()), readAll(a));
        QVERIFY(hasIssuedCertificate(f.db(), check));
        QVERIFY(!hasIssuedCertificate(f.db(), other));

        // Another print date alone changes nothing: the reprint carries the issue's date.
        certificate(f, "2027-01-20", QString(), [&](DrukS *p) {
            QVERIFY(printed(p).contains("Data wydruku: 2027-01-15"));
        });
        QCOMPARE(issuesOf(f.db(), check).size(), 1);

        // Changed remarks: printing is issue 2, which names the issue it replaces, on every sheet.
        certificate(f, "2027-02-01", "Uwagi poprawione", [&](DrukS *p) {
            const QStringList texts = printed(p);
            QCOMPARE(texts.filter("Wydanie 2 – zastępuje wydanie z dnia 2027-01-15").size(), 2);
            QVERIFY(texts.contains("Data wydruku: 2027-02-01"));
        });
        list = issuesOf(f.db(), check);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[1].number, 2);
        QCOMPARE(list[1].printDate, QString("2027-02-01"));
        // Printed again unchanged: still issue 2, as it was issued.
        certificate(f, "2027-03-01", QString(), [&](DrukS *p) {
            const QStringList texts = printed(p);
            QVERIFY(texts.contains("Data wydruku: 2027-02-01"));
            QCOMPARE(texts.filter("Wydanie 2 – zastępuje wydanie z dnia 2027-01-15").size(), 2);
        });
        QCOMPARE(issuesOf(f.db(), check).size(), 2);

        // "Wydane dokumenty" from the main window's menu for the selected check.
        bool inMenu = false;
        for (QAction *m : f.window().menuBar()->actions())
            if (m->text() == "&Sprawdzenia")
                for (QAction *x : m->menu()->actions())
                    inMenu = inMenu || x->text() == QStringLiteral("Wydane dokumenty…");
        QVERIFY(inMenu);
        modalDriver().reset();
        onModal([&](QWidget *w) {
            auto *win = qobject_cast<Wydania *>(w);
            QCOMPARE(win->windowTitle(), QStringLiteral("Wydane dokumenty"));
            QCOMPARE(win->Grid1->rowCount(), 2);
            QCOMPARE(win->Grid1->item(0, 0)->text(), QString("1"));
            QCOMPARE(win->Grid1->item(1, 0)->text(), QString("2"));
            QCOMPARE(win->Grid1->item(1, 1)->text(), QStringLiteral("świadectwo"));
            QCOMPARE(win->Grid1->item(1, 2)->text(), QString("2027-02-01"));
            QCOMPARE(win->Grid1->item(1, 3)->text(),
                     list[1].time.toLocalTime().toString("yyyy-MM-dd HH:mm:ss"));
            QCOMPARE(win->Grid1->item(1, 4)->text(), issued::osUser() + "@" + issued::station());
            QCOMPARE(win->Grid1->item(1, 5)->text(), list[1].digest);
            if (const QString dir = qEnvironmentVariable("MEROLIN_GRAB_DIR"); !dir.isEmpty())
                w->grab().save(dir + "/wydania.png");
            clickChild(w, "Command2");
        }, "Wydania");
        f.window().actWydania->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));

        // A copy is the stored document byte for byte; its page names the issue it replaces.
        Wydania w(f.db(), f.state.handOver, check, f.state.settings.ownFiles());
        f.msg.clear();
        f.msg.saveFileAnswers << f.folder + "/kopia";
        w.saveCopy(1);
        QCOMPARE(f.msg.lastText(), "Zapisano kopię wydania 2 (świadectwo) w pliku:\r\n" + f.folder + "/kopia.pdf");
        const QByteArray copy = readAll(f.folder + "/kopia.pdf");
        QCOMPARE(copy, issued::document(f.db(), list[1].id).value_or(QByteArray()));
        QCOMPARE(issued::sha256Hex(copy), list[1].digest);
        const QString text = pdfText(f.folder + "/kopia.pdf");
        QVERIFY2(text.contains("Wydanie 2 – zastępuje wydanie z dnia 2027-01-15"), qPrintable(text));
        // The laboratory's files and a file of another kind are refused and keep every byte.
        writeAll(f.folder + "/notatki.txt", "notatki");
        for (const QString &target : {f.folder + "/DrukS.TXT", f.folder + "/notatki.txt"}) {
            const QByteArray before = readAll(target);
            f.msg.clear();
            f.msg.saveFileAnswers << target;
            w.saveCopy(0);
            QVERIFY2(f.msg.lastText().contains("pozostawiono bez zmian"), qPrintable(f.msg.lastText()));
            QCOMPARE(f.msg.messages.last().iconKind, 16);
            QCOMPARE(readAll(target), before);
        }
        // Another check has nothing issued.
        Wydania none(f.db(), f.state.handOver, other, f.state.settings.ownFiles());
        QCOMPARE(none.Grid1->rowCount(), 0);
        QVERIFY(!none.Command1->isEnabled());
    }

    // Numbers follow one another per check and kind: an issue recorded with a number that another
    // station has taken in the meantime (or that skips one) is refused, and nothing is stored.
    void issueNumbersFollowTheLastIssue_data() { addBackendRows(); }
    void issueNumbersFollowTheLastIssue()
    {
        BACKEND_SERVER(server);
        Fixture f(server);
        const qint64 check = f.addCheck(f.addGauge(), {1, 2}, {2, 1});
        auto record = [&](issued::Kind kind, int number, QString *why) {
            return issued::recordIssue(f.db(), {check, kind, number, QByteArray("%PDF-1.4 ") + QByteArray::number(number),
                                                QStringLiteral("odcisk"), "2027-01-15"},
                                       why)
                .has_value();
        };
        QString why;
        QVERIFY2(record(issued::Kind::Certificate, 1, &why), qPrintable(why));
        QVERIFY(!record(issued::Kind::Certificate, 1, &why));
        QVERIFY2(why.contains("na innym stanowisku"), qPrintable(why));
        QVERIFY(!record(issued::Kind::Certificate, 3, &why));
        QVERIFY2(record(issued::Kind::Report, 1, &why), qPrintable(why));
        QVERIFY2(record(issued::Kind::Certificate, 2, &why), qPrintable(why));
        const QVector<issued::Issue> list = issuesOf(f.db(), check);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[1].number, 2);
        QCOMPARE(issued::document(f.db(), list[1].id).value_or(QByteArray()), QByteArray("%PDF-1.4 2"));
        QCOMPARE(issued::lastIssue(f.db(), check, issued::Kind::Report)->number, 1);
    }

    // --pdf and --pdf-dir record their issues as the windows do; the file is written only with
    // its issue recorded.
    void issuedFromTheCommandLine_data() { addBackendRows(); }
    void issuedFromTheCommandLine()
    {
        if (!QFileInfo(qEnvironmentVariable("MEROLIN_PROGRAM")).isExecutable())
            QSKIP("the program is not built");
        BACKEND_SERVER(server);
        Fixture f(server);
        const qint64 gauge = f.addGauge();
        const qint64 check = f.addCheck(gauge, std::vector<double>(101, 1.0), std::vector<double>(101, 2.0),
                                        Record().set("NumerS", "7/2027"));
        QStringList base = server.isEmpty() ? QStringList{"--database-folder", f.folder}
                                            : QStringList{"--database-folder", f.folder, "--database", server};
        const QStringList cert{"--certificate", "--check", QString::number(check)};
        const QString a = f.folder + "/a.pdf", b = f.folder + "/b.pdf", c = f.folder + "/c.pdf";

        if (server.isEmpty()) {
            // A database of an earlier version, without the tables: the command line adds them.
            QVERIFY(f.db().exec("DROP TABLE [Wydania]"));
            QVERIFY(f.db().exec("DROP TABLE [Historia]"));
            // While the program holds the file nothing can be recorded: nothing is written.
            const Run held = runProgram(base + cert + QStringList{"--pdf", a});
            QCOMPARE(held.code, 2);
            QVERIFY2(held.err.contains("Wydany dokument zapisuje się w bazie danych"), qPrintable(held.err));
            QVERIFY(!QFile::exists(a));
            f.db().close();
        }
        Run r = runProgram(base + cert + QStringList{"--pdf", a, "--print-date", "2027-01-15"});
        QCOMPARE(r.code, 0);
        {
            // The issue is in the history of changes with the digest of the file written.
            Database db;
            QVERIFY(openWithSchema(db, server.isEmpty() ? f.folder : server));
            const auto entries = history::ofCheck(db, check);
            QVERIFY(entries && !entries->isEmpty());
            QCOMPARE(entries->last().table, QStringLiteral("Wydania"));
            QCOMPARE(entries->last().newValue.toString(), issued::sha256Hex(readAll(a)));
        }
        r = runProgram(base + cert + QStringList{"--pdf", b, "--print-date", "2027-01-16"});
        QCOMPARE(r.code, 0);
        QCOMPARE(readAll(b), readAll(a));

        // The gauge's limits changed: the next output is issue 2 and says so.
        Database db;
        QVERIFY(openWithSchema(db, server.isEmpty() ? f.folder : server));
        QVERIFY(db.exec("UPDATE [Baza] SET [BladP] = ? WHERE [ID] = ?", {20, gauge}));
        db.close();
        r = runProgram(base + cert + QStringList{"--pdf", c, "--print-date", "2027-03-03"});
        QCOMPARE(r.code, 0);
        if (const QString keep = qEnvironmentVariable("MEROLIN_KEEP_PDF"); !keep.isEmpty())
            QFile::copy(c, keep);
        const QString text = pdfText(c);
        QVERIFY2(text.contains("Wydanie 2 – zastępuje wydanie z dnia 2027-01-15"), qPrintable(text));
        QVERIFY(text.contains("2027-03-03"));
        QVERIFY(!pdfText(a).contains("Wydanie"));

        // The test report is issued on its own, and an amended one says so under its print date.
        const QString dir = freshTempDir(), dir2 = freshTempDir();
        const QStringList report{"--report", "--check", QString::number(check), "--print-date", "2027-04-01"};
        r = runProgram(base + QStringList{"--pdf-dir", dir} + report);
        QCOMPARE(r.code, 0);
        QVERIFY(!pdfText(dir + "/7-2027.pdf").contains("Wydanie"));
        QVERIFY(openWithSchema(db, server.isEmpty() ? f.folder : server));
        QVERIFY(db.exec("UPDATE [Baza] SET [Blad2] = ? WHERE [ID] = ?", {9, gauge}));
        db.close();
        r = runProgram(base + QStringList{"--pdf-dir", dir2} + report);
        QCOMPARE(r.code, 0);
        if (const QString keep = qEnvironmentVariable("MEROLIN_KEEP_PDF"); !keep.isEmpty())
            QFile::copy(dir2 + "/7-2027.pdf", keep + ".raport.pdf");
        const QString amended = pdfText(dir2 + "/7-2027.pdf");
        QCOMPARE(amended.count("Wydanie 2 – zastępuje wydanie z dnia 2027-04-01"), amended.count("Strona "));

        QVERIFY(openWithSchema(db, server.isEmpty() ? f.folder : server));
        const QVector<issued::Issue> list = issuesOf(db, check);
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[0].number, 1);
        QCOMPARE(issued::document(db, list[0].id).value_or(QByteArray()), readAll(a));
        QCOMPARE(list[1].number, 2);
        QCOMPARE(issued::document(db, list[1].id).value_or(QByteArray()), readAll(c));
        QCOMPARE(list[2].kind, issued::Kind::Report);
        QCOMPARE(list[2].number, 1);
        QCOMPARE(issued::document(db, list[2].id).value_or(QByteArray()), readAll(dir + "/7-2027.pdf"));
        QCOMPARE(list[3].number, 2);
        QCOMPARE(issued::document(db, list[3].id).value_or(QByteArray()), readAll(dir2 + "/7-2027.pdf"));
        QVERIFY(!hasIssuedCertificate(db, check + 1000));
    }
};

QTEST_MAIN(TestIssued)
#include "test_issued.moc"
