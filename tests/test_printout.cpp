// The printouts' plain parts (code page, caption files, placeholders, wrapping, picture numbering),
// the certificate's pages on a recording surface, one PDF read back, and printing from the
// command line.
#include "app/printcli.h"
#include "core/cp1250.h"
#include "fixture.h"
#include "print/captions.h"
#include "print/defaultcaptions.h"
#include "print/certificate.h"
#include "print/certtexts.h"
#include "print/gif.h"
#include "print/page.h"
#include "print/preview.h"
#include "print/printcommands.h"
#include "print/surface.h"
#include "store/files.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <QtTest>

namespace {

using Op = RecordingSurface::Op;

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one in the before-and-after comparisons below.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns from this helper only, so a file that cannot be opened is recorded as a failure
// but the calling test goes on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The texts drawn, with their page point (zoom 1, no shift) and alignment.
struct Placed {
    // Raw surface coordinates minus the 1000 margin: a text recorded at x1 3000 is stored here as
    // x 2000.
    double x, y;
    TextAlign align;
};
// Texts are the keys, so when the same text is drawn twice only the later position is kept. The
// shift is taken off y alone; with Wysokosc 5 it is 5000, so a raw y1 of 6900 becomes 900.
QHash<QString, Placed> placedTexts(const RecordingSurface &r, double shift = 0)
{
    QHash<QString, Placed> out;
    for (const Op &o : r.of(Op::Text))
        out.insert(o.text, Placed{o.x1 - 1000, o.y1 - 1000 - shift, o.align});
    return out;
}

// A caption file whose caption n reads "Cn" except the ones given.
QByteArray captionFile(const QHash<int, QString> &special = {})
{
    // A full table of 100 rows makes any drawn caption identifiable by its number: caption 4
    // prints as "C4", and caption 2 followed by the number "S/7" is drawn as the single text
    // "C2S/7".
    CaptionTable t;
    t.count = 100;
    for (int i = 1; i <= 100; ++i) {
        t.setCell(i, CaptionTable::Polish, special.value(i, QStringLiteral("C%1").arg(i)));
        t.setCell(i, CaptionTable::Other, QStringLiteral("O%1").arg(i));
    }
    return captions::serialize(t);
}

// The certificate every layout test starts from. Two check values are Null (HisterezaN, Blad01),
// which is how certificatePageTwo sees rows left out, and Op1 holds a CR LF, so it prints as two
// lines.
CertificateData sampleCertificate()
{
    CertificateData d;
    d.check.set("NumerS", "S/7").set("Data", "2026-12-01").set("Nazwisko", "Kowalski")
        .set("Op1", "Czujnik zegarowy\r\nnumer 12").set("Op8", "Zakład Łódź").set("Op3", "Metoda")
        .set("Op4", "Warunki").set("Op5", "Spójność").set("Op2", "Wyniki").set("Op6", "Niepewność")
        .set("Op9", "Uwagi").set("Nacisk", 1.18).set("ZakresRN", 0.02).set("HisterezaN", QVariant())
        .set("RozrzutW", 1.0).set("ZmianaW", 2.0).set("Histereza", 3.5).set("BladP", 9.5).set("Blad2", 7.0)
        .set("Blad1", 5.0).set("Blad05", 4.0).set("Blad01", QVariant()).set("NiepPom", 1.5);
    // Permitted values for the same rows. CzySprawdzAuto -1 here, against 0 later in
    // certificatePageTwo, selects the two table layouts that test compares.
    d.gauge.set("CzySprawdzAuto", -1).set("NaciskMin", 0.4).set("NaciskMax", 1.5).set("ZakresRN", 0.5)
        .set("RozrzutW", 3).set("ZmianaW", 4).set("Histereza", 5).set("BladP", 12).set("Blad2", 8)
        .set("Blad1", 6).set("Blad05", 5).set("Blad01", 3);
    d.PrintDate = "2027-01-15";
    // One decimal for measured values, so 1.0 prints as "1,0 [µm]" on page two.
    d.ValueFormat = "0.0";
    captions::parse(captionFile(), d.captions);
    return d;
}

} // namespace

class TestPrintout : public QObject {
    Q_OBJECT

private slots:
    // checkTextsAndDates calls this again after it changes the default locale.
    void initTestCase() { pinTestEnvironment(); }

    // Every one of the 256 bytes must decode to exactly one character and encode back unchanged,
    // so no byte is lost or merged with another.
    void codePageRoundTripsEveryByte()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all += char(b);
        const QString text = cp1250::decode(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(cp1250::encode(text), all);
        // The Polish letters of the code page. Ł is 0xA3, which
        // requestTextGoesOutInTheDevicesCodePage relies on.
        QCOMPARE(cp1250::decode("\xa5\xb9\xc6\xe6\xca\xea\xa3\xb3\xd1\xf1\xd3\xf3\x8c\x9c\x8f\x9f\xaf\xbf"),
                 QStringLiteral("ĄąĆćĘęŁłŃńÓóŚśŹźŻż"));
        // ≤ has no byte in the code page, so it is the character reported. The µ, °, en dash and
        // Polish quotes on the next line all have bytes, which gives a null QChar.
        QCOMPARE(cp1250::firstUnencodable(QStringLiteral("Zakres ≤ 5")), QChar(0x2264));
        QVERIFY(cp1250::firstUnencodable(QStringLiteral("µm °C – „x”")).isNull());
    }

