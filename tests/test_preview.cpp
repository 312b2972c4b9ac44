// The print windows driven as a user drives them: the certificate command with its text window and
// preview (page turning, zoom, printing with and without a printer, PDF, picture file, clipboard,
// caption editor), and the default-text window.
#include "app/appstate.h"
#include "app/merolin.h"
#include "fixture.h"
#include "modaldriver.h"
#include "print/captionwindows.h"
#include "print/certwindows.h"
#include "print/preview.h"
#include "print/surface.h"
#include "store/checks.h"
#include "store/history.h"
#include "ui/datepick.h"
#include "ui/twips.h"
#include "testenv.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QProcess>
#include <QtTest>

namespace {

const QString kUwaga = QStringLiteral("UWAGA !!!");

// Saves a PNG snapshot of `w` under `name` in the folder named by MEROLIN_GRAB_DIR; when that
// variable is unset or empty nothing is written, so ordinary runs leave no files behind.
void grabIfAsked(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("MEROLIN_GRAB_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Returns the whole file, or an empty array when it cannot be opened; the tests compare these
// bytes before and after a refused save, so a missing file and an empty file read the same.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A printer whose pages stay readable after the preview has dropped it.
class KeptPrinter : public RecordingSurface {
public:
    // Holds a reference to `out`, which must outlive this printer; the test's local
    // RecordingSurface does, since the preview drops the printer inside the click that printed.
    explicit KeptPrinter(RecordingSurface &out) : m_out(out) {}
    // Copies the recorded operations only on destruction, so `printed` stays empty until the
    // preview releases the unique_ptr returned by openPrinter; the checks after the print click
    // depend on that release having happened.
    ~KeptPrinter() override { m_out.ops = ops; }

private:
    RecordingSurface &m_out;
};

// One gauge with a check of 101 readings each way and a remark in Op9, with the main window built,
// so every test can trigger the certificate command at once.
struct CertificateRun {
    Fixture f;
    qint64 check = 0;

    CertificateRun()
    {
        const qint64 gauge = f.addGauge();
        // Every reading is 1.0 upward and 2.0 downward except upward point 50, which the DCC test
        // then finds in the document as " -4.5 ".
        std::vector<double> up(101, 1.0), down(101, 2.0);
        up[50] = -4.5;
        check = f.addCheck(gauge, up, down, Record().set("Op9", "Uwagi do sprawdzenia"));
        // Builds the main window now, before any handler is registered or action triggered; the
        // returned window is not needed here.
        f.window();
    }

    // Opens the certificate: SwiadectwoC with "&Drukuj", then `inPreview` on DrukS.
    void open(const std::function<void(DrukS *)> &inPreview)
    {
        // Handlers are registered in the order the command opens its windows: the text window
        // first, whose "Command1" accepts, then the preview.
        onModal([](QWidget *w) { clickChild(w, "Command1"); }, "SwiadectwoC");
        onModal([&](QWidget *w) {
            auto *p = qobject_cast<DrukS *>(w);
            QVERIFY(p);
            inPreview(p);
            // Closing the preview ends its modal loop, which lets the trigger() below return.
            p->close();
        }, "DrukS");
        f.window().actSwiadectwo->trigger();
        // The driver's report() is the failure text; done() must also hold, so a run that stopped
        // before reaching the preview fails here.
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
    }
};

} // namespace

class TestPreview : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { pinTestEnvironment(); }
    // Each test starts with an empty driver, so handlers left over by a failed test cannot answer
    // another test's windows.
    void init() { modalDriver().reset(); }

    void textWindowStoresTheTextsAndRefusesABadDate()
    {
        CertificateRun r;
        Record defaults;
        // Defaults with placeholders; the window fills them from the check and the settings, e.g.
        // "{3}" becomes "10", "{1}" becomes "F1" and "{4}" becomes "Firma X", the NazwaP written
        // alongside.
        defaults.set("Op1", "Czujnik {3} mm nr {1}").set("Op5", "urządzenie {4}");
        QVERIFY(r.f.state.settings.writeSettings(defaults.set("NazwaP", "Firma X")));
        onModal([&](QWidget *w) {
            auto *c = qobject_cast<SwiadectwoC *>(w);
            QCOMPARE(c->windowTitle(), QStringLiteral("Treść świadectwa"));
            QCOMPARE(c->Text1->toPlainText(), QStringLiteral("Czujnik 10 mm nr F1"));
            QCOMPARE(c->Text5->toPlainText(), QStringLiteral("urządzenie Firma X"));
            QCOMPARE(c->Text9->toPlainText(), QStringLiteral("Uwagi do sprawdzenia"));
            // The date field starts at today's date in yyyy-MM-dd form.
            QCOMPARE(c->Text7->text(), QDate::currentDate().toString("yyyy-MM-dd"));
            grabIfAsked(c, "swiadectwoc");
            c->Text8->setPlainText("Zakład\nŁódź");
            // Month 13 is refused: the window stays open and shows dateFormatMessage(); only the
            // later valid date lets the second click through.
            c->Text7->setText("2027-13-01");
            // Cleared so lastText() can only come from this click.
            r.f.msg.clear();
            clickChild(c, "Command1");
            QVERIFY(c->isVisible());
            QCOMPARE(r.f.msg.lastText(), dateFormatMessage());
            c->Text7->setText("2027-01-15");
            clickChild(c, "Command1");
        }, "SwiadectwoC");
        onModal([&](QWidget *w) {
            auto *p = qobject_cast<DrukS *>(w);
            QCOMPARE(p->windowTitle(), QStringLiteral("Podgląd wydruku wzoru karty badań"));
            // Label1 reads "page/count"; the default remarks fit on two pages.
            QCOMPARE(p->Label1->text(), QStringLiteral("1/2"));
            p->close();
        }, "DrukS");
        r.f.window().actSwiadectwo->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        // The accepted date is passed on to the preview through handOver.PrintDate.
        QCOMPARE(r.f.state.handOver.PrintDate, QStringLiteral("2027-01-15"));
        auto stored = r.f.db().selectOne("SELECT Op1, Op8, Op3 FROM Sprawdzenia WHERE IDid = ?", {r.check});
        QCOMPARE(stored->text("Op1"), QStringLiteral("Czujnik 10 mm nr F1"));
        // A newline typed as "\n" is stored as "\r\n".
        QCOMPARE(stored->text("Op8"), QStringLiteral("Zakład\r\nŁódź"));
        // Op3 had no default and was not typed, so it stays NULL rather than an empty string.
        QVERIFY(stored->isNull("Op3"));
        // The texts stored with the certificate are in the check's history of changes.
        QStringList recorded;
        // Keeps only Op fields of Sprawdzenia, formatted "field: old → new"; the expected lines
        // show the previous value as "(brak)".
        const QVector<history::Entry> entries = *history::ofCheck(r.f.db(), r.check);
        for (const history::Entry &e : entries)
            if (e.table == "Sprawdzenia" && e.field.startsWith("Op"))
                recorded << e.field + ": " + history::shown(e.oldValue) + " → " + history::shown(e.newValue);
        // Both lines must be present; the joined list becomes the failure text.
        QVERIFY2(recorded.contains(QStringLiteral("Op8: (brak) → Zakład\r\nŁódź"))
                     && recorded.contains(QStringLiteral("Op1: (brak) → Czujnik 10 mm nr F1")),
                 qPrintable(recorded.join(" | ")));
        // The missing caption file was reported and created.
        QVERIFY(QFile::exists(r.f.folder + "/DrukS.TXT"));
    }

    // A check deleted (at another station) while its text window was open: "&Drukuj" says so and no
    // certificate of a check that is gone is previewed.
    void textsOfACheckDeletedMeanwhile()
    {
        CertificateRun r;
        onModal([&](QWidget *w) {
            // The check disappears while the text window is still open, so the accept click meets
            // a check that is gone.
            QCOMPARE(deleteCheck(r.f.db(), r.check), WriteOutcome::Written);
            r.f.msg.clear();
            clickChild(w, "Command1");
        }, "SwiadectwoC");
        r.f.window().actSwiadectwo->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
        // The dialog is not reported as accepted, and the only notice is the refused-correction
        // text for a deleted check.
        QVERIFY(!r.f.state.handOver.DialogAccepted);
        QCOMPARE(r.f.msg.texts(), QStringList{correctionRefusedText(WriteOutcome::Deleted, QStringLiteral("sprawdzenia"))});
        // No preview means no caption file, the file the preview creates when it is missing.
        QVERIFY(!QFile::exists(r.f.folder + "/DrukS.TXT"));   // no preview was opened
    }

    // A check with no readings stops the command before any window opens, so no modal handler is
    // registered.
    void noReadingsStopsTheCommand()
    {
        Fixture f;
        const qint64 gauge = f.addGauge();
        f.addCheck(gauge, {}, {});
        f.window();
        f.msg.clear();
        // Uses the toolbar button instead of the action; both start the same command.
        f.window().btnSwiadectwo->click();
        QCOMPARE(f.msg.texts(), QStringList{"Brak danych do wydrukowania - Przerywam !"});
        QCOMPARE(f.msg.messages.last().title, kUwaga);
    }

    void pagesAndZoom()
    {
        CertificateRun r;
        r.open([&](DrukS *p) {
            // The preview opens maximized at zoom 1.2.
            QVERIFY(p->windowState() & Qt::WindowMaximized);
            QCOMPARE(p->zoom(), 1.2);
            const QSize at12 = p->Picture1->image().size();
            // Width in pixels = page width in twips × zoom / 15, e.g. 11906 × 1.2 / 15 = 952.48,
            // rounded to 952.
            QCOMPARE(at12.width(), qRound(11906 * 1.2 / 15));
            // SSCommand2 turns forward and stops at the last page (a second click leaves "2/2");
            // SSCommand1 turns back.
            p->SSCommand2->click();
            QCOMPARE(p->Label1->text(), QStringLiteral("2/2"));
            QCOMPARE(p->PageNo, 2);
            p->SSCommand2->click();
            QCOMPARE(p->Label1->text(), QStringLiteral("2/2"));
            p->SSCommand1->click();
            QCOMPARE(p->Label1->text(), QStringLiteral("1/2"));

            // From 1,2 eight steps reach just above 2, the ninth gives up.
            for (int i = 0; i < 8; ++i)
                p->SSCommand5->click();
            // Repeated steps of 0.1 in double arithmetic drift, so 1.2 plus eight steps lands a
            // hair above 2, hence the open bounds instead of an exact compare.
            QVERIFY(p->zoom() > 2 && p->zoom() < 2.01);
            QVERIFY(p->SSCommand5->isEnabled());
            p->SSCommand5->click();
            // The ninth step disables the zoom-in button.
            QVERIFY(!p->SSCommand5->isEnabled());
            QVERIFY(p->Picture1->image().width() > at12.width() * 1.6);
            // After 1:1 the value that should be 0,5 lies just above it: one more step to 0,4.
            p->SSCommand7->click();
            // SSCommand7 restores 1:1 and re-enables zoom-in.
            QCOMPARE(p->zoom(), 1.0);
            QVERIFY(p->SSCommand5->isEnabled());
            for (int i = 0; i < 6; ++i)
                p->SSCommand6->click();
            // Five steps down from 1.0 land a hair above 0.5, so a sixth is still allowed and
            // gives about 0.4; the seventh disables zoom-out.
            QVERIFY(std::abs(p->zoom() - 0.4) < 1e-9);
            p->SSCommand6->click();
            QVERIFY(!p->SSCommand6->isEnabled());

            // The page shows black text on white: the header line holds dark pixels.
            p->SSCommand7->click();
            const QImage img = p->Picture1->image();
            QCOMPARE(img.pixel(5, 5), qRgb(255, 255, 255));
            int dark = 0;
            // A twip offset turned into a pixel row at 1:1: (1000 + 300) / 15 = 86.67, rounded to
            // row 87.
            const int y = qRound((1000 + 300) / 15.0);
            for (int x = 0; x < img.width(); ++x)
                dark += qGray(img.pixel(x, y)) < 100;
            QVERIFY2(dark > 500, qPrintable(QString::number(dark)));

            // Scrolling moves the page.
            const QPoint before = p->Picture1->pos();
            // Pio is the scroll bar; at its maximum the page picture moves up by exactly that
            // maximum.
            p->Pio->setValue(p->Pio->maximum());
            QVERIFY(p->Pio->maximum() > 0);
            QCOMPARE(p->Picture1->y(), before.y() - p->Pio->maximum());
            // Picture2 keeps its offset of (4, 4) from Picture1 while scrolling.
            QCOMPARE(p->Picture2->pos(), p->Picture1->pos() + QPoint(4, 4));
            grabIfAsked(p, "druks");
        });
    }

    void printingWithAndWithoutPrinter()
    {
        CertificateRun r;
        const QString pdf = r.f.folder + "/wydruk.pdf";
        r.open([&](DrukS *p) {
            // A printer: both pages go to it in order, one document, the preview stays as it was.
            RecordingSurface printed;
            // hasPrinter and openPrinter are replaceable function members; here they report a
            // printer and hand the preview a KeptPrinter, ignoring the QString* argument.
            p->hasPrinter = [] { return true; };
            p->openPrinter = [&](QString *) -> std::unique_ptr<Surface> { return std::make_unique<KeptPrinter>(printed); };
            // Page 2 is shown before printing, to prove printing covers both pages and then
            // restores the shown page and zoom.
            p->SSCommand2->click();
            p->SSCommand3->click();
            const QStringList texts = printed.texts();
            // The page-number texts locate the pages; page 1's must come before page 2's.
            const qsizetype first = texts.indexOf(QRegularExpression(".*1/2")), second = texts.indexOf(QRegularExpression(".*2/2"));
            QVERIFY(first >= 0 && first < second);
            // Two pages in one document need only one NewPage, and the document ends with
            // EndDocument.
            QCOMPARE(printed.of(RecordingSurface::Op::NewPage).size(), 1);
            QCOMPARE(printed.ops.last().kind, RecordingSurface::Op::EndDocument);
            QCOMPARE(p->Label1->text(), QStringLiteral("2/2"));
            QCOMPARE(p->zoom(), 1.2);

            // No printer: the file dialog proposes a name, every page goes into the PDF, the user is told.
            p->hasPrinter = [] { return false; };
            r.f.msg.clear();
            // The answer has no extension; the PDF is written with ".pdf" added, at the path in
            // `pdf`.
            r.f.msg.saveFileAnswers << r.f.folder + "/wydruk";
            p->SSCommand3->click();
            // The proposed name is built from the check's id: Swiadectwo_S-<id>.pdf.
            QCOMPARE(r.f.msg.lastProposedFile, r.f.folder + "/Swiadectwo_S-" + QString::number(r.check) + ".pdf");
            QVERIFY(readAll(pdf).startsWith("%PDF"));
            QCOMPARE(r.f.msg.messages.last().text, "Zapisano wydruk w pliku PDF:\r\n" + pdf);
            // The success notice uses icon kind 64; the refusal further down uses 16.
            QCOMPARE(r.f.msg.messages.last().iconKind, 64);

            // A file that cannot be written is a notice naming it; cancelling writes nothing.
            r.f.msg.clear();
            r.f.msg.saveFileAnswers << "/nonexistent/x.pdf" << "";
            p->SSCommand12->click();
            // The failure notice names the path that could not be written and has the warning
            // title.
            QVERIFY(r.f.msg.lastText().startsWith("Nie można zapisać pliku /nonexistent/x.pdf"));
            QCOMPARE(r.f.msg.messages.last().title, kUwaga);
            // The open database, and a caption file (in another letter case) through "Drukuj wszystko"
            // without a printer: refused with a notice, every byte kept.
            const QString db = r.f.folder + "/Merolin.mdb", captions = r.f.folder + "/DrukS.TXT";
            const QByteArray dbBefore = readAll(db), captionsBefore = readAll(captions);
            QVERIFY(!captionsBefore.isEmpty());
            r.f.msg.clear();
            // Assigned rather than appended, so any answer left in the queue is dropped; each of
            // the next two clicks takes one name.
            r.f.msg.saveFileAnswers = QStringList{db, r.f.folder + "/druks.txt"};
            p->SSCommand12->click();
            QCOMPARE(r.f.msg.lastText(), "Plik „" + db + "” to baza danych programu; wydruk PDF nie może go zastąpić. "
                                         "Plik pozostawiono bez zmian; podaj inną nazwę pliku.");
            QCOMPARE(r.f.msg.messages.last().iconKind, 16);
            // Without a printer "print" also goes to PDF, and the lower-case caption name is
            // recognised as the caption file and refused.
            p->SSCommand3->click();
            QVERIFY2(r.f.msg.lastText().contains("to plik sterujący wydrukiem świadectwa"), qPrintable(r.f.msg.lastText()));
            QCOMPARE(readAll(db), dbBefore);
            QCOMPARE(readAll(captions), captionsBefore);
            // The refusal creates no lower-case copy either.
            QVERIFY(!QFile::exists(r.f.folder + "/druks.txt"));
            r.f.msg.clear();
            p->SSCommand12->click();
            // With no answers queued, only the fake dialog's marker is recorded: no file is
            // written and no notice shown.
            QCOMPARE(r.f.msg.texts(), QStringList{"<chooseSaveFile>"});
            QCOMPARE(p->SSCommand12->toolTip(), QStringLiteral("Zapisz jako PDF"));
        });
    }

    // "Zapisz DCC": the shown certificate as a schema-valid DCC in the file the user names (with
    // the texts and readings of the check); the laboratory's files are refused, every byte kept.
    void savingTheCertificateAsDcc()
    {
        CertificateRun r;
        const QString xml = r.f.folder + "/swiadectwo.xml";
        r.open([&](DrukS *p) {
            QCOMPARE(p->SSCommandDcc->text(), QStringLiteral("Zapisz DCC"));
            r.f.msg.clear();
            r.f.msg.saveFileAnswers << r.f.folder + "/swiadectwo";
            p->SSCommandDcc->click();
            // The proposed name is DCC_S-<id>.xml, and the extensionless answer is saved with
            // ".xml" added.
            QCOMPARE(r.f.msg.lastProposedFile, r.f.folder + "/DCC_S-" + QString::number(r.check) + ".xml");
            QCOMPARE(r.f.msg.lastText(), "Zapisano świadectwo DCC w pliku:\r\n" + xml);
            const QByteArray doc = readAll(xml);
            // The identifier in the document is "S/" followed by the check's id.
            QVERIFY(doc.contains("<dcc:uniqueIdentifier>S/" + QByteArray::number(r.check) + "</dcc:uniqueIdentifier>"));
            QVERIFY(doc.contains("Uwagi do sprawdzenia"));
            QVERIFY(doc.contains(" -4.5 "));   // point 50 upward, in the gauge's format
            // Schemas come from the test data; XML_CATALOG_FILES maps their imports locally, and
            // --nonet forbids network fetches.
            const QString schemas = QFileInfo(QFINDTESTDATA("data/dcc/dcc.xsd")).absolutePath();
            QProcess lint;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("XML_CATALOG_FILES", schemas + "/catalog.xml");
            lint.setProcessEnvironment(env);
            // Merged output, so xmllint's messages become the failure text.
            lint.setProcessChannelMode(QProcess::MergedChannels);
            lint.start("xmllint", {"--nonet", "--noout", "--schema", schemas + "/dcc.xsd", xml});
            // If xmllint cannot start or takes longer than 60 s, waitForFinished returns false and
            // the test fails.
            QVERIFY2(lint.waitForFinished(60000) && lint.exitCode() == 0, qPrintable(QString::fromUtf8(lint.readAll())));

            const QString captions = r.f.folder + "/DrukS.TXT";
            const QByteArray before = readAll(captions);
            r.f.msg.clear();
            // Naming the caption file as the DCC target is refused with a notice, and its bytes
            // stay the same.
            r.f.msg.saveFileAnswers << captions;
            p->SSCommandDcc->click();
            QVERIFY2(r.f.msg.lastText().contains("plik sterujący wydrukiem świadectwa; świadectwo DCC nie może go zastąpić"),
                     qPrintable(r.f.msg.lastText()));
            QCOMPARE(readAll(captions), before);
        });
    }

    void pictureFileAndClipboard()
    {
        CertificateRun r;
        r.open([&](DrukS *p) {
            r.f.msg.clear();
            // SSCommand8 writes the shown page as a GIF under the folder's Obrazy subfolder, at
            // the page picture's size.
            p->SSCommand8->click();
            const QString gif = r.f.folder + "/Obrazy/DrukS1.GIF";
            QCOMPARE(r.f.msg.lastText(), "Zapisano obraz jako : \r\n" + gif);
            QCOMPARE(QImage(gif).size(), p->Picture1->image().size());
            // SSCommand9 puts the same picture on the clipboard and reports it with the "Info"
            // title.
            p->SSCommand9->click();
            QCOMPARE(r.f.msg.lastText(), QStringLiteral("Skopiowano do schowka"));
            QCOMPARE(r.f.msg.messages.last().title, QStringLiteral("Info"));
            QCOMPARE(QApplication::clipboard()->image().size(), p->Picture1->image().size());
        });
    }

    // Long remarks move the results table onto a further sheet: the indicator, the page turning and
    // the printed pages count every sheet. The switch shows caption numbers in the preview only.
    void longRemarksAndCaptionNumbers()
    {
        CertificateRun r;
        QStringList remarks;
        // Forty remark lines are enough to push the results onto a third sheet, so the indicator
        // starts at "1/3".
        for (int i = 1; i <= 40; ++i)
            remarks << QStringLiteral("uwaga %1").arg(i);
        onModal([&](QWidget *w) {
            auto *c = qobject_cast<SwiadectwoC *>(w);
            c->Text9->setPlainText(remarks.join('\n'));
            clickChild(c, "Command1");
        }, "SwiadectwoC");
        onModal([&](QWidget *w) {
            auto *p = qobject_cast<DrukS *>(w);
            QCOMPARE(p->Label1->text(), QStringLiteral("1/3"));
            QStringList labels;
            // Three forward clicks and one back click give 2/3, 3/3, 3/3 (stuck at the end) and
            // 2/3.
            for (int i = 0; i < 3; ++i) {
                p->SSCommand2->click();
                labels << p->Label1->text();
            }
            p->SSCommand1->click();
            labels << p->Label1->text();
            QCOMPARE(labels, (QStringList{"2/3", "3/3", "3/3", "2/3"}));

            // Kept so that toggling the caption-number switch can be compared pixel for pixel.
            const QImage words = p->Picture1->image();
            QCOMPARE(p->SSCommand13->text(), QStringLiteral("Numery opisów"));
            // SSCommand13 is a checkable switch: it redraws the page without changing the page
            // shown.
            p->SSCommand13->click();
            QVERIFY(p->Picture1->image() != words);
            QCOMPARE(p->Label1->text(), QStringLiteral("2/3"));

            // Printed with the captions' texts whatever the switch shows.
            RecordingSurface printed;
            p->hasPrinter = [] { return true; };
            p->openPrinter = [&](QString *) -> std::unique_ptr<Surface> { return std::make_unique<KeptPrinter>(printed); };
            p->SSCommand3->click();
            // Three pages printed give two NewPage operations, and the third page's number text is
            // printed.
            QCOMPARE(printed.of(RecordingSurface::Op::NewPage).size(), 2);
            QVERIFY(printed.texts().contains(QStringLiteral("Strona 3/3")));
            QVERIFY(printed.texts().contains(QStringLiteral("Uwagi:")));
            QVERIFY(printed.texts().contains(QStringLiteral("uwaga 40")));
            // "45" is the remarks header's caption number; its absence shows numbers are not
            // printed while the switch is on.
            QVERIFY(!printed.texts().contains(QStringLiteral("45")));
            QVERIFY(p->SSCommand13->isChecked());
            p->SSCommand13->click();
            // Switching back restores exactly the earlier picture.
            QCOMPARE(p->Picture1->image(), words);
            p->close();
        }, "DrukS");
        r.f.window().actSwiadectwo->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
    }

    // The editor tells where each caption prints; a click on a caption in the page opens it at that
    // row (a double-click at once); Enter edits the current row and Enter in the dialog saves it.
    void captionEditorFromThePage()
    {
        CertificateRun r;
        r.open([&](DrukS *p) {
            p->SSCommand2->click();   // page 2: the remarks with their own caption
            // The middle of each caption's box, in pixels of the page picture.
            QList<CaptionHit> hits;
            // Order 45, then 29 is kept in `hits`; for each, the first box found on this page
            // becomes a 1×1 rectangle at its centre, passed through tw.
            for (int n : {45, 29})
                for (const CaptionHit &h : p->captionHits(p->zoom()))
                    if (h.caption == n) {
                        hits << CaptionHit{QRectF(QPointF(tw(h.box.center().x()), tw(h.box.center().y())), QSizeF(1, 1)), n};
                        break;
                    }
            // Both captions must appear on page 2.
            QCOMPARE(hits.size(), 2);
            // The one editor opened during the clicks below must be at row 44, the zero-based row
            // of caption 45.
            onModal([&](QWidget *w) {
                auto *ed = qobject_cast<OpisDruk *>(w);
                QCOMPARE(ed->Grid1->currentRow(), 44);
                // Column 3 tells where each caption prints, for page 2 and for page 1 alike.
                QCOMPARE(ed->Grid1->item(44, 3)->text(), QStringLiteral("świadectwo, str. 2: nagłówek uwag, wiersz 1"));
                QCOMPARE(ed->Grid1->item(3, 3)->text(),
                         QStringLiteral("świadectwo, str. 1: nagłówek akapitu 1 (przedmiot), wiersz 1"));
                // Enter in OknoF's field saves and closes it.
                onModal([&](QWidget *o) {
                    auto *f = qobject_cast<OknoF *>(o);
                    f->Text1->setText("Stan ogólny:");
                    QTest::keyClick(f->Text1, Qt::Key_Return);
                    QVERIFY(!f->isVisible());
                }, "OknoF");
                // Enter on the grid opens OknoF for the current row; the saved text then shows in
                // column 1.
                QTest::keyClick(ed->Grid1, Qt::Key_Return);
                QCOMPARE(ed->Grid1->item(44, 1)->text(), QStringLiteral("Stan ogólny:"));
                clickChild(ed, "Command1");
            }, "OpisDruk");
            // A single click on caption 29's box records it in clickedCaption.
            QTest::mouseClick(p->Picture1, Qt::LeftButton, Qt::NoModifier, hits[1].box.topLeft().toPoint());
            QCOMPARE(p->clickedCaption, 29);
            const QPoint at = hits[0].box.topLeft().toPoint();
            QTest::mouseClick(p->Picture1, Qt::LeftButton, Qt::NoModifier, at);
            QCOMPARE(p->clickedCaption, 45);
            // The double click on caption 45 opens the editor handled above; after it closes, the
            // preview's table holds the new text.
            QTest::mouseDClick(p->Picture1, Qt::LeftButton, Qt::NoModifier, at);
            QCOMPARE(p->captionTable().caption(45), QStringLiteral("Stan ogólny:"));
        });
    }

    void captionEditor()
    {
        CertificateRun r;
        const QString file = r.f.folder + "/DrukS.TXT";
        r.open([&](DrukS *p) {
            p->SSCommand2->click();
            onModal([&](QWidget *w) {
                auto *ed = qobject_cast<OpisDruk *>(w);
                // A new database's DrukS.TXT: one row for each caption the certificate prints.
                QCOMPARE(ed->Grid1->rowCount(), 47);
                QCOMPARE(ed->windowTitle(), QStringLiteral("Edycja opisów wudruku (kliknij dwa razy by edytować)"));
                onModal([&](QWidget *o) {
                    auto *f = qobject_cast<OknoF *>(o);
                    QVERIFY(f->Text1->text().isEmpty());
                    // A text containing ";" is refused and OknoF stays open, since ";" separates
                    // the fields of each line in DrukS.TXT.
                    f->Text1->setText("Sprawdził; podpis");
                    // The button really is named "Comand1"; clickChild finds it by that name.
                    clickChild(f, "Comand1");
                    QVERIFY(f->isVisible());
                    QVERIFY(r.f.msg.lastText().contains("„;”"));
                    f->Text1->setText("Sprawdził: ");
                    clickChild(f, "Comand1");
                }, "OknoF");
                // editCell(42, 1) opens OknoF for row 42, which holds caption 43.
                ed->editCell(42, 1);
                QCOMPARE(ed->Grid1->item(42, 1)->text(), QStringLiteral("Sprawdził: "));
                clickChild(ed, "Command1");
            }, "OpisDruk");
            // SSCommand10 opens the editor; after it closes, the page is redrawn at 1:1 and stays
            // on page 2.
            p->SSCommand10->click();
            QCOMPARE(p->zoom(), 1.0);
            QCOMPARE(p->captionTable().caption(43), QStringLiteral("Sprawdził: "));
            QCOMPARE(p->Label1->text(), QStringLiteral("2/2"));
        });
        const QByteArray bytes = readAll(file);
        // Compared as raw bytes: number, new text and second text, each followed by ";", then
        // "\r\n"; the second text is kept.
        QVERIFY(bytes.contains("43;Sprawdzi\xb3: ;Wzorcowanie wykona\xb3: ;\r\n"));
        // The first row is unchanged by the edit.
        QVERIFY(bytes.startsWith("1;Data wydruku: ;Data wydruku: ;\r\n"));

        // "&Anuluj" leaves the file and the table as they were; the page is still redrawn at 1:1.
        r.open([&](DrukS *p) {
            // The zoom is changed first, so reaching 1.0 afterwards shows the redraw happens even
            // on cancel.
            p->SSCommand5->click();
            onModal([&](QWidget *w) {
                auto *ed = qobject_cast<OpisDruk *>(w);
                ed->Grid1->item(0, 1)->setText("zmiana");
                // Command2 cancels: the grid edit is discarded and caption 1 keeps its text.
                clickChild(ed, "Command2");
            }, "OpisDruk");
            p->SSCommand10->click();
            QCOMPARE(p->zoom(), 1.0);
            QCOMPARE(p->captionTable().caption(1), QStringLiteral("Data wydruku: "));
        });
        // Cancelling rewrote nothing: the file matches byte for byte.
        QCOMPARE(readAll(file), bytes);
    }

    void defaultTextWindow()
    {
        Fixture f;
        f.window();
        onModal([&](QWidget *w) {
            auto *u = qobject_cast<USwiadectwo *>(w);
            QCOMPARE(u->windowTitle(), QStringLiteral("Domyślna treść świadectwa"));
            QVERIFY(u->Text3->toPlainText().startsWith("Według instrukcji sprawdzania"));
            QCOMPARE(u->Text7->text(), QStringLiteral("3"));
            grabIfAsked(u, "uswiadectwo");
            f.msg.clear();
            // Pasting with no property selected in List1 is refused with a notice.
            clickChild(u, "Command3");
            QCOMPARE(f.msg.lastText(), QStringLiteral("Zaznacz właściwość do wklejenia!"));
            u->Text1->setPlainText("Czujnik ");
            u->Text1->moveCursor(QTextCursor::End);
            // Row 2 pastes "{3}" at the cursor, which was moved to the end of the text.
            u->List1->setCurrentRow(2);
            clickChild(u, "Command3");
            QCOMPARE(u->Text1->toPlainText(), QStringLiteral("Czujnik {3}"));
            // The emptied Text2 is stored as NULL (checked below as Op2).
            u->Text2->clear();
            // A header height that is not a number is refused and the window stays open; "4" is
            // then accepted.
            u->Text7->setText("x");
            clickChild(u, "Command1");
            QVERIFY(u->isVisible());
            QCOMPARE(f.msg.lastText(), QStringLiteral("Wysokość nagłówka strony nie jest liczbą - Popraw !"));
            u->Text7->setText("4");
            clickChild(u, "Command1");
        }, "USwiadectwo");
        f.window().actTekstSwiadectwa->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        // After acceptance the settings record holds the pasted Op1, a NULL Op2, the unchanged
        // default Op6 and the height 4.
        const Record &s = f.state.settings.record;
        QCOMPARE(s.text("Op1"), QStringLiteral("Czujnik {3}"));
        QVERIFY(s.isNull("Op2"));
        QVERIFY(s.text("Op6").startsWith("Niepewność pomiaru"));
        QCOMPARE(s.integer("Wysokosc"), 4);
    }
};

// Creates the application and runs every private slot; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestPreview)
#include "test_preview.moc"
