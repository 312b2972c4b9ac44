/*
 * Tests a set of input helpers: numeric and non-empty checks on edit boxes, reading a control's
 * text, larger/smaller comparisons, case-insensitive and wildcard file lookup, a date-length check
 * and a modal date picker. Warnings go to a ScriptedMessenger, which records each message and beep
 * so the tests can compare text, title, icon kind and alignment without showing a box.
 * Focus-sensitive tests build a Form, wait until it is active and move focus to a neutral button,
 * so a helper that refocuses the checked box shows up as a focus change. The date picker test
 * registers a handler with onModal before the call and afterwards asks the modal driver whether it
 * ran ok and is done; init resets that driver before every test.
 */
#include "modaldriver.h"
#include "scriptedmessenger.h"
#include "testenv.h"
#include "ui/datepick.h"
#include "ui/inputops.h"
#include "ui/twips.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Creates or truncates a file holding one byte; a failing QVERIFY here only returns from this
// helper, so the calling test carries on unless it checks for failure itself.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// A small window with one box of each kind, shown and active so that focus can be checked.
struct Form {
    QWidget window;
    // The children are owned by window through the parent pointer and deleted with it; window is
    // declared first, so it already exists when these initializers run.
    QLineEdit *line = new QLineEdit(&window);
    QComboBox *combo = new QComboBox(&window);
    QPushButton *other = new QPushButton(QStringLiteral("Inny"), &window);

    Form()
    {
        // Editable so that setEditText can put any text, such as a word with no list item behind
        // it, into the combo.
        combo->setEditable(true);
        // The line box offsets, 150 and 40 with width 120, reappear in the expected date picker
        // position in datePick.
        line->setGeometry(150, 40, 120, 22);
        combo->setGeometry(150, 80, 120, 22);
        other->setGeometry(10, 120, 80, 26);
        window.resize(400, 200);
        window.move(100, 80);
        window.show();
        window.activateWindow();
    }
    // Returns true only when the window became active and focus now rests on the neutral button,
    // the baseline against which later focus checks are read.
    bool settle()
    {
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        other->setFocus();
        return QApplication::focusWidget() == other;
    }
};

} // namespace

