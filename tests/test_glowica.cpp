// The device configuration window: what it shows, the order of its checks on saving, what saving
// stores and refreshes, the deviation rows, the company-name prompt, and the transmission test
// against the device simulator on a pseudo-terminal.
#include "app/appstate.h"
#include "app/merolin.h"
#include "fixture.h"
#include "measure/portmapping.h"
#include "measure/devicelink.h"
#include "measure/glowica.h"
#include "measure/replyparser.h"
#include "modaldriver.h"
#include "serialline.h"
#include "store/deviations.h"
#include "testenv.h"
#include "ui/twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// The eleven notices in the order that saving checks them. Index i belongs to spoil(w, i) and
// controlOf(w, i), so the three must stay aligned. The port number is checked last even though
// Text7 is not the last field.
const char *const kMessages[] = {
    "Nie wprowadzono NUMERU FABRYCZNEGO - Popraw!",
    "Nie wprowadzono ŚWIADECTWA WZORCOWANIA - Popraw!",
    "Nie wprowadzono DATY WZORCOWANIA - Popraw!",
    "Nie wprowadzono PRODUCENTA - Popraw!",
    "Nie wprowadzono PRĘDKOŚCI TRANSMISJI - Popraw!",
    "Nie wprowadzono KONTROLI PARZYSTOŚCI - Popraw!",
    "Nie wprowadzono LICZBY BITÓW DANYCH - Popraw!",
    "Nie wprowadzono LICZBY BITÓW STOPU - Popraw!",
    "Wartość OD ZNAKU nie jest liczbą - Popraw!",
    "Wartość DO ZNAKU nie jest liczbą - Popraw!",
    "Numer portu COM musi być liczbą całkowitą od 1 do 255 - Popraw!",
};
// Shown after a successful save while DataSource is 2; its title is "Uwaga !"
// (saveHintsAboutDataSource).
const QString kPortHint = QStringLiteral(
    "Transmisja danych łączem RS powinna działać poprawnie. Jednak aby sprawdzać czujniki elektronicznym "
    "urządzeniem pomiarowym, dokonaj zmian w ustawieniach ŹRÓDŁO DANYCH POMIAROWYCH.");

// Fills every control with a valid value.
void fillValid(Glowica &w)
{
    w.Text1->setText("AB123");
    w.Text2->setText("SW/12/2026");
    w.Text3->setText("2026-11-30");
    w.Text4->setText("Sylvac");
    // The combos get edit text rather than an index, so typed entries must be accepted. After a
    // save these four give PortSettings "4800,O,7,2".
    w.Combo1->setEditText("4800");
    w.Combo2->setEditText("O");
    w.Combo3->setEditText("7");
    w.Combo4->setEditText("2");
    w.Text7->setText("5");
    // Text8 is the read signal, stored as "?M". Text9 and Text10 are stored as OdZnak 3 and DoZnak
    // 7 (saveStoresAndRefreshes).
    w.Text8->setText("?M");
    w.Text9->setText("3");
    w.Text10->setText("7");
}

// Empties the control of check i (0..10), or types what that check refuses.
void spoil(Glowica &w, int i)
{
    switch (i) {
    case 0: w.Text1->clear(); break;
    case 1: w.Text2->clear(); break;
    case 2: w.Text3->clear(); break;
    case 3: w.Text4->clear(); break;
    case 4: w.Combo1->setEditText(QString()); break;
    case 5: w.Combo2->setEditText(QString()); break;
    case 6: w.Combo3->setEditText(QString()); break;
    case 7: w.Combo4->setEditText(QString()); break;
    case 8: w.Text9->setText("abc"); break;
    case 9: w.Text10->setText("x"); break;
    case 10: w.Text7->setText("COM1"); break;
    }
}

// Same order as kMessages. Text7, the port, stands last because its check runs last.
QWidget *controlOf(Glowica &w, int i)
{
    QWidget *c[] = {w.Text1, w.Text2, w.Text3, w.Text4, w.Combo1, w.Combo2, w.Combo3, w.Combo4, w.Text9, w.Text10, w.Text7};
    return c[i];
}

// Joins the three cells of a row with "|" so a whole row compares as one string, e.g.
// "1|5,0000|0,40". Each cell of each row must exist, since item() is dereferenced.
QStringList gridRows(const Glowica &w)
{
    QStringList out;
    for (int r = 0; r < w.Grid1->rowCount(); ++r)
        out << QStringLiteral("%1|%2|%3").arg(w.Grid1->item(r, 0)->text(), w.Grid1->item(r, 1)->text(),
                                             w.Grid1->item(r, 2)->text());
    return out;
}

QStringList storedDeviations(Database &db)
{
    QStringList out;
    for (const auto &r : deviations::load(db))
        out << QStringLiteral("%1 %2").arg(r.Wymiar).arg(r.Odchylka);
    return out;
}

// Types both fields, then presses SSCommand1, which adds a row unless a row was double-clicked for
// editing.
void addRow(Glowica &w, const QString &wymiar, const QString &odchylka)
{
    w.Text5->setText(wymiar);
    w.Text6->setText(odchylka);
    w.SSCommand1->click();
}

// Waits until the list of the transmission test shows something (or the label changes).
bool waitForReply(Glowica &w, const QString &before, int ms = 3000)
{
    return QTest::qWaitFor([&] { return w.List1->count() > 0 || w.Label2->text() != before; }, ms);
}

} // namespace