    // The request string stored in settings reaches the device as bytes: "#Ł" with CzyCR on and
    // CzyLF off becomes '#', 0xA3 and a CR, with no LF.
    void requestTextGoesOutInTheDevicesCodePage()
    {
        Fixture f;
        Record r;
        r.set("Sygnal", QStringLiteral("#Ł")).set("CzyCR", -1).set("CzyLF", 0);
        QVERIFY(f.state.settings.writeSettings(r));
        f.state.settings.applySettingsGlobals();
        QCOMPARE(f.state.settings.ReadSignal, QByteArray("#\xa3\r"));
    }

    // Each line is "number;Polish;other;" ended by CR LF. Byte 0x8C decodes to Ś.
    void captionFileRoundTripsByteForByte()
    {
        // Lines as another program wrote them: Polish letters, an empty other-language field.
        const QByteArray file = "1;Data wydruku: ;Print date: ;\r\n2;\x8cwiadectwo nr ;;\r\n3;Strona ;Page ;\r\n";
        CaptionTable t;
        captions::parse(file, t);
        QCOMPARE(t.count, 3);
        QCOMPARE(t.caption(2), QStringLiteral("Świadectwo nr "));
        QCOMPARE(t.caption(1, 1), QStringLiteral("Print date: "));
        QCOMPARE(captions::serialize(t), file);

        // A short line takes the fields that end with ";"; a plain LF is read too; extra lines are not counted.
        CaptionTable u;
        // This cell is set before parsing to show that a line without an other-language field
        // leaves it alone.
        u.setCell(5, CaptionTable::Other, QStringLiteral("kept"));
        QByteArray lines = "1;a;b;\n2;b;c;\n3;c;d;\n4;d;e;\n5;Zakres;";
        captions::parse(lines, u);
        QCOMPARE(u.count, 5);
        QCOMPARE(u.cell(5, CaptionTable::Key), QStringLiteral("5"));
        QCOMPARE(u.caption(5), QStringLiteral("Zakres"));
        QCOMPARE(u.caption(5, 1), QStringLiteral("kept"));
        // 120 lines are given, but the count stops at 100, so rows past 100 are dropped.
        QByteArray many;
        for (int i = 1; i <= 120; ++i)
            many += QByteArray::number(i) + ";x;y;\r\n";
        captions::parse(many, u);
        QCOMPARE(u.count, 100);

        // ";" is refused because it separates the fields, and "≤" because it cannot be written in
        // the code page. A µ inside brackets is accepted.
        QVERIFY(captions::refusal(QStringLiteral("Zakres; mm")).contains(QStringLiteral("„;”")));
        QVERIFY(captions::refusal(QStringLiteral("Wynik ≤")).contains(QStringLiteral("„≤”")));
        QVERIFY(captions::refusal(QStringLiteral("Błąd [µm]")).isEmpty());
    }

    // The table is loaded with a foreign caption in row 60 to prove that loading replaces it
    // rather than keeping it.
    void missingCaptionFileIsCreatedAndTheOtherTableNeverLeaks()
    {
        ScriptedMessenger msg;
        const QString folder = freshTempDir();
        CaptionTable t;
        t.setCell(60, CaptionTable::Polish, QStringLiteral("z innego pliku"));
        // With no DrukR.TXT in the folder, the loader reports once through the messenger, writes
        // the default file and fills the table from it.
        captions::LoadPrintCaptions(folder, QStringLiteral("DrukR"), t, msg);
        const QString path = QDir(folder).filePath(QStringLiteral("DrukR.TXT"));
        QCOMPARE(msg.texts(), QStringList{QStringLiteral("Nie znaleziono pliku ") + path
                                          + QStringLiteral(" sterującego wydrukiem. Tworzę plik z domyślnymi opisami.")});
        // The program's wording for every caption the report prints, in both columns, in the file's
        // own format (Windows-1250, CR LF).
        const QByteArray written = readAll(path);
        // One CR LF per caption: 78 lines in all.
        QCOMPARE(written.count("\r\n"), 78);
        // 0xD1 is Ń. The default file repeats the Polish wording in the other-language column.
        QVERIFY(written.startsWith("1;Data wydruku: ;Data wydruku: ;\r\n2;RAPORT Z BADA\xd1 nr ;RAPORT Z BADA\xd1 nr ;\r\n"));
        // The literal is split after \xea because a hex escape would otherwise swallow the
        // following "d", which is a hex digit.
        QVERIFY(written.contains("\r\n14;B\xb3\xea" "dy wskaza\xf1 czujnika [\xb5m];"));
        // Row 60 now holds the program's default, not the caption set before loading.
        QCOMPARE(t.count, 78);
        QCOMPARE(t.caption(60), QStringLiteral("nacisku:"));
        CaptionTable back;
        captions::parse(written, back);
        for (int n = 1; n <= 78; ++n) {
            QCOMPARE(back.caption(n), captions::defaultCaption("DrukR", n));
            QCOMPARE(back.caption(n, 1), captions::defaultCaption("DrukR", n));
        }
        // Every caption the report prints has a wording, except the three-line labels' spare lines
        // and the unused number 13.
        for (int n = 1; n <= 78; ++n)
            QVERIFY2(!captions::placeOf("DrukR", n).isEmpty(), qPrintable(QString::number(n)));
        QCOMPARE(captions::usedCount("DrukS"), 47);
        QCOMPARE(captions::defaultCaption("DrukS", 45), QStringLiteral("Uwagi:"));

        // A file of 50 lines: the rows after it take the program's wording, never what the table held.
        QByteArray numbered;
        // Each of the 50 lines carries its own number in both columns, so a row read from the file
        // can be told apart from a default.
        for (int i = 1; i <= 50; ++i)
            numbered += QByteArray::number(i) + ';' + QByteArray::number(i) + ';' + QByteArray::number(i) + ";\r\n";
        writeAll(path, numbered);
        t.setCell(60, CaptionTable::Polish, QStringLiteral("z innego pliku"));
        msg.clear();
        // The name is given in lower case and the file written as DrukR.TXT is still found: no
        // creation message appears, and rows 1–50 come from it.
        captions::LoadPrintCaptions(folder, QStringLiteral("drukr"), t, msg);
        QVERIFY(msg.messages.isEmpty());
        QCOMPARE(t.count, 78);
        QCOMPARE(t.caption(50), QStringLiteral("50"));
        QCOMPARE(t.caption(60), QStringLiteral("nacisku:"));

        // Written whole: a folder that cannot take the file is reported, the old file stays.
        QVERIFY(!captions::write(QDir(folder).filePath(QStringLiteral("brak/DrukR.TXT")), t));
    }