class TestInputOps : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }
    // Runs before every test function, so a handler or result left by an earlier test cannot leak
    // into the next.
    void init() { modalDriver().reset(); }

    // A result of -1 means the text was accepted as a number and 0 means it was rejected with a
    // warning; comma and full stop decimals, a sign and blanks around the number pass, while
    // trailing units fail.
    void sprawdzLiczbe_data()
    {
        QTest::addColumn<bool>("combo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::newRow("comma decimal") << false << "12,5" << -1;
        QTest::newRow("full stop decimal") << false << "12.5" << -1;
        QTest::newRow("negative") << false << "-3" << -1;
        QTest::newRow("blanks around") << false << " 7 " << -1;
        QTest::newRow("empty") << false << "" << 0;
        QTest::newRow("letters") << false << "abc" << 0;
        QTest::newRow("unit after number") << false << "5 mm" << 0;
        QTest::newRow("combo number") << true << "9600" << -1;
        QTest::newRow("combo typed text") << true << "szybko" << 0;
    }
    void sprawdzLiczbe()
    {
        QFETCH(bool, combo);
        QFETCH(QString, text);
        QFETCH(int, result);
        Form f;
        QVERIFY(f.settle());
        // The same check is run on either kind of box, so one table covers both.
        QWidget *box = combo ? static_cast<QWidget *>(f.combo) : f.line;
        if (combo)
            f.combo->setEditText(text);
        else
            f.line->setText(text);
        ScriptedMessenger m;
        const QString message = QStringLiteral("Wprowadzona wartość nie jest liczbą!");
        QCOMPARE(SprawdzLiczbe(box, message, m), result);
        // Accepted input must be silent and leave focus where settle put it; rejected input must
        // give exactly one beep and one message and move focus to the box.
        if (result == -1) {
            QVERIFY(m.messages.isEmpty());
            QCOMPARE(m.beeps, 0);
            QCOMPARE(QApplication::focusWidget(), f.other);
        } else {
            QCOMPARE(m.beeps, 1);
            QCOMPARE(m.messages.size(), 1);
            const Message &msg = m.messages.first();
            QVERIFY(!msg.question);
            QCOMPARE(msg.text, message);
            QCOMPARE(msg.alignment, 2);
            QCOMPARE(msg.iconKind, 16);
            QCOMPARE(msg.title, QStringLiteral("UWAGA !!!"));
            // An editable combo hands focus to its inner line edit, so focus on a child of the box
            // also counts.
            QVERIFY(QApplication::focusWidget() == box || box->isAncestorOf(QApplication::focusWidget()));
        }
    }

    void requireFilled_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("filled");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("text") << "COM1" << true;
        // Only an empty string is rejected; a single blank counts as filled.
        QTest::newRow("blank counts as text") << " " << true;
    }
    void requireFilled()
    {
        QFETCH(QString, text);
        QFETCH(bool, filled);
        Form f;
        QVERIFY(f.settle());
        f.line->setText(text);
        ScriptedMessenger m;
        QCOMPARE(RequireFilled(f.line, QStringLiteral("Podaj tekst zapytania."), m), filled);
        QCOMPARE(m.messages.size(), filled ? 0 : 1);
        QCOMPARE(m.beeps, filled ? 0 : 1);
        if (!filled) {
            QCOMPARE(m.lastText(), QStringLiteral("Podaj tekst zapytania."));
            QCOMPARE(m.messages.first().iconKind, 16);
            QCOMPARE(m.messages.first().title, QStringLiteral("UWAGA !!!"));
            QCOMPARE(m.messages.first().alignment, 2);
            QCOMPARE(QApplication::focusWidget(), f.line);
        } else {
            QCOMPARE(QApplication::focusWidget(), f.other);
        }
    }

    // A non-editable combo gives its current item text, here index 1, "E"; an editable one gives
    // the typed text; a null pointer and a plain widget both give a null string.
    void controlTexts()
    {
        QLineEdit line(QStringLiteral("a"));
        QComboBox plain;
        plain.addItems({QStringLiteral("N"), QStringLiteral("E")});
        plain.setCurrentIndex(1);
        QComboBox editable;
        editable.setEditable(true);
        editable.setEditText(QStringLiteral("typed"));
        QPlainTextEdit text(QStringLiteral("x\ny"));
        QLabel label(QStringLiteral("etykieta"));
        QCOMPARE(controlText(&line), QStringLiteral("a"));
        QCOMPARE(controlText(&plain), QStringLiteral("E"));
        QCOMPARE(controlText(&editable), QStringLiteral("typed"));
        QCOMPARE(controlText(&text), QStringLiteral("x\ny"));
        QCOMPARE(controlText(&label), QStringLiteral("etykieta"));
        QCOMPARE(controlText(nullptr), QString());
        QWidget bare;
        QCOMPARE(controlText(&bare), QString());
    }

    void largerAndSmaller_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("larger");
        QTest::addColumn<double>("smaller");
        QTest::newRow("ordered") << 1.0 << 2.0 << 2.0 << 1.0;
        QTest::newRow("reversed") << 5.5 << -2.0 << 5.5 << -2.0;
        QTest::newRow("equal") << 3.0 << 3.0 << 3.0 << 3.0;
        // An empty starting value takes part as 0.
        QTest::newRow("null start, negative") << kNull << -3.0 << 0.0 << -3.0;
        QTest::newRow("null start, positive") << kNull << 4.0 << 4.0 << 0.0;
        // With the empty value taken as 0, -1 against 0 gives 0 as larger and -1 as smaller.
        QTest::newRow("null second") << -1.0 << kNull << 0.0 << -1.0;
        QTest::newRow("both null") << kNull << kNull << 0.0 << 0.0;
    }
    void largerAndSmaller()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, larger);
        QFETCH(double, smaller);
        QCOMPARE(Wiekszy(a, b), larger);
        QCOMPARE(Mniejszy(a, b), smaller);
    }

    // Two ints give an int back, an int and a double are compared as numbers, and two strings are
    // compared as text, so "b" is larger than "a".
    void largerAndSmallerOfOtherTypes()
    {
        QCOMPARE(Wiekszy(3, 7), 7);
        QCOMPARE(Mniejszy(3, 7), 3);
        QCOMPARE(Wiekszy(2, 2.5), 2.5);   // mixed: compared as numbers
        QCOMPARE(Wiekszy(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b"));
    }

    // The expected value is the length of the matched file name, 0 when nothing matches:
    // Merolin.mdb is 11, DrukR.TXT 9, both GIF names 12 and README 6.
    void jestPlik()
    {
        const QString dir = freshTempDir();
        touch(dir + QStringLiteral("/Merolin.mdb"));
        touch(dir + QStringLiteral("/DrukR.TXT"));
        touch(dir + QStringLiteral("/Raport12.GIF"));
        touch(dir + QStringLiteral("/raport03.gif"));
        touch(dir + QStringLiteral("/README"));
        // A folder with a plain name, to show that a directory is never reported as a file.
        QDir(dir).mkdir(QStringLiteral("Obrazy"));

        struct Case { QString path; int length; };
        const QList<Case> cases = {
            {dir + "/Merolin.mdb", 11},
            {dir + "/Merolin.MDB", 11},           // looked up in capitals, created in lower case
            {dir + "/MEROLIN.mdb", 11},
            {dir + "\\Merolin.MDB", 11},          // the program's paths may use a backslash
            {dir + "/drukr.txt", 9},
            {dir + "/Logo.jpg", 0},
            {dir + "/Obrazy", 0},                 // a folder is no file
            {dir + "/Obrazy/", 0},
            {dir + "/brak/Merolin.mdb", 0},
            {QString(), 0},
            {dir + "/Raport*.GIF", 12},           // the first match in name order: raport03.gif
            {dir + "/*.gif", 12},
            {dir + "/*.txt", 9},
            {dir + "/*.*", 9},                    // every file, with or without extension: DrukR.TXT first
            {dir + "/READ*.*", 6},                // "*.*" style pattern also finds a name without a dot
            {dir + "/*.jpg", 0},
            {dir + "/brak/*.gif", 0},
            {dir + "/R?port12.gif", 12},
        };
        // The failure message reruns the lookup so the actual length is shown next to the path.
        for (const Case &c : cases) {
            const int expected = c.length;
            QVERIFY2(JestPlik(c.path) == expected,
                     qPrintable(QStringLiteral("%1 -> %2, expected %3").arg(c.path).arg(JestPlik(c.path)).arg(expected)));
        }
    }

    // A hit returns the directory plus the name as spelled on disk; a miss, a missing directory or
    // an empty name gives a null string.
    void findFileNoCase()
    {
        const QString dir = freshTempDir();
        touch(dir + QStringLiteral("/Merolin.mdb"));
        QCOMPARE(::findFileNoCase(dir, QStringLiteral("Merolin.MDB")), dir + QStringLiteral("/Merolin.mdb"));
        QCOMPARE(::findFileNoCase(dir, QStringLiteral("Merolin.mdb")), dir + QStringLiteral("/Merolin.mdb"));
        QCOMPARE(::findFileNoCase(dir, QStringLiteral("Kopia.mdb")), QString());
        QCOMPARE(::findFileNoCase(dir + QStringLiteral("/brak"), QStringLiteral("Merolin.mdb")), QString());
        QCOMPARE(::findFileNoCase(dir, QString()), QString());
        // When both spellings exist the exact one wins.
        touch(dir + QStringLiteral("/Merolin.MDB"));
        QCOMPARE(::findFileNoCase(dir, QStringLiteral("Merolin.MDB")), dir + QStringLiteral("/Merolin.MDB"));
        QCOMPARE(::findFileNoCase(dir, QStringLiteral("Merolin.mdb")), dir + QStringLiteral("/Merolin.mdb"));
    }

    // Only the length is checked: exactly ten characters pass, anything else beeps and shows the
    // format message.
    void dateLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("ten characters") << "2023-05-17" << true;
        QTest::newRow("ten, not a date") << "2023-13-45" << true;   // only the length is tested here
        QTest::newRow("short") << "2023-5-17" << false;
        QTest::newRow("long") << "2023-05-170" << false;
        QTest::newRow("empty") << "" << false;
    }
    void dateLength()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QLineEdit box(text);
        ScriptedMessenger m;
        QCOMPARE(checkDateLength(&box, m), ok);
        QCOMPARE(m.beeps, ok ? 0 : 1);
        QCOMPARE(m.messages.size(), ok ? 0 : 1);
        if (!ok) {
            const Message &msg = m.messages.first();
            QCOMPARE(msg.text, QStringLiteral("Niepoprawny format daty.\nStosowany w programie format  RRRR-MM-DD"));
            QCOMPARE(msg.alignment, 2);
            QCOMPARE(msg.iconKind, 16);
            QCOMPARE(msg.title, QStringLiteral("UWAGA !!!"));
            QVERIFY(!msg.question);
        }
    }

    // The handler always moves the selection three days forward before closing, so only OK or
    // Enter write a new date; cancel, Esc and the close box leave the text as it was. Text that is
    // no date in yyyy-MM-dd form opens the calendar at today. For the Enter row 2024-02-27 plus
    // three days crosses the leap day, 28 and 29 February, to 2024-03-01.
    void datePick_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("how");       // "ok", "cancel", "esc", "close", "double"
        QTest::addColumn<QString>("after");
        const QDate today = QDate::currentDate();
        const QString todayPlus3 = today.addDays(3).toString(QStringLiteral("yyyy-MM-dd"));
        QTest::newRow("valid date, OK") << "2023-05-17" << QDate(2023, 5, 17) << "ok" << "2023-05-20";
        QTest::newRow("valid date, cancel") << "2023-05-17" << QDate(2023, 5, 17) << "cancel" << "2023-05-17";
        QTest::newRow("valid date, Esc") << "2023-05-17" << QDate(2023, 5, 17) << "esc" << "2023-05-17";
        QTest::newRow("valid date, close box") << "2023-05-17" << QDate(2023, 5, 17) << "close" << "2023-05-17";
        QTest::newRow("invalid date starts today") << "2023-13-45" << today << "ok" << todayPlus3;
        QTest::newRow("invalid date, cancel") << "2023-13-45" << today << "cancel" << "2023-13-45";
        QTest::newRow("other format starts today") << "17.05.2023" << today << "ok" << todayPlus3;
        QTest::newRow("Enter on the day confirms") << "2024-02-27" << QDate(2024, 2, 27) << "enter" << "2024-03-01";
    }
    void datePick()
    {
        QFETCH(QString, text);
        QFETCH(QDate, start);
        QFETCH(QString, how);
        QFETCH(QString, after);
        Form f;
        QVERIFY(f.settle());
        f.line->setText(text);

        QDate startSeen;
        QPoint posSeen;
        QStringList captions;
        bool polish = false;
        // Runs while the picker is open: finds the calendar and both buttons by object name,
        // records the start date, window position and captions, checks for Polish month names with
        // Monday first, then shifts the date and closes the dialog in the way the row asks.
        onModal([&](QWidget *w) {
            auto *cal = w->findChild<QCalendarWidget *>(QStringLiteral("Calendar1"));
            auto *ok = w->findChild<QPushButton *>(QStringLiteral("Command1"));
            auto *cancel = w->findChild<QPushButton *>(QStringLiteral("Command2"));
            QVERIFY(cal && ok && cancel);
            startSeen = cal->selectedDate();
            posSeen = w->pos();
            captions << ok->text() << cancel->text();
            polish = cal->locale().language() == QLocale::Polish
                && cal->locale().standaloneMonthName(5) == QStringLiteral("maj")
                && cal->firstDayOfWeek() == Qt::Monday;
            cal->setSelectedDate(cal->selectedDate().addDays(3));
            if (how == QLatin1String("ok"))
                ok->click();
            else if (how == QLatin1String("cancel"))
                cancel->click();
            else if (how == QLatin1String("esc"))
                QTest::keyClick(w, Qt::Key_Escape);
            else if (how == QLatin1String("close"))
                w->close();
            else if (how == QLatin1String("enter"))
                QTest::keyClick(cal->findChild<QAbstractItemView *>(), Qt::Key_Return);
        }, "DatePick");
        // Returns whether the box text was replaced, which the later comparison ties to the text
        // having changed.
        const bool confirmed = ::datePick(f.line, &f.window);
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
        QCOMPARE(startSeen, start);
        QCOMPARE(f.line->text(), after);
        // Only the OK and Enter rows end with a different text, so only they count as confirmed.
        QCOMPARE(confirmed, after != text);
        QCOMPARE(captions, QStringList({QStringLiteral("&OK"), QStringLiteral("&Anuluj")}));
        QVERIFY(polish);
        // Left edge: window left + box left + box width + 100 twips; top: window top + box top + 300.
        const QPoint expected(f.window.pos().x() + 150 + 120 + tw(100), f.window.pos().y() + 40 + tw(300));
        QCOMPARE(posSeen, expected);
    }

    // x adds window 50, frame 30, box 10 and box width 90, that is 180, before the fixed offset; y
    // adds 60, 20 and 15, that is 95, proving the frame's own offset is included.
    void datePickOfBoxInsideAFrame()
    {
        // The box position counts within its window even when the box sits in a frame.
        QWidget window;
        QWidget frame(&window);
        frame.setGeometry(30, 20, 300, 100);
        QLineEdit box(&frame);
        box.setGeometry(10, 15, 90, 22);
        window.resize(400, 200);
        window.move(50, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(datePickPosition(&box, nullptr),
                 QPoint(50 + 30 + 10 + 90 + tw(100), 60 + 20 + 15 + tw(300)));
    }
};

// Creates the application object and runs every private slot in declaration order, with init
// before each one.
QTEST_MAIN(TestInputOps)
#include "test_inputops.moc"