class TestGlowica : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }
    void init() { modalDriver().reset(); }

    // The window is built directly, not through the menu. The shown values are the first ones of a
    // new database.
    void controlsAndShownValues()
    {
        Fixture f;
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        QCOMPARE(w.windowTitle(), QStringLiteral("Konfiguracja urządzenia pomiarowego"));
        QCOMPARE(w.SSFrame1_1->title(), QStringLiteral("Urządzenie pomiarowe"));
        QCOMPARE(w.SSFrame1_2->title(), QStringLiteral("Sprawdź transmisję"));
        auto items = [](QComboBox *c) {
            QStringList l;
            for (int i = 0; i < c->count(); ++i)
                l << c->itemText(i);
            return l;
        };
        QCOMPARE(items(w.Combo1), QStringList({"19200", "9600", "4800", "2400", "1200", "600", "300"}));
        QCOMPARE(items(w.Combo2), QStringList({"N", "E", "O", "M", "S"}));
        QCOMPARE(items(w.Combo3), QStringList({"7", "8"}));
        QCOMPARE(items(w.Combo4), QStringList({"1", "2"}));
        QCOMPARE(w.Text1->maxLength(), 10);
        QCOMPARE(w.Text2->maxLength(), 15);
        QCOMPARE(w.Text3->maxLength(), 10);
        QCOMPARE(w.Text4->maxLength(), 20);
        QCOMPARE(w.Text7->maxLength(), 10);
        QCOMPARE(w.Text8->maxLength(), 10);   // the field's size, not the 15 the box once took
        QCOMPARE(w.Text9->maxLength(), 10);
        QCOMPARE(w.Text10->maxLength(), 20);
        QCOMPARE(w.Label2->text(), QStringLiteral("Czekam !!!"));
        QCOMPARE(w.Command1->text(), QStringLiteral("&Zapisz"));
        QCOMPARE(w.XPButton1->text(), QStringLiteral("&Anuluj"));
        QCOMPARE(w.Command2->text(), QStringLiteral("&Sprawdź"));
        const QStringList heads = {"Lp", "Wymiar [mm]", "Odchyłka [µm]"};
        for (int c = 0; c < 3; ++c)
            QCOMPARE(w.Grid1->horizontalHeaderItem(c)->text(), heads[c]);
        QCOMPARE(w.Grid1->columnWidth(0), tw(500));
        QCOMPARE(w.Grid1->columnWidth(1), tw(800));
        QCOMPARE(w.Grid1->columnWidth(2), tw(1000));
        QCOMPARE(w.Grid1->horizontalHeader()->height(), tw(500));

        // The first values of a new database; OdZnak/DoZnak are Null there.
        QCOMPARE(w.Text1->text(), QString());
        // The database's first port settings: 9600, E, 8 data bits, 1 stop bit, port 2, signal
        // "#D".
        QCOMPARE(w.Combo1->currentText(), QStringLiteral("9600"));
        QCOMPARE(w.Combo2->currentText(), QStringLiteral("E"));
        QCOMPARE(w.Combo3->currentText(), QStringLiteral("8"));
        QCOMPARE(w.Combo4->currentText(), QStringLiteral("1"));
        QCOMPARE(w.Text7->text(), QStringLiteral("2"));
        QCOMPARE(w.Text8->text(), QStringLiteral("#D"));
        QVERIFY(!w.SSCheck1->isChecked());
        QVERIFY(!w.SSCheck4->isChecked());
        QVERIFY(w.SSCheck3->isChecked());
        QVERIFY(w.SSCheck2->isChecked());
        QVERIFY(!w.SSCheck5->isChecked());
        QCOMPARE(w.Text9->text(), QStringLiteral("1"));
        QCOMPARE(w.Text10->text(), QStringLiteral("9"));
    }

    // A Null NumerCom is shown as "1", while the first value of a new database is 2. The Null
    // OdZnak and DoZnak are here replaced by 4 and 2.
    void nullPortNumberShowsOne()
    {
        Fixture f;
        QVERIFY(f.db().exec("UPDATE Glowica SET NumerCom = NULL, OdZnak = 4, DoZnak = 2"));
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        QCOMPARE(w.Text7->text(), QStringLiteral("1"));
        QCOMPARE(w.Text9->text(), QStringLiteral("4"));
        QCOMPARE(w.Text10->text(), QStringLiteral("2"));
    }

    // Everything wrong at once: each save shows the next check's message, in order, focuses its
    // control and stores nothing; mending that control lets the next check speak.
    void validationOrder()
    {
        Fixture f;
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        w.show();
        fillValid(w);
        // All eleven controls are spoiled at once, so each save reports exactly the first check
        // still failing.
        for (int i = 0; i < 11; ++i)
            spoil(w, i);
        // A snapshot of the settings record, to show that no refused save stores anything.
        const Record before = f.state.settings.record;
        // A second window filled validly supplies the mending texts for the four text fields.
        Glowica ref(f.state.db(), f.state.handOver, f.state.settings);
        fillValid(ref);
        for (int i = 0; i < 11; ++i) {
            f.msg.clear();
            w.zapisz();
            QCOMPARE(f.msg.texts(), QStringList{QString::fromUtf8(kMessages[i])});
            QCOMPARE(f.msg.messages[0].title, QStringLiteral("UWAGA !!!"));
            QCOMPARE(f.msg.messages[0].iconKind, 16);
            QCOMPARE(f.msg.beeps, 1);
            // When the control has a focus proxy, the focus lands on the proxy, so the proxy is
            // expected instead.
            QCOMPARE(w.focusWidget(), controlOf(w, i)->focusProxy() ? controlOf(w, i)->focusProxy() : controlOf(w, i));
            QVERIFY(w.isVisible());
            QCOMPARE(f.state.settings.record.text("NumerF"), before.text("NumerF"));
            // mend control i
            switch (i) {
            case 0: w.Text1->setText(ref.Text1->text()); break;
            case 1: w.Text2->setText(ref.Text2->text()); break;
            case 2: w.Text3->setText(ref.Text3->text()); break;
            case 3: w.Text4->setText(ref.Text4->text()); break;
            case 4: w.Combo1->setEditText("4800"); break;
            case 5: w.Combo2->setEditText("O"); break;
            case 6: w.Combo3->setEditText("7"); break;
            case 7: w.Combo4->setEditText("2"); break;
            case 8: w.Text9->setText("3"); break;
            case 9: w.Text10->setText("7"); break;
            case 10: w.Text7->setText("5"); break;
            }
        }
        // Everything is mended: the save succeeds, the hint of the keyboard data source follows,
        // and the window closes.
        f.msg.clear();
        w.zapisz();
        QCOMPARE(f.msg.texts(), QStringList{kPortHint});
        QVERIFY(!w.isVisible());
    }

    // Accepted are whole numbers 1..255, also with spaces around them. Refused are 0, 256,
    // negatives, fractions with either separator, an empty box and letters.
    void portNumberChecked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("255") << "255" << true;
        QTest::newRow("padded") << " 7 " << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("256") << "256" << false;
        QTest::newRow("-1") << "-1" << false;
        QTest::newRow("2,5") << "2,5" << false;
        QTest::newRow("2.5") << "2.5" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letters") << "COM2" << false;
    }
    void portNumberChecked()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        Fixture f;
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        fillValid(w);
        w.Text7->setText(text);
        w.zapisz();
        const bool refused = f.msg.texts().contains(QString::fromUtf8(kMessages[10]));
        QCOMPARE(refused, !accepted);
        // A refused number leaves the stored 2. An accepted one is stored trimmed, e.g. " 7 " as
        // 7.
        QCOMPARE(f.state.settings.record.integer("NumerCom"), accepted ? text.trimmed().toLongLong() : 2);
    }

    // A successful save: the seventeen fields in the record, the port globals refreshed from it, the
    // run's own globals untouched, the menu told.
    void saveStoresAndRefreshes()
    {
        Fixture f;
        f.state.settings.DataSource = 1;
        f.state.settings.CompanyName = "Nowa firma";      // typed in this run, stored only at exit
        f.state.settings.DeviceMenuEnabled = false;
        QVERIFY(f.db().exec("UPDATE Glowica SET CzyOdch = 1"));
        QList<int> tested;
        // Records each port number tested and reports success, so no real port is needed.
        f.state.settings.portTester = [&](int n, QString *) { tested << n; return true; };
        // Counts menusChanged signals sent during the save.
        QSignalSpy menus(&f.state.settings, &RunSettings::menusChanged);
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        w.show();
        fillValid(w);
        w.SSCheck1->setChecked(true);
        w.SSCheck4->setChecked(true);
        w.SSCheck3->setChecked(false);
        w.SSCheck2->setChecked(false);
        w.SSCheck5->setChecked(true);
        w.zapisz();
        // Any notice fails the test, and all notices are printed.
        QVERIFY2(f.msg.messages.isEmpty(), qPrintable(f.msg.texts().join('|')));
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));

        const Record s = *f.db().selectOne("SELECT * FROM Glowica");
        QCOMPARE(s.text("NumerF"), QStringLiteral("AB123"));
        QCOMPARE(s.text("NumerW"), QStringLiteral("SW/12/2026"));
        QCOMPARE(s.text("DataW"), QStringLiteral("2026-11-30"));
        QCOMPARE(s.text("NazwaP"), QStringLiteral("Sylvac"));
        QCOMPARE(s.integer("Predkosc"), 4800);
        QCOMPARE(s.text("Parzystosc"), QStringLiteral("O"));
        QCOMPARE(s.integer("BitDanych"), 7);
        QCOMPARE(s.integer("BitStopu"), 2);
        QCOMPARE(s.integer("NumerCom"), 5);
        QCOMPARE(s.integer("StanRTS"), 1);
        QCOMPARE(s.text("Sygnal"), QStringLiteral("?M"));
        QVERIFY(s.flag("CzyCR"));
        QVERIFY(!s.flag("CzyLF"));
        QVERIFY(!s.flag("CzyBitowo"));
        QCOMPARE(s.integer("OdZnak"), 3);
        QCOMPARE(s.integer("DoZnak"), 7);
        QVERIFY(s.flag("CzyPrzez2"));

        // The port was tested once, with the new number 5.
        QCOMPARE(tested, QList<int>{5});
        QCOMPARE(f.state.settings.PortNumber, 5);
        // ReadSignal is the signal text with a CR added, and PortSettings joins speed, parity,
        // data bits and stop bits with commas.
        QCOMPARE(f.state.settings.ReadSignal, QByteArray("?M\r"));
        QCOMPARE(f.state.settings.PortSettings, QStringLiteral("4800,O,7,2"));
        QVERIFY(f.state.settings.ApplyDeviceDeviations);
        // The device menu was turned on, from false. DataSource and the typed company name keep
        // this run's values.
        QVERIFY(f.state.settings.DeviceMenuEnabled);
        QCOMPARE(f.state.settings.DataSource, 1);
        QCOMPARE(f.state.settings.CompanyName, QStringLiteral("Nowa firma"));
        QVERIFY(menus.count() >= 1);
        // Saving leaves the test port closed.
        QVERIFY(!w.testLink()->isOpen());
    }

    // The port tester reports the port missing. The record is still written with port 7, but the
    // run falls back to the keyboard source: DataSource 2, device menu off, and PortNumber,
    // ReadSignal and PortSettings keep their earlier values.
    void saveWithPortMissing()
    {
        Fixture f;
        f.state.settings.DataSource = 1;
        f.state.settings.portTester = [](int, QString *) { return false; };
        const QByteArray signal = f.state.settings.ReadSignal;
        const QString settings = f.state.settings.PortSettings;
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        w.show();
        fillValid(w);
        w.Text7->setText("7");
        w.zapisz();
        QCOMPARE(f.msg.messages.size(), 1);
        // The notice names the device path portmapping gives for port 7.
        QVERIFY(f.msg.texts()[0].startsWith(
            QStringLiteral("Port numer 7 niedostępny. Ustawiam wprowadzanie danych przez klawiaturę.\rSprawdzono "
                           "urządzenie %1.\rSprawdź, czy").arg(portmapping::pathForPort(7))));
        QCOMPARE(f.msg.messages[0].iconKind, 16);
        QCOMPARE(f.msg.messages[0].title, QStringLiteral("UWAGA !!!"));
        QVERIFY(!w.isVisible());
        QCOMPARE(f.state.settings.record.integer("NumerCom"), 7);   // stored all the same
        QCOMPARE(f.state.settings.DataSource, 2);
        QVERIFY(!f.state.settings.DeviceMenuEnabled);
        QCOMPARE(f.state.settings.PortNumber, 2);
        QCOMPARE(f.state.settings.ReadSignal, signal);
        QCOMPARE(f.state.settings.PortSettings, settings);
    }

    void saveHintsAboutDataSource_data()
    {
        QTest::addColumn<int>("dataSource");
        QTest::addColumn<bool>("hint");
        QTest::newRow("keyboard") << 2 << true;
        QTest::newRow("device") << 1 << false;
    }
    // The hint appears only when DataSource is 2, the keyboard, and its title differs from the
    // validation notices.
    void saveHintsAboutDataSource()
    {
        QFETCH(int, dataSource);
        QFETCH(bool, hint);
        Fixture f;
        f.state.settings.DataSource = dataSource;
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        fillValid(w);
        w.zapisz();
        QCOMPARE(f.msg.texts(), hint ? QStringList{kPortHint} : QStringList());
        if (hint)
            QCOMPARE(f.msg.messages[0].title, QStringLiteral("Uwaga !"));
    }

    // A value its field cannot hold keeps the stored one, is said, and the rest is stored.
    void refusedValueIsReported()
    {
        Fixture f;
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        fillValid(w);
        w.Combo2->setEditText("None");
        w.Text9->setText("2,5");
        w.zapisz();
        QCOMPARE(f.msg.messages.size(), 2);
        QVERIFY(f.msg.messages[0].text.contains("Parzystosc"));
        QVERIFY(f.msg.messages[0].text.contains("OdZnak"));
        QCOMPARE(f.msg.messages[1].text, kPortHint);
        // Parity keeps the stored "E" and OdZnak stays Null, while NumerF and the other fields are
        // stored. PortSettings is built from the stored parity.
        QCOMPARE(f.state.settings.record.text("Parzystosc"), QStringLiteral("E"));
        QVERIFY(f.state.settings.record.isNull("OdZnak"));
        QCOMPARE(f.state.settings.record.text("NumerF"), QStringLiteral("AB123"));
        QCOMPARE(f.state.settings.PortSettings, QStringLiteral("4800,E,7,2"));
    }

    // Escape closes the window without storing; NumerF is still Null from the new database.
    void cancelStoresNothing()
    {
        Fixture f;
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        w.show();
        fillValid(w);
        QTest::keyClick(w.Text1, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QVERIFY(f.state.settings.record.isNull("NumerF"));
        QVERIFY(f.msg.messages.isEmpty());
    }

    // Return in a line edit does not save. Return on the focused Command1 does, and the window
    // closes with the record written.
    void enterPressesFocusedButtonOnly()
    {
        Fixture f;
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        w.show();
        fillValid(w);
        QTest::keyClick(w.Text1, Qt::Key_Return);
        QVERIFY(w.isVisible());
        QTest::keyClick(w.Command1, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QCOMPARE(f.state.settings.record.text("NumerF"), QStringLiteral("AB123"));
    }

    void deviationRows()
    {
        // The first window is scoped so it is destroyed before the second opening reads the rows
        // back.
        Fixture f;
        {
            Glowica w(f.state.db(), f.state.handOver, f.state.settings);
            // Both separators are accepted: "0,4" and "1.5". Dimensions are shown with four
            // decimals and deviations with two, e.g. "-0,25".
            addRow(w, "5", "0,4");
            addRow(w, "1.5", "-0,25");
            addRow(w, "10", "1");
            // Added rows appear at the end, in the order they were stored.
            QCOMPARE(gridRows(w), QStringList({"1|5,0000|0,40", "2|1,5000|-0,25", "3|10,0000|1,00"}));
            QVERIFY(w.Text5->text().isEmpty() && w.Text6->text().isEmpty());

            // A double-clicked row is shown for editing and storing changes it.
            w.gridDoubleClick(2);
            QVERIFY(w.editingRow());
            QCOMPARE(w.Text5->text(), QStringLiteral("1,5000"));
            QCOMPARE(w.Text6->text(), QStringLiteral("-0,25"));
            w.Text6->setText("-0,3");
            // Storing changes that row in place, -0,25 to -0,30, and ends the editing.
            w.SSCommand1->click();
            QVERIFY(!w.editingRow());
            QCOMPARE(gridRows(w), QStringList({"1|5,0000|0,40", "2|1,5000|-0,30", "3|10,0000|1,00"}));

            // Storing without a double click adds.
            addRow(w, "2", "0");
            QCOMPARE(w.Grid1->rowCount(), 4);
            QVERIFY(f.msg.messages.isEmpty());
        }
        // Stored rows come back ordered by dimension: 1.5, 2, 5, 10.
        QCOMPARE(storedDeviations(f.db()), QStringList({"1.5 -0.3", "2 0", "5 0.4", "10 1"}));

        // A new opening lists them by dimension.
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        // A new opening numbers the Lp column again in dimension order.
        QCOMPARE(gridRows(w), QStringList({"1|1,5000|-0,30", "2|2,0000|0,00", "3|5,0000|0,40", "4|10,0000|1,00"}));
    }

    // A bad dimension or an empty deviation is refused without a beep, and the focus goes to the
    // field at fault. No row is shown or stored.
    void deviationRowRefused()
    {
        Fixture f;
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        w.show();
        addRow(w, "abc", "1");
        QCOMPARE(f.msg.texts(), QStringList{"Niepoprawna wartość WYMIARU - Popraw !"});
        QCOMPARE(f.msg.beeps, 0);
        QCOMPARE(w.focusWidget(), w.Text5);
        f.msg.clear();
        addRow(w, "1", "");
        QCOMPARE(f.msg.texts(), QStringList{"Niepoprawna wartość ODCHYŁKI - Popraw !"});
        QCOMPARE(w.focusWidget(), w.Text6);
        QCOMPARE(w.Grid1->rowCount(), 0);
        QVERIFY(storedDeviations(f.db()).isEmpty());
    }

    void deleteRow()
    {
        Fixture f;
        QVERIFY(deviations::add(f.db(), 1, 0.5));
        QVERIFY(deviations::add(f.db(), 2, 0.7));
        QVERIFY(deviations::add(f.db(), 3, 0.9));
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);

        // No clicked row: refused without a question.
        w.SSCommand2->click();
        QVERIFY(f.msg.messages.isEmpty());
        QCOMPARE(w.Grid1->rowCount(), 3);

        // The clicked row, asked first; NIE keeps it.
        w.gridClick(2);
        f.msg.answer({Messenger::NIE});
        w.SSCommand2->click();
        // The question names the row, and opens on NIE.
        QCOMPARE(f.msg.texts(), QStringList{"Czy jesteś pewien, że usynąć ?\rWiersz 2: wymiar 2,0000 mm, odchyłka 0,70 µm."});
        // A question whose default answer is NIE, with the same title and icon kind as the
        // notices.
        QVERIFY(f.msg.messages[0].question);
        QVERIFY(f.msg.messages[0].defaultNie);
        QCOMPARE(f.msg.messages[0].title, QStringLiteral("UWAGA !!!"));
        QCOMPARE(f.msg.messages[0].iconKind, 16);
        QCOMPARE(storedDeviations(f.db()).size(), 3);

        f.msg.answer({Messenger::TAK});
        w.SSCommand2->click();
        QCOMPARE(storedDeviations(f.db()), QStringList({"1 0.5", "3 0.9"}));
        // Deleting removes the stored row and refills the grid, renumbered from 1.
        QCOMPARE(gridRows(w), QStringList({"1|1,0000|0,50", "2|3,0000|0,90"}));

        // The grid was refilled: no clicked row again, for deleting and for changing.
        f.msg.clear();
        w.SSCommand2->click();
        QVERIFY(f.msg.messages.isEmpty());
        // Row 1 is opened for editing, clicked and deleted. Its fields are emptied, and the edited
        // row no longer exists.
        w.gridDoubleClick(1);
        w.gridClick(1);
        f.msg.answer({Messenger::TAK});
        w.SSCommand2->click();
        QVERIFY(w.Text5->text().isEmpty() && w.Text6->text().isEmpty());
        w.Text5->setText("4");
        w.Text6->setText("1");
        f.msg.clear();
        w.SSCommand1->click();   // the edited row is gone: no change without a clicked row
        // The first store is refused with this notice and changes nothing. The next press adds a
        // new row instead.
        QCOMPARE(f.msg.texts(), QStringList{"Nie wskazano wiersza tablicy odchyłek do zmiany (wiersz zmienia się po "
                                            "dwukrotnym kliknięciu). Ponowne „Zapisz wiersz” dopisze nowy wiersz."});
        QCOMPARE(storedDeviations(f.db()), QStringList({"3 0.9"}));
        w.SSCommand1->click();   // then a new row
        QCOMPARE(storedDeviations(f.db()), QStringList({"3 0.9", "4 1"}));
    }

    // A deleted row never comes back: double-click, delete, then store at once.
    void deletedRowStaysDeleted_data()
    {
        QTest::addColumn<bool>("doubleClicked");   // the row was opened for editing before the delete
        QTest::newRow("clicked") << false;
        QTest::newRow("double-clicked") << true;
    }
    // Whether the row was only clicked or also double-clicked, deleting it empties the fields. A
    // store straight after is refused for the empty dimension rather than writing the row back.
    void deletedRowStaysDeleted()
    {
        QFETCH(bool, doubleClicked);
        Fixture f;
        QVERIFY(deviations::add(f.db(), 1, 0.5));
        QVERIFY(deviations::add(f.db(), 2, 0.7));
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        w.show();
        if (doubleClicked)
            w.gridDoubleClick(2);
        else
            w.gridClick(2);
        f.msg.answer({Messenger::TAK});
        w.SSCommand2->click();
        QVERIFY(w.Text5->text().isEmpty() && w.Text6->text().isEmpty());
        f.msg.clear();
        w.SSCommand1->click();
        QCOMPARE(f.msg.texts(), QStringList{"Niepoprawna wartość WYMIARU - Popraw !"});
        QCOMPARE(storedDeviations(f.db()), QStringList({"1 0.5"}));
        QCOMPARE(gridRows(w), QStringList({"1|1,0000|0,50"}));
    }

    // Mouse events on the second row's cell go through the grid's viewport like real input.
    void gridClicksByMouse()
    {
        Fixture f;
        QVERIFY(deviations::add(f.db(), 1, 0.5));
        QVERIFY(deviations::add(f.db(), 2, 0.7));
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect cell = w.Grid1->visualItemRect(w.Grid1->item(1, 1));
        // A double click as the window system delivers it: a click, then the double click.
        QTest::mouseClick(w.Grid1->viewport(), Qt::LeftButton, {}, cell.center());
        // A single click makes the row current but does not open it for editing.
        QCOMPARE(w.currentDeviationRow(), 1);
        QVERIFY(!w.editingRow());
        QTest::mouseDClick(w.Grid1->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(w.currentDeviationRow(), 1);
        // The double click opens the same row and loads "2,0000" into Text5.
        QVERIFY(w.editingRow());
        QCOMPARE(w.Text5->text(), QStringLiteral("2,0000"));
    }

    void companyName()
    {
        Fixture f;
        f.state.settings.CompanyName = "Stara";
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QPoint onFrame(w.SSFrame1_1->width() - 10, w.SSFrame1_1->height() - 8);
        QVERIFY(!w.SSFrame1_1->childAt(onFrame));

        // Three answers, one per double click: a new name, an empty answer, and a cancel.
        f.msg.promptAnswers = {"Laboratorium X", "", "<cancel>"};
        QTest::mouseDClick(w.SSFrame1_1, Qt::LeftButton, {}, onFrame);
        QCOMPARE(f.msg.messages.size(), 1);
        QCOMPARE(f.msg.messages[0].text, QStringLiteral("Nazwa firmy"));
        QCOMPARE(f.msg.messages[0].title, QStringLiteral("Wprowadź"));
        // The prompt is titled "Wprowadź" and asks for "Nazwa firmy". The first answer replaces
        // "Stara".
        QCOMPARE(f.state.settings.CompanyName, QStringLiteral("Laboratorium X"));
        QTest::mouseDClick(w.SSFrame1_1, Qt::LeftButton, {}, onFrame);
        QCOMPARE(f.state.settings.CompanyName, QStringLiteral("Laboratorium X"));
        QTest::mouseDClick(w.SSFrame1_1, Qt::LeftButton, {}, onFrame);
        QCOMPARE(f.state.settings.CompanyName, QStringLiteral("Laboratorium X"));
        // Neither the empty answer nor the cancel changes the name, and each double click still
        // asked once.
        QCOMPARE(f.msg.messages.size(), 3);
        // A double click in a control of the frame is the control's.
        QTest::mouseDClick(w.Text7, Qt::LeftButton);
        QCOMPARE(f.msg.messages.size(), 3);
    }

    // The menu entry opens the window modally; the settings record is read again afterwards.
    void openedFromMenu()
    {
        Fixture f;
        Merolin &m = f.window();
        // The record is changed in the database while the window is open, then the window is
        // cancelled. The opener must read the record again even after a cancel to see "X1".
        onModal([&f](QWidget *w) {
            QVERIFY(qobject_cast<Glowica *>(w));
            // Stored behind the window's back: the opener must read it again.
            QVERIFY(f.db().exec("UPDATE Glowica SET NumerF = 'X1'"));
            clickChild(w, "XPButton1");
        }, "Glowica");
        m.actKonfiguracja->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
        QCOMPARE(f.state.settings.record.text("NumerF"), QStringLiteral("X1"));
    }

    // ----- the transmission test over a pseudo-terminal -----

    // Every line of the test list reads whole in the narrow list: position, character (a control
    // character by its name) and code each in its column, in the list's font, the code on screen.
    void testListReadable()
    {
        Fixture f;
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.List1->addItems(reply::testDisplayLines(QByteArray("\x02+12.3450\xb9\r\n", 12)));
        QCoreApplication::processEvents();
        const QImage shot = w.List1->viewport()->grab().toImage();
        const QFontMetrics fm(w.List1->font());
        const QRect view = w.List1->viewport()->rect();
        int checked = 0;
        for (int i = 0; i < w.List1->count(); ++i) {
            const QStringList parts = w.List1->item(i)->text().split('\t');
            QCOMPARE(parts.size(), 3);
            const QRect line = w.List1->visualItemRect(w.List1->item(i));
            // Lines below the visible area are not checked.
            if (line.bottom() > view.bottom())
                break;   // scrolled out of sight
            ++checked;
            // The three column rectangles of a list line. Each must lie in the viewport, hold its
            // text in the list's font and lie left of the next column.
            const auto columns = testLineColumns(line);
            for (int c = 0; c < 3; ++c) {
                const QRect col = columns[std::size_t(c)];
                QVERIFY(view.contains(col));
                QVERIFY2(fm.horizontalAdvance(parts[c]) <= col.width(), qPrintable(parts[c]));
                for (const QChar ch : parts[c])
                    QVERIFY2(fm.inFont(ch), qPrintable(parts[c]));
                if (c > 0)
                    QVERIFY(columns[std::size_t(c - 1)].right() < col.left());
            }
            // The code is drawn where its column stands.
            int ink = 0;
            // Counts pixels darker than gray 110 in the code column. At least one means the code
            // is drawn there.
            for (int y = columns[2].top(); y <= columns[2].bottom() && y < shot.height(); ++y)
                for (int x = columns[2].left(); x <= columns[2].right(); ++x)
                    ink += qGray(shot.pixel(x, y)) < 110;
            QVERIFY2(ink > 0, qPrintable(w.List1->item(i)->text()));
        }
        // At least five lines had to be visible for the check to count.
        QVERIFY(checked >= 5);
        QCOMPARE(w.List1->item(0)->text(), QStringLiteral("1\tSTX\t2"));
        QCOMPARE(w.List1->item(11)->text(), QStringLiteral("12\tLF\t10"));
    }

    // The simulator's arguments, followed by the text typed as start character and character
    // count, and the text the label must show. With the prefix "XY", starting at 3 and taking 3
    // leaves "1,5", taking 2 leaves "1,". Empty boxes show the whole reply with CR LF. Start 2
    // alone drops the leading sign of "-0.500".
    void testText_data()
    {
        QTest::addColumn<QStringList>("simulator");
        QTest::addColumn<QString>("od");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("cut");
        QTest::newRow("sign, whole reply") << QStringList{"--values", "1.25"} << "" << "" << "+1.250\r\n";
        QTest::newRow("prefix, 3 and 3") << QStringList{"--values", "1.5", "--prefix", "XY", "--no-sign", "--comma",
                                                        "--decimals", "1", "--terminator", "cr"}
                                         << "3" << "3" << "1,5";
        QTest::newRow("prefix, 3 and 2") << QStringList{"--values", "1.5", "--prefix", "XY", "--no-sign", "--comma",
                                                        "--decimals", "1", "--terminator", "cr"}
                                         << "3" << "2" << "1,";
        QTest::newRow("only start") << QStringList{"--values", "-0.5"} << "2" << "" << "0.500\r\n";
    }
    void testText()
    {
        QFETCH(QStringList, simulator);
        QFETCH(QString, od);
        QFETCH(QString, count);
        QFETCH(QString, cut);
        Fixture f;
        SerialLine line;
        REQUIRE_SERIAL_LINE(line);
        // The value is written to a file, and the simulator's second argument is replaced by that
        // file's path.
        const QString values = freshTempDir() + "/values.txt";
        {
            QFile file(values);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(simulator[1].toLatin1() + "\n");
        }
        simulator[1] = values;
        // The window's own values count, not the stored ones: the device answers only "?X".
        QVERIFY(line.startSimulator(simulator + QStringList{"--request", "?X"}));
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        w.show();
        // Port 1 is the test's serial line, and "?X" is the request the simulator answers.
        w.Text7->setText("1");
        w.Text8->setText("?X");
        w.SSCheck3->setChecked(true);
        w.SSCheck2->setChecked(false);
        w.Text9->setText(od);
        w.Text10->setText(count);
        w.Command2->click();
        QVERIFY(f.msg.messages.isEmpty());
        QVERIFY(waitForReply(w, "Czekam !!!"));
        QTest::qWait(50);
        QString expected = cut;
        // CR and LF are replaced on both sides by visible symbols, so a mismatch prints readably.
        expected.replace("\r", QString(QChar(0x240D))).replace("\n", QString(QChar(0x240A)));
        QCOMPARE(w.Label2->text().replace(QChar('\r'), QChar(0x240D)).replace(QChar('\n'), QChar(0x240A)), expected);
        const QStringList lines = [&] {
            QStringList l;
            for (int i = 0; i < w.List1->count(); ++i)
                l << w.List1->item(i)->text();
            return l;
        }();
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first().section('\t', 0, 0), QStringLiteral("1"));
        // The list starts with position 1 and ends with a CR (13) or LF (10) line.
        QVERIFY(lines.last().endsWith("\t13") || lines.last().endsWith("\t10"));
        // The port stays open until the next test, saving or closing.
        QVERIFY(w.testLink()->isOpen());
    }

    // The simulator sends the value in binary format. The label shows it with a decimal comma and
    // four decimals.
    void testBinary_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("negative") << "-0.5" << "-0,5000";
        QTest::newRow("positive") << "1.234" << "1,2340";
    }
    void testBinary()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        Fixture f;
        SerialLine line;
        REQUIRE_SERIAL_LINE(line);
        const QString values = freshTempDir() + "/values.txt";
        {
            QFile file(values);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(value.toLatin1() + "\n");
        }
        QVERIFY(line.startSimulator({"--values", values, "--format", "binary", "--decimals", "3"}));
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        w.Text7->setText("1");
        QVERIFY(w.SSCheck2->isChecked());   // the database's first value
        w.Command2->click();
        QVERIFY(waitForReply(w, "Czekam !!!"));
        QCOMPARE(w.Label2->text(), shown);
        // A binary reply adds no lines to the character list.
        QCOMPARE(w.List1->count(), 0);
    }

    // Optical coupling: DTR raised for ten ticks of the 1 ms timer; nothing goes down the line.
    void testOptical()
    {
        Fixture f;
        SerialLine line;
        REQUIRE_SERIAL_LINE(line);
        QSerialPort far;
        // The far end of the line is opened, to see whether anything is written to it.
        far.setPortName(line.path(2));
        QVERIFY(far.open(QIODevice::ReadWrite));
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        w.Text7->setText("1");
        w.SSCheck1->setChecked(true);
        QElapsedTimer t;
        t.start();
        w.Command2->click();
        // The click returns only after the pulse: at least 9 ms passed, ten ticks were counted and
        // Timer1 is stopped.
        QVERIFY(t.elapsed() >= 9);
        QCOMPARE(w.pulseTicks(), 10);
        QVERIFY(!w.Timer1->isActive());
        QVERIFY(w.testLink()->isOpen());
        QTest::qWait(100);
        // The optical test writes no bytes, and the port stays open.
        QCOMPARE(far.readAll(), QByteArray());
        QVERIFY(f.msg.messages.isEmpty());
    }

    // Parity written as "None" or "Even" opens, "Xyz" does not. "1,4" is rounded to port 1. Port 3
    // and "COM" do not open and give the port notice.
    void testPortSettings_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("parity");
        QTest::addColumn<bool>("opens");
        QTest::newRow("parity as a word") << "1" << "None" << true;
        QTest::newRow("even as a word") << "1" << "Even" << true;
        QTest::newRow("no such parity") << "1" << "Xyz" << false;
        QTest::newRow("port rounded") << "1,4" << "E" << true;
        QTest::newRow("no such port") << "3" << "E" << false;
        QTest::newRow("port not a number") << "COM" << "E" << false;
    }
    void testPortSettings()
    {
        QFETCH(QString, port);
        QFETCH(QString, parity);
        QFETCH(bool, opens);
        Fixture f;
        SerialLine line;
        REQUIRE_SERIAL_LINE(line);
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        w.Text7->setText(port);
        w.Combo2->setEditText(parity);
        // No read signal and no CR, so the test only opens the port and sends nothing.
        w.Text8->clear();
        w.SSCheck3->setChecked(false);
        w.Command2->click();
        QCOMPARE(w.testLink()->isOpen(), opens);
        QCOMPARE(f.msg.texts(), opens ? QStringList()
                                      : QStringList{"Problemy z ustawieniem portu Com. Prawdopodobnie przy tych "
                                                    "ustawieniach, transmisja danych łączem RS będzie niemożliwa !"});
    }

    // Garbage and a vanishing line: nothing hangs, the window stays usable.
    void testSurvivesGarbageAndHangUp()
    {
        Fixture f;
        SerialLine line;
        REQUIRE_SERIAL_LINE(line);
        QSerialPort far;
        far.setPortName(line.path(2));
        QVERIFY(far.open(QIODevice::ReadWrite));
        Glowica w(f.state.db(), f.state.handOver, f.state.settings);
        w.Text7->setText("1");
        w.SSCheck2->setChecked(false);
        w.Command2->click();
        QVERIFY(w.testLink()->isOpen());
        // 20000 bytes of (i·37 + 11) mod 256, e.g. 11 for i = 0 and 48 for i = 1. Any byte that
        // would be 10 or 13 becomes 'x', so the junk holds no line end.
        QByteArray junk(20000, '\0');
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((i * 37 + 11) % 256 == 10 || (i * 37 + 11) % 256 == 13 ? 'x' : (i * 37 + 11) % 256);
        far.write(junk);
        far.waitForBytesWritten(1000);
        QTest::qWait(200);
        // Without a CR or LF the reply stays unfinished and nothing is listed.
        QCOMPARE(w.List1->count(), 0);   // no line end: nothing shown
        // A line end completes the reply, and the list must fill within three seconds.
        far.write("\xff\xfe\r\n");
        far.waitForBytesWritten(1000);
        QVERIFY(QTest::qWaitFor([&] { return w.List1->count() > 0; }, 3000));
        // The list stays bounded by the reply buffer size plus four lines, however much junk came
        // first.
        QVERIFY(w.List1->count() <= DeviceLink::kMaxReplyBuffer + 4);
        far.close();
        // Both ends are closed, so the port can no longer be opened.
        line.stop();
        QTest::qWait(200);
        w.Command2->click();   // the port is gone: the notice, nothing else
        // A new test on the vanished line shows the port notice as the last message.
        QVERIFY(f.msg.texts().last().startsWith("Problemy z ustawieniem portu Com."));
    }
};

QTEST_MAIN(TestGlowica)
#include "test_glowica.moc"