    // {1}–{4} name fields of the gauge record (for Uzupelnij1) or the device record (for
    // Uzupelnij5). Text inserted from a field is not scanned again, so "Mit{5}" and "Firma {1}"
    // come out unchanged.
    void placeholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gauge");
        QTest::addColumn<QString>("expected");
        QTest::newRow("range and graduation") << "zakresie {3} mm i działce {4} mm," << true << "zakresie 10 mm i działce 0,01 mm,";
        // {5} takes Producent, and the "{5}" inside that value stays as it is.
        QTest::newRow("all gauge") << "{1}/{2}/{5}" << true << "F1/E1/Mit{5}";
        QTest::newRow("unknown digit") << "a{7}b" << true << "a?b";
        QTest::newRow("unknown device digit") << "a{7}b" << false << "a???b";
        QTest::newRow("brace at end") << "koniec {" << true << "koniec ?";
        QTest::newRow("not a digit") << "x{a}y" << true << "x?y";
        // A placeholder always spans three characters: "{1x" is read as {1}, and the "-" after it
        // is kept.
        QTest::newRow("three characters whatever they are") << "{1x-" << true << "F1-";
        QTest::newRow("device") << "nr {1}, {2} z dnia {3}, {4}" << false << "nr D9, W/1 z dnia 2025-03-01, Firma {1}";
        QTest::newRow("empty field") << "[{2}]" << false << "[W/1]";
    }
    void placeholders()
    {
        QFETCH(QString, text);
        QFETCH(bool, gauge);
        QFETCH(QString, expected);
        Record g;
        // DzialkaE is stored through a float, and it still prints as "0,01" with a decimal comma.
        g.set("NumerF", "F1").set("Numer", "E1").set("Zakres", 10.0).set("DzialkaE", double(0.01f))
            .set("Producent", "Mit{5}");
        Record s;
        s.set("NumerF", "D9").set("NumerW", "W/1").set("DataW", "2025-03-01").set("NazwaP", "Firma {1}");
        QCOMPARE(gauge ? certtexts::Uzupelnij1(text, g) : certtexts::Uzupelnij5(text, s), expected);
    }

    // checkText takes the check's own text when it is non-null ("własny" for 4). Otherwise it
    // falls back to the settings text. With neither, as for 6 and 8, the result is empty.
    void checkTextsAndDates()
    {
        Record check, settings, gauge;
        gauge.set("Zakres", 10.0).set("DzialkaE", 0.01).set("Numer", "E1").set("NumerF", "F1").set("Producent", "P");
        settings.set("Op1", certtexts::proposal(1)).set("Op3", "Metoda {1}").set("Op5", "firmy {4}");
        check.set("Op3", QVariant()).set("Op4", "własny");
        QVERIFY(certtexts::checkText(1, check, settings, gauge)
                    .startsWith(QStringLiteral("Czujnik zegarowy zębaty, o zakresie pomiarowym 10 mm i działce elementarnej 0,01 mm,\r\n")));
        // The Null Op3 of the check gives the settings text, and its "{1}" comes back untouched.
        QCOMPARE(certtexts::checkText(3, check, settings, gauge), QStringLiteral("Metoda {1}"));
        QCOMPARE(certtexts::checkText(4, check, settings, gauge), QStringLiteral("własny"));
        // The "{4}" of "firmy {4}" comes out empty.
        QCOMPARE(certtexts::checkText(5, check, settings, gauge), QStringLiteral("firmy "));
        QCOMPARE(certtexts::checkText(6, check, settings, gauge), QString());
        QCOMPARE(certtexts::checkText(8, check, settings, gauge), QString());

        // The month name is Polish whatever the default locale. pinTestEnvironment then restores
        // the locale for the rest of the run.
        QLocale::setDefault(QLocale(QLocale::English));
        QCOMPARE(certtexts::certificateDate("2026-12-01"), QStringLiteral("1 grudnia 2026 r."));
        pinTestEnvironment();
        QCOMPARE(certtexts::certificateDate("2026-05-21"), QStringLiteral("21 maja 2026 r."));
        // A string that is not a date is returned unchanged.
        QCOMPARE(certtexts::certificateDate("bez daty"), QStringLiteral("bez daty"));
        QVERIFY(certtexts::isPrintDate("2026-02-28"));
        // Only a real calendar date written as yyyy-MM-dd with two-digit month and day is
        // accepted. February 30, one-digit months, dotted dates and the empty string all fail.
        for (const char *bad : {"2026-02-30", "2026-2-28", "28.02.2026", ""})
            QVERIFY2(!certtexts::isPrintDate(QLatin1String(bad)), bad);
    }

    // Width here is the character count and the limit is 5, so the lines produced can be checked
    // by eye.
    void wrapping()
    {
        auto width = [](const QString &t) { return double(t.size()); };
        // "ab cd" fills the limit exactly. "ef" starts a new line, and the CR LF forces "gh" onto
        // its own line.
        QCOMPARE(page::wrappedLines("ab cd ef\r\ngh", 5, width), (QStringList{"ab cd", "ef", "gh"}));
        // A word longer than the limit is never cut; it stands alone on an over-long line.
        QCOMPARE(page::wrappedLines("abcdefgh ij", 5, width), (QStringList{"abcdefgh", "ij"}));
        // Empty text still gives one empty line.
        QCOMPARE(page::wrappedLines("", 5, width), QStringList{""});
        // A bare LF and a bare CR each end a line as well.
        QCOMPARE(page::wrappedLines("a\nb\rc", 5, width), (QStringList{"a", "b", "c"}));
    }

    // The number is the run of digits after the prefix in the file name. A name without digits
    // gives 0, and a value too large for qint64 is clamped to its maximum.
    void pictureNumbers()
    {
        QCOMPARE(gif::FileNumber("/x/Obrazy/DrukR12.GIF"), 12);
        QCOMPARE(gif::FileNumber("DrukS.GIF"), 0);
        QCOMPARE(gif::FileNumber("DrukR99999999999999999999.GIF"), std::numeric_limits<qint64>::max());
        // Only names with the same prefix, in any letter case, and a .gif extension count. The
        // highest of 3 and 7 gives 8, while DrukS9 and DrukR5.png are ignored.
        QCOMPARE(gif::nextNumber({"DrukR3.GIF", "drukr7.gif", "DrukS9.GIF", "DrukR5.png"}, "DrukR"), 8);
        QCOMPARE(gif::nextNumber({}, "DrukS"), 1);

        const QString folder = freshTempDir();
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::white);
        img.setPixel(3, 3, qRgb(255, 0, 0));
        QVERIFY(QDir(folder).mkpath("OBRAZY"));
        writeAll(folder + "/OBRAZY/DrukR7.GIF", "x");
        writeAll(folder + "/OBRAZY/drukr8.gif", "x");
        QString err;
        // DrukR7.GIF and drukr8.gif already exist, so the picture is saved as number 9 in OBRAZY.
        const QString path = gif::SavePagePicture(folder, "DrukR", img, &err);
        QCOMPARE(path, folder + "/OBRAZY/DrukR9.GIF");
        QImage back(path);
        QCOMPARE(back.size(), img.size());
        // White and pure red are read back exactly after the GIF round trip.
        QCOMPARE(back.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(back.pixel(3, 3), qRgb(255, 0, 0));
        QCOMPARE(gif::SavePagePicture(folder, "DrukS", img, &err), folder + "/OBRAZY/DrukS1.GIF");
    }

    // What an output may be written over: never the laboratory's own files (whatever the letter case,
    // through a link or not), never a file of another kind; a file of the same kind, an empty one
    // or a new one it may.
    void outputTargets_data()
    {
        QTest::addColumn<QString>("target");   // relative to the database folder D ("E/..." another folder)
        QTest::addColumn<bool>("gif");
        QTest::addColumn<QString>("refusal");  // a part of the refusal; empty: allowed
        QTest::newRow("the database") << "Merolin.mdb" << false << "baza danych programu";
        QTest::newRow("the database, other case") << "MEROLIN.MDB" << false << "baza danych programu";
        QTest::newRow("its journal, not there yet") << "Merolin.mdb-journal" << false << "dziennik bazy danych";
        QTest::newRow("its WAL") << "merolin.mdb-wal" << false << "dziennik bazy danych";
        QTest::newRow("its shared memory") << "Merolin.mdb-shm" << true << "dziennik bazy danych";
        QTest::newRow("the user's copy") << "kopiamerolin.mdb" << false << "kopia bazy danych";
        QTest::newRow("certificate captions") << "DrukS.TXT" << false << "plik sterujący wydrukiem świadectwa";
        QTest::newRow("report captions, missing") << "drukr.txt" << false << "plik sterujący wydrukiem raportu";
        QTest::newRow("the logo") << "Logo.jpg" << true << "logo wydruków";
        QTest::newRow("a link to the database") << "link.pdf" << false << "baza danych programu";
        QTest::newRow("a dangling link to the captions") << "dangling.pdf" << false << "plik sterujący";
        QTest::newRow("the folder through a link") << "E/toD/Merolin.mdb" << false << "baza danych programu";
        QTest::newRow("the open database elsewhere") << "E/inna.sqlite" << false << "baza danych programu";
        QTest::newRow("its journal elsewhere") << "E/INNA.sqlite-journal" << false << "dziennik bazy danych";
        QTest::newRow("a database of another folder") << "E/Merolin.mdb" << false << "nie jest plikiem PDF";
        QTest::newRow("a text file") << "notatki.txt" << false << "nie jest plikiem PDF";
        QTest::newRow("a PDF as a picture") << "stary.pdf" << true << "nie jest obrazem GIF";
        QTest::newRow("a folder") << "E" << false << "nie jest zwykłym plikiem";
        QTest::newRow("an existing PDF") << "stary.pdf" << false << "";
        QTest::newRow("an existing GIF") << "obraz.gif" << true << "";
        QTest::newRow("an empty file") << "pusty.pdf" << false << "";
        QTest::newRow("a new file") << "nowy.pdf" << false << "";
        QTest::newRow("a new picture elsewhere") << "E/DrukS1.GIF" << true << "";
    }
    // D is the database folder and E sits inside it. link.pdf points at the database, dangling.pdf
    // at a DrukR.TXT that does not exist, and E/toD leads back to D. OwnFiles names D and a
    // database that is open elsewhere.
    void outputTargets()
    {
        QFETCH(QString, target);
        QFETCH(bool, gif);
        QFETCH(QString, refusal);
        const QString root = freshTempDir(), d = root + "/D", e = d + "/E";
        QVERIFY(QDir().mkpath(e));
        // Both database files begin with the 16-byte SQLite header, terminating zero included, so
        // they are recognised by content as well as by name.
        writeAll(d + "/Merolin.mdb", QByteArray("SQLite format 3\0", 16));
        writeAll(d + "/KopiaMerolin.MDB", QByteArray("SQLite format 3\0", 16));
        writeAll(d + "/DrukS.TXT", "1;Świadectwo;;\r\n");
        writeAll(d + "/Logo.jpg", "\xFF\xD8\xFF\xE0");
        writeAll(d + "/stary.pdf", "%PDF-1.4\n");
        writeAll(d + "/obraz.gif", "GIF89a\x01\x00");
        writeAll(d + "/notatki.txt", "notatki");
        writeAll(d + "/pusty.pdf", "");
        writeAll(e + "/Merolin.mdb", QByteArray("SQLite format 3\0", 16));
        writeAll(e + "/inna.sqlite", QByteArray("SQLite format 3\0", 16));
        QVERIFY(QFile::link(d + "/Merolin.mdb", d + "/link.pdf"));
        QVERIFY(QFile::link(d + "/DrukR.TXT", d + "/dangling.pdf"));
        QVERIFY(QFile::link(d, e + "/toD"));
        const OwnFiles own{d, e + "/inna.sqlite"};
        const QString path = d + "/" + target;
        const QString why = outputRefusal(path, gif ? OutputKind::Gif : OutputKind::Pdf, own);
        if (refusal.isEmpty()) {
            QVERIFY2(why.isEmpty(), qPrintable(why));
        } else {
            QVERIFY2(why.contains(refusal), qPrintable(why));
            // The refusal names the target in native separators.
            QVERIFY(why.contains(QDir::toNativeSeparators(path)));
            QVERIFY(why.contains("pozostawiono bez zmian") || why.contains("nie jest zwykłym plikiem"));
        }
        // The same decision stands in front of the writing itself: a refused file keeps every byte.
        if (!gif) {
            const QByteArray before = QFileInfo(path).isFile() ? readAll(path) : QByteArray();
            const bool existed = QFileInfo::exists(path);
            CertificateData data = sampleCertificate();
            CertificatePrintout doc(data);
            QString err;
            bool refused = false;
            // writePdf succeeds exactly when the row allows the target, and reports a refusal
            // through refused.
            QCOMPARE(printout::writePdf(doc, path, own, &err, &refused), refusal.isEmpty());
            QCOMPARE(refused, !refusal.isEmpty());
            if (!refusal.isEmpty()) {
                QCOMPARE(err, why);
                // A refused target is neither created nor removed, and an existing one keeps its
                // bytes.
                QCOMPARE(QFileInfo::exists(path), existed);
                if (QFileInfo(path).isFile())
                    QCOMPARE(readAll(path), before);
            } else {
                QVERIFY(readAll(path).startsWith("%PDF-"));
            }
            // In every row the database keeps its header bytes and link.pdf stays a link, so
            // nothing was written through it.
            QCOMPARE(readAll(d + "/Merolin.mdb"), QByteArray("SQLite format 3\0", 16));
            QVERIFY(QFileInfo(d + "/link.pdf").isSymLink());
        }
    }

    // A picture is written whole under its name or not at all, never over a file, and leaves no
    // partial file behind.
    void pictureNeverReplacesAFile()
    {
        const QString folder = freshTempDir();
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::white);
        writeAll(folder + "/DrukR1.GIF", "GIF89a-stary");
        // DrukR2.GIF is a link to a database that does not exist yet.
        QVERIFY(QFile::link(folder + "/Merolin.mdb", folder + "/DrukR2.GIF"));
        QString err;
        QVERIFY(!gif::write(folder + "/DrukR1.GIF", img, &err));
        QVERIFY(!gif::write(folder + "/DrukR2.GIF", img, &err));
        // Writing was refused without following the link, so no database file appeared behind it.
        QVERIFY(!QFile::exists(folder + "/Merolin.mdb"));
        QCOMPARE(readAll(folder + "/DrukR1.GIF"), QByteArray("GIF89a-stary"));
        QVERIFY(gif::write(folder + "/DrukR3.GIF", img, &err));
        QCOMPARE(QImage(folder + "/DrukR3.GIF").size(), img.size());
        QVERIFY(!gif::write(folder + "/brak/DrukR4.GIF", img, &err));
        // Hidden and system entries are listed too, so any temporary file left behind by a failed
        // write would show up here.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{"DrukR1.GIF", "DrukR2.GIF", "DrukR3.GIF"}));
    }

    // Op3 is given five lines to test how a long paragraph moves the ones after it.
    void certificatePageOne()
    {
        CertificateData d = sampleCertificate();
        d.check.set("Op3", "Linia 1\r\nLinia 2\r\nLinia 3\r\nLinia 4\r\nLinia 5");
        for (const QVariant &h : {QVariant(), QVariant(0), QVariant(5)}) {
            d.Wysokosc = h;
            // Wysokosc Null and 0 both mean no shift, while 5 moves the body 5000 down.
            // placedTexts takes the shift off again, so every body position below is expected
            // unchanged.
            const double shift = h.isNull() ? 0 : 1000 * h.toInt();
            RecordingSurface r;
            certificate::PDT(r, 1, 1, d, true);
            const auto t = placedTexts(r, shift);
            // Caption 1 joined with the print date sits on the top line.
            QCOMPARE(t["C1" + d.PrintDate].y, 0.0);
            QCOMPARE(t["C2S/7"].x, 5000.0);
            QCOMPARE(t["C2S/7"].align, TextAlign::Center);
            // Caption 3 followed by "1/2".
            QCOMPARE(t["C31/2"].x, 10000.0);
            // Paragraphs from 900, at least 1000 apart; five lines of method push the next one to 1500.
            QCOMPARE(t["C4"].y, 900.0);
            QCOMPARE(t["Czujnik zegarowy"].x, 2000.0);
            // "numer 12" is the second line of Op1, 250 below the paragraph's 900.
            QCOMPARE(t["numer 12"].y, 1150.0);
            QCOMPARE(t["C7"].y, 1900.0);
            QCOMPARE(t["C10"].y, 2900.0);
            // The fifth method line lies 1000 below C10's 2900. C13 follows 500 lower at 4400,
            // which is 1500 after C10.
            QCOMPARE(t["Linia 5"].y, 3900.0);
            QCOMPARE(t["C13"].y, 4400.0);
            QCOMPARE(t["C16"].y, 5400.0);
            QCOMPARE(t["1 grudnia 2026 r."].y, 5400.0);
            // The footer stays on the plain origin.
            QCOMPARE(t["C44"].y, 14500.0 - shift);
        }
    }

    // Table rows are 400 high and their text sits 100 below each row's top, so row 2400 has its
    // caption at 2500.
    void certificatePageTwo()
    {
        CertificateData d = sampleCertificate();
        RecordingSurface r;
        certificate::PDT(r, 1, 2, d, true);
        auto t = placedTexts(r);
        // With CzySprawdzAuto -1 the table has a range column: the measured force at 7000 and the
        // permitted range "0,40 - 1,50 [N]" under C30 at 9000.
        QCOMPARE(t["C28"].x, 3000.0);
        QCOMPARE(t["C30"].x, 9000.0);
        // Rows whose value is Null are left out, the others close up 400 apart from 2400.
        QCOMPARE(t["C31"].y, 2500.0);
        QCOMPARE(t["1,18 [N]"].x, 7000.0);
        QCOMPARE(t["0,40 - 1,50 [N]"].x, 9000.0);
        QCOMPARE(t["C32"].y, 2900.0);
        // C33 is absent because HisterezaN is Null, so C34 moves up to the row at 3200.
        QVERIFY(!t.contains("C33"));
        QCOMPARE(t["C34"].y, 3300.0);
        // Each row's value and permitted value: the force spread with two decimals, the side-force
        // row with the change of indication (2,0 against 4,0), the spread of indications with its own.
        auto row = [&r](double y) {
            // Collects the row's texts other than the caption column, at raw y = row + 100 + 1000,
            // in the order they were drawn.
            QStringList texts;
            for (const Op &o : r.of(Op::Text))
                if (o.y1 - 1000 == y + 100 && o.x1 - 1000 > 100)
                    texts << o.text;
            return texts;
        };
        // 0.02 against the gauge's 0.5, both with two decimals.
        QCOMPARE(row(2800), (QStringList{"0,02 [N]", "0,50 [N]"}));
        QCOMPARE(row(3200), (QStringList{"1,0 [µm]", "3,0 [µm]"}));
        QCOMPARE(t["C35"].y, 3700.0);
        QCOMPARE(row(3600), (QStringList{"2,0 [µm]", "4,0 [µm]"}));
        // Histereza 3.5 printed with ValueFormat's single decimal.
        QCOMPARE(t["3,5 [µm]"].y, 4100.0);
        QCOMPARE(t["C40"].y, 5700.0);
        // Blad01 is Null, so its row C41 is left out.
        QVERIFY(!t.contains("C41"));
        // The uncertainty is printed in micrometres, 800 below the table; the name 800 below that.
        QCOMPARE(t["C421,5 [µm]"].y, 6000.0 + 800);
        QCOMPARE(t["C43Kowalski"].y, 7600.0);
        QCOMPARE(t["C43Kowalski"].align, TextAlign::Right);

        // CzySprawdzAuto 0 drops the range column and a Null NiepPom drops the uncertainty line.
        d.gauge.set("CzySprawdzAuto", 0);
        d.check.set("NiepPom", QVariant());
        RecordingSurface r2;
        certificate::PDT(r2, 1, 2, d, true);
        t = placedTexts(r2);
        // In this layout C28 moves to 4000, C29 takes the permitted column at 9000, and the force
        // value moves to 9000.
        QCOMPARE(t["C28"].x, 4000.0);
        QCOMPARE(t["C29"].x, 9000.0);
        QVERIFY(!t.contains("C30"));
        QCOMPARE(t["1,18 [N]"].x, 9000.0);
        QVERIFY(!t.contains("0,40 - 1,50 [N]"));
        // Without the uncertainty line the name moves 800 up, from 7600 to 6800.
        QCOMPARE(t["C43Kowalski"].y, 6800.0);
        // Counts vertical lines strictly inside raw 1000–11000, i.e. between the page's left and
        // right edges; this layout draws exactly one column divider.
        int separators = 0;
        for (const Op &o : r2.of(Op::Line))
            if (o.x1 == o.x2 && o.x1 > 1000 && o.x1 < 11000)
                ++separators;
        QCOMPARE(separators, 1);
    }

    void logoWhateverTheCaseOfItsName()
    {
        const QString folder = freshTempDir();
        // An empty folder gives a null image.
        QVERIFY(printing::logo(folder).isNull());
        QImage logo(240, 30, QImage::Format_RGB32);
        logo.fill(QColor(20, 60, 160));
        // The upper-case file name must still be found by printing::logo.
        QVERIFY(logo.save(folder + "/LOGO.JPG", "JPG"));
        CertificateData d = sampleCertificate();
        d.logo = printing::logo(folder);
        QCOMPARE(d.logo.size(), logo.size());
        // The logo keeps its size on the surface whatever the zoom; its corner is page point (0, 0).
        RecordingSurface r;
        // Zoom 1.2: the 1000 margin becomes 1200 on the surface.
        certificate::PDT(r, 1.2, 1, d, true);
        const auto pictures = r.of(Op::Picture);
        QCOMPARE(pictures.size(), 1);
        // x2 and y2 are used as width and height. 12000 by 1500 keeps the image's 240:30 ratio.
        QCOMPARE(QRectF(pictures[0].x1, pictures[0].y1, pictures[0].x2, pictures[0].y2), QRectF(1200, 1200, 12000, 1500));
    }

    void pdfReadBack()
    {
        const QString folder = freshTempDir();
        CertificateData d = sampleCertificate();
        // Real wording for captions 2 and 43, so the words can be searched in the PDF text.
        QHash<int, QString> special{{2, QStringLiteral("Świadectwo nr ")}, {43, QStringLiteral("Sprawdził: ")}};
        captions::parse(captionFile(special), d.captions);
        CertificatePrintout doc(d);
        const QString pdf = folder + "/cert.pdf";
        QString err;
        QVERIFY2(printout::writePdf(doc, pdf, OwnFiles{folder, QString()}, &err), qPrintable(err));
        // Setting MEROLIN_KEEP_PDF keeps a copy of the PDF for inspection.
        if (qEnvironmentVariableIsSet("MEROLIN_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("MEROLIN_KEEP_PDF"));

        QProcess p;
        // pdftotext -bbox writes each word with its box in points.
        p.start("pdftotext", {"-bbox", pdf, folder + "/cert.html"});
        QVERIFY(p.waitForFinished());
        const QString html = QString::fromUtf8(readAll(folder + "/cert.html"));
        // Two pages. 595 points is the width of an A4 sheet.
        QCOMPARE(html.count("<page "), 2);
        QVERIFY(html.contains("width=\"595"));
        // Page point (x, y) lies at ((x + 1000) / 20, (y + 1000) / 20) points on the sheet.
        auto word = [&](const QString &w, int page) {
            // Element 0 is the text before the first page tag, so index 1 is page one.
            const QStringList pages = html.split("<page ");
            const QRegularExpression re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
                                        + QRegularExpression::escape(w) + "</word>");
            const auto m = re.match(pages.value(page));
            return m.hasMatch() ? QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))
                                : QRectF();
        };
        const QRectF title = word("Świadectwo", 1);
        QVERIFY(!title.isNull());
        // Page point y 0 gives (0 + 1000) / 20 = 50 points.
        QVERIFY2(std::abs(title.top() - 50) < 2, qPrintable(QString::number(title.top())));
        const QRectF number = word("S/7", 1);
        // The centre of the title and number is page point x 5000: (5000 + 1000) / 20 = 300
        // points.
        QVERIFY(std::abs((title.left() + number.right()) / 2 - 300) < 2);
        const QRectF lodz = word("Łódź", 1);
        QVERIFY(!lodz.isNull());
        // Op8's line lies on C7's y of 1900, which is 145 points.
        QVERIFY(std::abs(lodz.top() - (1900 + 1000) / 20.0) < 2);
        const QRectF name = word("Kowalski", 2);
        // Right-aligned at page point 10000: (10000 + 1000) / 20 = 550 points.
        QVERIFY(std::abs(name.right() - 550) < 1.5);
        QVERIFY(std::abs(name.top() - (7600 + 1000) / 20.0) < 2);
    }

    // Exit codes: 0 for a written PDF, 1 for bad arguments, 3 for data that cannot be printed, 4
    // for a file that cannot be written. CHECK, EMPTY and NEGATIVE are replaced by record ids in
    // commandLine.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("written") << QStringList{"--certificate", "--check", "CHECK", "--print-date", "2027-01-15"} << 0 << "";
        QTest::newRow("unknown check") << QStringList{"--certificate", "--check", "999"} << 3 << "Nie ma sprawdzenia";
        QTest::newRow("no readings") << QStringList{"--certificate", "--check", "EMPTY"} << 3
                                     << "Brak danych do wydrukowania - Przerywam !";
        QTest::newRow("gauge with a negative range") << QStringList{"--report", "--check", "NEGATIVE"} << 3
                                                     << "nie wyznaczają punktów pomiarowych";
        QTest::newRow("bad date") << QStringList{"--certificate", "--check", "CHECK", "--print-date", "2027-02-30"} << 1
                                  << "Niepoprawna data wydruku";
        QTest::newRow("no kind") << QStringList{"--check", "CHECK"} << 1 << "--certificate albo --report";
        QTest::newRow("unwritable") << QStringList{"--certificate", "--check", "CHECK", "--pdf", "/nonexistent/x.pdf"} << 4
                                    << "Nie można zapisać pliku";
    }
    // The fixture holds a gauge with a check of 101 up and 101 down readings, a check without
    // readings, and a gauge whose Zakres is -1.
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        Fixture f;
        const qint64 gauge = f.addGauge();
        std::vector<double> up(101, 1.0), down(101, 2.0);
        const qint64 check = f.addCheck(gauge, up, down);
        const qint64 empty = f.addCheck(gauge, {}, {});
        const qint64 negative = f.addCheck(f.addGauge(Record().set("Zakres", -1)), up, down);
        // The database is closed before the program runs, so the program opens it on its own.
        f.db().close();
        const QString pdf = f.folder + "/out.pdf";
        QStringList a{"--database-folder", f.folder};
        // Every row writes to out.pdf unless it names its own target.
        if (!args.contains("--pdf"))
            a << "--pdf" << pdf;
        // s is a copy, so the replacements build the argument without touching args.
        for (QString s : args)
            a << s.replace("EMPTY", QString::number(empty)).replace("CHECK", QString::number(check))
                     .replace("NEGATIVE", QString::number(negative));

        // The program itself, without any display.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Platform and display variables are removed so the program has to print headless. A fresh
        // XDG_CONFIG_HOME keeps the user's own settings out.
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("XDG_CONFIG_HOME", freshTempDir());
        p.setProcessEnvironment(env);
        // The program is found one level above the MEROLIN_TOOLS_DIR folder.
        p.start(QDir(qEnvironmentVariable("MEROLIN_TOOLS_DIR")).filePath("../merolin"), a);
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), exitCode);
        QVERIFY2(err.contains(message), qPrintable(err));
        // The PDF exists only when the exit code is 0.
        QCOMPARE(QFile::exists(pdf), exitCode == 0);
        if (exitCode == 0) {
            QVERIFY(readAll(pdf).startsWith("%PDF"));
            // Printing creates the missing certificate caption file in the database folder.
            QVERIFY(QFile::exists(f.folder + "/DrukS.TXT"));
            QProcess t;
            t.start("pdftotext", {pdf, "-"});
            QVERIFY(t.waitForFinished());
            const QString text = QString::fromUtf8(t.readAllStandardOutput());
            QVERIFY2(text.contains("Data wydruku: 2027-01-15"), qPrintable(text));
            QVERIFY(text.contains("1 grudnia 2026 r."));
        }
    }

    // The program asked to print over the laboratory's files refuses with exit code 4 and leaves
    // every byte; an existing PDF is replaced. No display is needed for any of it.
    void commandLineNeverReplacesTheLaboratorysFiles_data()
    {
        // The target is relative to the fixture's database folder. 4 means refused and 0 written.
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("the database") << "Merolin.mdb" << 4;
        QTest::newRow("the database, other case") << "merolin.MDB" << 4;
        QTest::newRow("the user's copy") << "KopiaMerolin.MDB" << 4;
        QTest::newRow("certificate captions") << "DrukS.TXT" << 4;
        QTest::newRow("the logo") << "Logo.jpg" << 4;
        // raport.pdf is a link to the database.
        QTest::newRow("a link to the database") << "raport.pdf" << 4;
        QTest::newRow("another file") << "notatki.txt" << 4;
        QTest::newRow("an earlier PDF") << "stary.pdf" << 0;
    }
    void commandLineNeverReplacesTheLaboratorysFiles()
    {
        // Without a built program the rows are skipped rather than failed.
        const QString program = qEnvironmentVariable("MEROLIN_PROGRAM");
        if (program.isEmpty() || !QFileInfo(program).isExecutable())
            QSKIP("the program is not built");
        QFETCH(QString, target);
        QFETCH(int, exitCode);
        Fixture f;
        const qint64 check = f.addCheck(f.addGauge(), std::vector<double>(101, 1.0), std::vector<double>(101, 2.0));
        f.db().close();
        // Copy of the database under the user's copy name.
        writeAll(f.folder + "/KopiaMerolin.MDB", readAll(f.folder + "/Merolin.mdb"));
        writeAll(f.folder + "/DrukS.TXT", captionFile());
        writeAll(f.folder + "/Logo.jpg", "\xFF\xD8\xFF\xE0");
        writeAll(f.folder + "/notatki.txt", "notatki");
        writeAll(f.folder + "/stary.pdf", "%PDF-1.4\nstary\n");
        QVERIFY(QFile::link(f.folder + "/Merolin.mdb", f.folder + "/raport.pdf"));
        // QDir::Files also lists links to files, so raport.pdf is recorded with the database's
        // bytes.
        QHash<QString, QByteArray> before;
        for (const QString &name : QDir(f.folder).entryList(QDir::Files))
            before[name] = readAll(f.folder + "/" + name);

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("XDG_CONFIG_HOME", freshTempDir());
        p.setProcessEnvironment(env);
        p.start(program, {"--database-folder", f.folder, "--pdf", f.folder + "/" + target,
                                                          "--certificate", "--check", QString::number(check)});
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), exitCode);
        // NormalExit shows the refusal is a regular exit and not a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        if (exitCode == 4)
            QVERIFY2(err.contains("pozostawiono bez zmian") && err.contains(target), qPrintable(err));
        else
            QVERIFY2(readAll(f.folder + "/" + target).startsWith("%PDF-1."), qPrintable(err));
        // A PDF written is an issue of the check, recorded in the database (raport.pdf links to it).
        const QStringList changed = exitCode == 4 ? QStringList() : QStringList{target, "Merolin.mdb", "raport.pdf"};
        // After a refusal every file must be unchanged. After a write only the target, the
        // database and its link may differ.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (!changed.contains(it.key()))
                QVERIFY2(readAll(f.folder + "/" + it.key()) == it.value(), qPrintable(it.key()));
        QVERIFY(QFileInfo(f.folder + "/raport.pdf").isSymLink());
        // The other-case row must not create a second file on a case-sensitive file system.
        QVERIFY(!QFile::exists(f.folder + "/merolin.MDB"));
    }
};

// Builds the test executable's main, which runs every private slot of TestPrintout.
QTEST_MAIN(TestPrintout)
#include "test_printout.moc"
