// The windows of the additional measurements (measuring force, side force, angular force,
// repeatability) through the real windows: what they show, the cell editor and its Enter walk, the
// checks of "&Zapisz", the rows they store and the results they hand to the ">>" buttons of
// PomiarInne and PopSpr; nothing written before "&Zapisz", a failed write keeping the window open,
// and PopSpr's "&Anuluj" putting the check's rows back. The arithmetic and the store underneath
// are tested directly.
#include "app/appstate.h"
#include "checks/popspr.h"
#include "fixture.h"
#include "measure/extracalc.h"
#include "measure/extragrid.h"
#include "measure/pomiarinne.h"
#include "measure/pomnacisk.h"
#include "measure/pomsilab.h"
#include "measure/pomsilak.h"
#include "measure/pomzrw.h"
#include "modaldriver.h"
#include "store/checks.h"
#include "store/extrameasurements.h"
#include "testenv.h"
#include "ui/twips.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QtTest>
#include <type_traits>
#include <memory>

namespace {

// The message expected from every check of "&Zapisz" that finds a reading or box not holding a
// number.
const QString kNotNumber = QStringLiteral("Wprowadzona wartość nie jest liczbą - Popraw!");

// Saves a PNG of the widget under the given name in the directory named by MEROLIN_GRAB_DIR. With
// the variable unset or empty nothing is written, so screenshots never affect a result.
void grabIfAsked(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("MEROLIN_GRAB_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A database with one gauge and the number of a check (not stored), and the run that the windows
// opened here save into (of a stored check: they show what is stored).
struct Env {
    Fixture f;
    ExtraKeys keys;
    ExtraDraft draft;
    // The gauge is stored and becomes the current gauge. The check number 7 is only placed in the
    // keys and the selection, and no check row is written. ValueFormat decides how averages and
    // results are rounded in the windows.
    explicit Env(const QString &valueFormat = QStringLiteral("0"))
    {
        keys.gaugeId = f.addGauge();
        keys.checkId = 7;
        f.state.sel.ValueFormat = valueFormat;
        Record g = *f.db().selectOne("SELECT * FROM Baza WHERE ID = ?", {keys.gaugeId});
        f.state.sel.currentGauge = g;
        f.state.sel.CurrentCheckId = keys.checkId;
        // The run is rebuilt after the keys are filled, so that it belongs to this gauge and
        // check.
        draft = ExtraDraft(keys, false);
    }
    Database &db() { return f.db(); }
    ScriptedMessenger &msg() { return f.msg; }
    // Uses the four-argument constructor when the window type accepts a Selection, and the
    // three-argument one otherwise. Returns null when load fails. Otherwise the window is shown
    // and waited for until it is active, because the tests check focus; if it never becomes active
    // there is only a warning.
    template <typename W>
    std::unique_ptr<W> open(ExtraDraft *run = nullptr)
    {
        ExtraDraft &into = run ? *run : draft;
        std::unique_ptr<W> w;
        if constexpr (std::is_constructible_v<W, Database &, HandOver &, Selection &, ExtraDraft &>)
            w = std::make_unique<W>(f.state.db(), f.state.handOver, f.state.sel, into);
        else
            w = std::make_unique<W>(f.state.db(), f.state.handOver, into);
        if (!w->load())
            return nullptr;
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }
    // Writes one InnePomiary row of the given kind with the values in P1, P2 and onward; a checkId
    // of 0 means the Env's own check.
    void insert(int kat, const QVariantList &p, qint64 checkId = 0)
    {
        Record r;
        r.set("ID", keys.gaugeId).set("IDid", checkId ? checkId : keys.checkId).set("Kat", kat);
        for (int i = 0; i < p.size(); ++i)
            r.set(QStringLiteral("P%1").arg(i + 1), p[i]);
        QVERIFY(db().insert("InnePomiary", r));
    }
    // The rows of a kind as they would be stored with the check: what the run (this one unless given)
    // saved, else what is stored.
    QVector<Record> rows(int kat, const ExtraDraft *run = nullptr)
    {
        // The run is written and the rows are read back while one Transaction object is alive, so
        // the read sees what writeExtraDraft put in.
        Transaction t(db());
        writeExtraDraft(db(), keys.gaugeId, keys.checkId, run ? *run : draft);
        return *loadExtraRows(db(), keys, kat);
    }
    // The whole table as text, every value with its storage type and each row's place.
    QString dump()
    {
        QString out;
        // Lists each row's rowid and every field with its storage type. A comparison of two dumps
        // therefore also catches a row in a different place, or a value stored as text instead of
        // a number.
        for (const Record &r : db().select("SELECT rowid AS place, * FROM InnePomiary ORDER BY rowid")) {
            for (const QString &fld : r.fields())
                out += fld + '=' + r.value(fld).typeName() + ':' + r.value(fld).toString() + ' ';
            out += '\n';
        }
        return out;
    }
};

// Types into the cell as a user does: a click on the cell, the text, Enter.
void typeCell(QTableWidget *grid, QLineEdit *editor, int row, int col, const QString &text)
{
    // Clicking the cell's centre is what opens the editor over it. Select-all and Delete empty the
    // editor before typing, and Enter commits. A failing QVERIFY here returns from this helper
    // only, and the failure is still recorded.
    const QRect r = grid->visualItemRect(grid->item(row, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QVERIFY(editor->isVisible());
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// Types the point, then the grams from ColFirstReading on; a list shorter than six leaves the
// remaining reading cells as they were.
void typeForceRow(PomNacisk &w, int row, const QString &point, const QStringList &grams)
{
    typeCell(w.Grid1, w.Text1, row, PomNacisk::ColPoint, point);
    for (int k = 0; k < grams.size(); ++k)
        typeCell(w.Grid1, w.Text1, row, PomNacisk::ColFirstReading + k, grams[k]);
}

// QStringList::value gives an empty string past the end, so a list of fewer than three clears the
// boxes left over.
void setBalance(PomNacisk &w, const QStringList &g)
{
    for (int i = 0; i < 3; ++i)
        w.Text2[i]->setText(g.value(i));
}

// A cell without an item counts as empty text, so whole rows compare as lists.
QStringList rowTexts(QTableWidget *grid, int row)
{
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        out << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
    return out;
}

// Column as x and row as y, matching the QPoint(column, row) values the tests expect.
QPoint editorCell(CellEditor *e) { return QPoint(e->col(), e->row()); }

} // namespace

class TestExtraMeasure : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }
    // Resetting before each test keeps handlers or records left by an earlier test out of this
    // one.
    void init() { modalDriver().reset(); }

    // ---------------------------------------------------------------- arithmetic

    void forceArithmetic_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QList<double>>("readings");   // one point: 1 up, 1 down, 2 up, 2 down, 3 up, 3 down
        QTest::addColumn<double>("up");
        QTest::addColumn<double>("down");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("spread");
        QTest::addColumn<double>("hysteresis");
        // Newtons are grams · g_n (9,80665 m/s²): 120 g is 1,18 N, 2 g 0,0196 N.
        QTest::newRow("averages as shown, format 0") << "0" << QList<double>{120, 118, 121, 117, 119, 118} << 120.0
                                                     << 118.0 << 1.176798 << 0.0196133 << 0.0196133;
        // Readings 118, 118, 118, 119, 119.2 and 118.8 average 118.4 rising and 118.6 falling,
        // shown as 118 and 119. The maximum is then 119 g, 1.16699135 N, and the spread and
        // hysteresis are 1 g.
        QTest::newRow("118.4 and 118.6 shown as 118 and 119")
            << "0" << QList<double>{118, 118, 118, 119, 119.2, 118.8} << 118.0 << 119.0 << 1.16699135 << 0.00980665
            << 0.00980665;
        // Rising 120, 121, 119 average 120; falling 118, 117, 118 average 117.667. That is shown
        // as 118 with format 0 and 117.7 with format 0.0, which makes the difference 2.3 g,
        // 0.022555295 N, instead of 2 g.
        QTest::newRow("format 0.0 keeps a decimal") << "0.0" << QList<double>{120, 118, 121, 117, 119, 118} << 120.0
                                                    << 117.7 << 1.176798 << 0.022555295 << 0.022555295;
        // Six equal readings give no spread or hysteresis; 152 · 9.80665 / 1000 is the maximum
        // 1.4906108.
        QTest::newRow("152 g is 1,49 N") << "0" << QList<double>{152, 152, 152, 152, 152, 152} << 152.0 << 152.0
                                         << 1.4906108 << 0.0 << 0.0;
    }
    void forceArithmetic()
    {
        QFETCH(QString, format);
        QFETCH(QList<double>, readings);
        QFETCH(double, up);
        QFETCH(double, down);
        QFETCH(double, maximum);
        QFETCH(double, spread);
        QFETCH(double, hysteresis);
        ForceReadings r;
        // The six readings in the order of the column comment: rising and falling for each of the
        // three measurements.
        std::copy(readings.begin(), readings.end(), r.begin());
        const auto a = forceAverages(r, format);
        QVERIFY(a);
        QCOMPARE(a->up, up);
        QCOMPARE(a->down, down);
        // The results of a single point: its larger average is the maximum, and the difference of
        // the two is both spread and hysteresis.
        const auto res = forceResults({*a});
        QVERIFY(res);
        QCOMPARE(res->maximum, maximum);
        QCOMPARE(res->spread, spread);
        QCOMPARE(res->hysteresis, hysteresis);
        // A single empty reading is enough for forceAverages to return nothing, and forceResults
        // returns nothing for no points.
        r[3] = kNull;
        QVERIFY(!forceAverages(r, format));
        QVERIFY(!forceResults({}));
    }

    // Several points: the extremes over every average, the hysteresis the largest difference at one point.
    void forceResultsOverPoints()
    {
        // The six averages run from 96 to 110 g, and the per-point differences are 4, 7 and 1 g,
        // of which 7 is the largest.
        const auto r = forceResults({{100, 104}, {110, 103}, {96, 97}});
        QCOMPARE(r->maximum, 1.0787315);   // 110 g
        QCOMPARE(r->spread, 0.1372931);    // 14 g
        QCOMPARE(r->hysteresis, 0.06864655);   // 7 g
    }

    void otherArithmetic()
    {
        // The spread is the largest reading minus the smallest, with 0 counted among them: 2 −
        // (−1) = 3, 5 − 0 = 5 and 0 − (−4) = 4.
        QCOMPARE(readingSpread({-1, 0, 2, 1, 1, 0}), 3.0);
        QCOMPARE(readingSpread({3, 4, 5}), 5.0);          // 0 takes part
        QCOMPARE(readingSpread({-3, -4, -2}), 4.0);
        QCOMPARE(largestForce(1.2, 1.5, 1.4), 1.5);
        // An empty force is skipped, so the largest of 2.5 and 1.4 is 2.5; with all three empty
        // the result is empty.
        QCOMPARE(largestForce(2.5, kNull, 1.4), 2.5);
        QCOMPARE(largestForce(-1, kNull, kNull), 0.0);    // an empty start compares as 0
        QVERIFY(isNull(largestForce(kNull, kNull, kNull)));
        QCOMPARE(sideForceChange(2, 5), 3.0);
        // The change is taken in single precision, so 0.3 − 0.1 equals the difference of the two
        // floats rather than the double 0.2.
        QCOMPARE(sideForceChange(0.1, 0.3), double(0.3f) - double(0.1f));
        QCOMPARE(shownValue(117.666, "0"), 118.0);
        QCOMPARE(shownValue(117.666, "0.00"), 117.67);
        // A blank text and 1e39, which lies above the largest float of about 3.4e38, both give an
        // empty value; a decimal comma is accepted.
        QVERIFY(isNull(typedValue(" ")));
        QVERIFY(isNull(typedValue("1e39")));
        QCOMPARE(typedValue("2,5"), 2.5);
    }

    // ---------------------------------------------------------------- store

    // A save replaces every row of its kinds as one unit; a refused write changes nothing.
    void storeReplacesAsOneUnit()
    {
        // Check 7 gets four force rows, a balance row and a repeatability row. Check 99 gets one
        // force row, which the replacement must leave alone.
        Env e;
        for (int i = 1; i <= 4; ++i)
            e.insert(KatForce, {i, 1.0});
        e.insert(KatBalance, {100, 101, 102});
        e.insert(KatRepeatability, {1, 1, 1, 1});
        e.insert(KatForce, {1.0}, 99);   // another check
        QVector<Record> rows;
        // The two new force rows are out of point order, and the second holds P2 as the text
        // "1,1".
        rows << Record().set("Kat", int(KatForce)).set("P1", 2.5).set("P2", 1.2)
             << Record().set("Kat", int(KatForce)).set("P1", 0.5).set("P2", "1,1");
        QString err;
        // Both force and balance rows are replaced by a list that holds only force rows. This
        // removes the balance row, while the repeatability row and check 99 stay.
        QVERIFY2(replaceExtraRows(e.db(), e.keys, {KatForce, KatBalance}, rows, &err), qPrintable(err));
        const QVector<Record> force = e.rows(KatForce);
        QCOMPARE(force.size(), 2);
        QCOMPARE(force[0].num("P1"), 0.5);   // read back in P1 order
        // The text "1,1" comes back as the number 1.1, compared at float precision.
        QCOMPARE(float(force[0].num("P2")), 1.1f);
        // ID and IDid come from the keys, since the given records carry only Kat and readings.
        QCOMPARE(force[1].integer("ID"), e.keys.gaugeId);
        QCOMPARE(force[1].integer("IDid"), e.keys.checkId);
        QVERIFY(e.rows(KatBalance).isEmpty());
        QCOMPARE(e.rows(KatRepeatability).size(), 1);
        QCOMPARE(e.db().select("SELECT * FROM InnePomiary WHERE IDid = 99").size(), 1);

        const QString before = e.dump();
        // The trigger aborts only rows with P1 above 2. The rows are given in the order 0.5 then
        // 2.5, so the first insert passes before the second aborts. An unchanged dump therefore
        // shows that the deletion and that first insert were undone together.
        QVERIFY(e.db().exec("CREATE TRIGGER refuse BEFORE INSERT ON InnePomiary WHEN NEW.P1 > 2 "
                            "BEGIN SELECT RAISE(ABORT, 'dysk pełny'); END"));
        QVERIFY(!replaceExtraRows(e.db(), e.keys, {KatForce}, {rows[1], rows[0]}, &err));
        QVERIFY(err.contains("dysk pełny"));
        QCOMPARE(e.dump(), before);
    }

    // ---------------------------------------------------------------- PomNacisk

    void pomNaciskLayout()
    {
        Env e;
        auto w = e.open<PomNacisk>();
        QCOMPARE(w->windowTitle(), QStringLiteral("Pomiary dodatkowe"));
        QCOMPARE(w->Grid1->columnCount(), 9);
        // Widths in twips, converted by tw as the grid sets them.
        const int widths[] = {750, 750, 1100, 750, 750, 750, 750, 750, 750};
        for (int c = 0; c < 9; ++c)
            QCOMPARE(w->Grid1->columnWidth(c), tw(widths[c]));
        // Each cell is row, column, rows spanned, columns spanned and text. The three left columns
        // span all three heading rows, and each measurement number spans its rising and falling
        // columns.
        const QVector<HeadingCell> expected{
            {0, 0, 3, 1, "Średnia dla wskazań czujnika rosnąco [g]"},
            {0, 1, 3, 1, "Średnia dla wskazań czujnika malejąco [g]"},
            {0, 2, 3, 1, "Punkt zakresu pomiarowego czujnika [mm]"},
            {0, 3, 1, 2, "1"}, {0, 5, 1, 2, "2"}, {0, 7, 1, 2, "3"},
            {1, 3, 1, 2, "Dla wskazań czujnika"}, {1, 5, 1, 2, "Dla wskazań czujnika "},
            {1, 7, 1, 2, "Dla wskazań czujnika"},
            {2, 3, 1, 1, "rosnąco [g]"}, {2, 4, 1, 1, "malejąco [g]"}, {2, 5, 1, 1, "rosnąco [g]"},
            {2, 6, 1, 1, "malejąco [g]"}, {2, 7, 1, 1, "rosnąco [g]"}, {2, 8, 1, 1, "malejąco [g]"}};
        QCOMPARE(w->heading()->cells(), expected);
        // Two heading rows of 255 twips and a third of 509.
        QCOMPARE(w->heading()->height(), tw(255) * 2 + tw(509));
        QCOMPARE(w->Label1->text(), QStringLiteral("Wskazania wagi w początkowym ruchu trzpienia przy podnoszeniu"));
        QCOMPARE(w->SSCommand1->text(), QStringLiteral("&Dodaj wiersz"));
        QCOMPARE(w->SSCommand2->text(), QStringLiteral("&Usuń wiersz"));
        QCOMPARE(w->Command1->text(), QStringLiteral("&Zapisz"));
        QCOMPARE(w->Command2->text(), QStringLiteral("&Anuluj"));
        // One empty point, the editor open on its point cell.
        QCOMPARE(w->Grid1->rowCount(), 1);
        // The editor lies exactly over the point cell of the single empty row.
        QVERIFY(w->Text1->isVisible());
        QCOMPARE(editorCell(w->editor()), QPoint(PomNacisk::ColPoint, 0));
        QCOMPARE(w->Text1->geometry(), w->Grid1->visualItemRect(w->Grid1->item(0, PomNacisk::ColPoint)));

        // The heading as drawn: a merged cell has no line inside, separate cells have one.
        const QImage img = w->heading()->grab().toImage();
        if (!qEnvironmentVariableIsEmpty("MEROLIN_GRAB_DIR"))
            img.save(qEnvironmentVariable("MEROLIN_GRAB_DIR") + "/heading.png");
        const QColor line = w->heading()->palette().color(QPalette::Dark);
        // A line counts as found up to one pixel either side of x, so a line drawn one pixel off
        // the computed edge still counts.
        auto lineAt = [&](int x, int y) {
            for (int dx = -1; dx <= 1; ++dx)
                if (img.pixel(x + dx, y) == line.rgb())
                    return true;
            return false;
        };
        // At 15 twips a pixel, y2 = 910 / 15 = 60. That is below the 510 twips, or 34 pixels, of
        // rows 0 and 1, and so inside row 2.
        const int y0 = 3, y2 = (255 + 255 + 400) / 15;   // inside heading rows 0 and 2
        // The pixel column just before a section starts is the boundary with the section on its
        // left.
        const int between34 = w->heading()->sectionViewportPosition(4) - 1;
        const int between45 = w->heading()->sectionViewportPosition(5) - 1;
        QVERIFY(!lineAt(between34, y0));   // "1" spans columns 3 and 4
        QVERIFY(lineAt(between45, y0));
        QVERIFY(lineAt(between34, y2));    // row 2 is not merged
        // Ten pixels into column 0 and 40 pixels down is past both inner row boundaries. That
        // point lies inside the averages cell that spans all three rows, so no line is drawn
        // there.
        QVERIFY(!lineAt(w->heading()->sectionViewportPosition(0) + 10, 40));
        grabIfAsked(w.get(), "pomnacisk-empty");
    }

    // Enter commits and walks down the column, then on to the next one, and from the last column
    // back to the point column; the averages follow every commit.
    void pomNaciskEnterWalk()
    {
        Env e;
        auto w = e.open<PomNacisk>();
        w->dodajWiersz();
        QCOMPARE(w->Grid1->rowCount(), 2);
        QList<QPoint> visited;
        // Fourteen commits cover the seven editable columns, 2 to 8, of both rows. Each time the
        // editor opens, its whole text is selected, so typing replaces it.
        for (int i = 0; i < 14; ++i) {
            visited << editorCell(w->editor());
            QCOMPARE(w->Text1->selectedText(), w->Text1->text());
            QTest::keyClicks(w->Text1, QString::number(100 + i));
            QTest::keyClick(w->Text1, Qt::Key_Return);
        }
        QList<QPoint> expected;
        for (int c = 2; c <= 8; ++c)
            expected << QPoint(c, 0) << QPoint(c, 1);
        QCOMPARE(visited, expected);
        // After the last cell of column 8, the walk returns to the point column of row 0.
        QCOMPARE(editorCell(w->editor()), QPoint(2, 0));
        // Row 0 holds 102, 104, ... 112 in the readings: averages (102+106+110)/3, (104+108+112)/3.
        QCOMPARE(rowTexts(w->Grid1, 0),
                 (QStringList{"106", "108", "100", "102", "104", "106", "108", "110", "112"}));
        // Leaving the editor commits a typed text; an empty one changes nothing.
        w->Text1->setText("55");
        // Moving the focus away hides the editor and commits its text to the point cell of row 0.
        w->SSCommand1->setFocus();
        QVERIFY(w->Text1->isHidden());
        QCOMPARE(w->Grid1->item(0, 2)->text(), QStringLiteral("55"));
        typeCell(w->Grid1, w->Text1, 1, 3, "");   // Enter commits even an empty text
        QCOMPARE(w->Grid1->item(1, 3)->text(), QString());
        // 107 is the earlier average of 103, 107 and 111. With the reading in column 3 now empty
        // no average can be formed, as forceArithmetic shows, and the cell keeps 107.
        QCOMPARE(w->Grid1->item(1, 0)->text(), QStringLiteral("107"));   // the averages stay as they were
        // Opened on row 1's first falling reading, 105, which stays after the editor is emptied
        // and left.
        w->editor()->open(1, 4);
        w->Text1->clear();
        w->Grid1->setFocus();
        QCOMPARE(w->Grid1->item(1, 4)->text(), QStringLiteral("105"));
        // Tab commits and goes on past the grid, Shift+Tab back before it.
        w->editor()->open(0, 5);
        QTest::keyClicks(w->Text1, "99");
        // Tab commits 99 and moves the focus to the first balance box.
        QTest::keyClick(w->Text1, Qt::Key_Tab);
        QCOMPARE(w->focusWidget(), w->Text2[0]);
        QCOMPARE(w->Grid1->item(0, 5)->text(), QStringLiteral("99"));
        w->editor()->open(0, 5);
        // Shift+Tab closes the editor and puts the focus on a widget outside the grid.
        QTest::keyClick(w->Text1, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(w->Text1->isHidden());
        QVERIFY(!w->Grid1->isAncestorOf(w->focusWidget()) && w->focusWidget() != w->Grid1);
        // Keys on the grid open the editor on its current cell.
        w->Grid1->setCurrentCell(1, 6);
        // The typed digit becomes the editor's whole text.
        QTest::keyClick(w->Grid1, Qt::Key_7);
        QCOMPARE(editorCell(w->editor()), QPoint(6, 1));
        QCOMPARE(w->Text1->text(), QStringLiteral("7"));
        // The averages and point columns are not edited.
        w->editor()->leave();
        const QRect avg = w->Grid1->visualItemRect(w->Grid1->item(0, 0));
        QTest::mouseClick(w->Grid1->viewport(), Qt::LeftButton, Qt::NoModifier, avg.center());
        QVERIFY(w->Text1->isHidden());
    }

    // The example of one point: typed grams, stored newtons, the results in the fields of PomiarInne
    // with two decimals even with ValueFormat "0", and the grams shown again on reopening.
    void pomNaciskThroughPomiarInne()
    {
        Env e("0");
        // PomiarInne opens the force window from SSPanel1; Text4, preset to 9, must be replaced by
        // the result.
        PomiarInne p(e.f.state.db(), e.f.state.handOver, e.f.state.sel);
        p.show();
        p.Text4->setText("9");
        // The handler runs when the modal window named PomNacisk appears after the click below.
        // modalDriver().ok() and report() afterwards bring out any failure inside it.
        onModal([&](QWidget *win) {
            auto *w = qobject_cast<PomNacisk *>(win);
            QVERIFY(w);
            // Rising 120, 121, 119 average 120, and falling 118, 117, 118 average 117.667, shown
            // as 118 at format 0.
            typeForceRow(*w, 0, "0,5", {"120", "118", "121", "117", "119", "118"});
            QCOMPARE(rowTexts(w->Grid1, 0),
                     (QStringList{"120", "118", "0,5", "120", "118", "121", "117", "119", "118"}));
            setBalance(*w, {"90", "92,5", "91"});
            grabIfAsked(w, "pomnacisk-filled");
            QTest::mouseClick(w->Command1, Qt::LeftButton);
        }, "PomNacisk");
        QTest::mouseClick(p.SSPanel1, Qt::LeftButton);
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(e.msg().messages.isEmpty());
        QCOMPARE(p.Text4->text(), QStringLiteral("1,18"));   // 120 g · g_n
        // Spread and hysteresis are both 2 g, or 0.0196 N, shown with two decimals as 0,02.
        QCOMPARE(p.Text3->text(), QStringLiteral("0,02"));
        QCOMPARE(p.Text2->text(), QStringLiteral("0,02"));
        // Read through PomiarInne's run, because saving hands the rows to the run and not to the
        // database.
        const QVector<Record> force = e.rows(KatForce, &p.extraMeasurements());
        QCOMPARE(force.size(), 1);
        QCOMPARE(float(force[0].num("P1")), 0.5f);
        // Each reading is stored as the typed grams divided by 100 (120 as 1.2), compared at float
        // precision.
        const float stored[] = {1.2f, 1.18f, 1.21f, 1.17f, 1.19f, 1.18f};
        for (int k = 0; k < 6; ++k)
            QCOMPARE(float(force[0].num(QStringLiteral("P%1").arg(k + 2))), stored[k]);
        const QVector<Record> balance = e.rows(KatBalance, &p.extraMeasurements());
        QCOMPARE(balance.size(), 1);
        // 92,5 is stored as 92.5 in P2; P4 stays empty, since there are only three balance boxes.
        QCOMPARE(balance[0].num("P2"), 92.5);
        QVERIFY(balance[0].isNull("P4"));

        // Reopened: the grams and the balance as typed; "&Anuluj" leaves the fields as they were.
        p.Text4->setText("1,25");
        onModal([&](QWidget *win) {
            auto *w = qobject_cast<PomNacisk *>(win);
            // The readings stored as 1.2 and so on are shown again as grams.
            QCOMPARE(rowTexts(w->Grid1, 0),
                     (QStringList{"120", "118", "0,5", "120", "118", "121", "117", "119", "118"}));
            QCOMPARE(w->Text2[1]->text(), QStringLiteral("92,5"));
            clickChild(win, "Command2");
        }, "PomNacisk");
        p.SSPanel1->click();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QCOMPARE(p.Text4->text(), QStringLiteral("1,25"));
        QCOMPARE(p.Text3->text(), QStringLiteral("0,02"));
    }

    // Several points stored in the order of their points; a shorter table leaves no surplus rows.
    void pomNaciskReplacesTheRows()
    {
        // Format 0.0 shows the averages with one decimal, and each stored reading of 1 appears as
        // 100 g.
        Env e("0.0");
        for (double pt : {0.0, 5.0, 10.0})
            e.insert(KatForce, {pt, 1, 1, 1, 1, 1, 1});
        auto w = e.open<PomNacisk>();
        QCOMPARE(w->Grid1->rowCount(), 3);
        QCOMPARE(rowTexts(w->Grid1, 1), (QStringList{"100,0", "100,0", "5", "100", "100", "100", "100", "100", "100"}));
        // Deleting the current row 0 removes point 0, so the row with point 5 becomes first and
        // has its point changed to 7,5.
        w->Grid1->setCurrentCell(0, 2);
        w->usunWiersz();
        typeCell(w->Grid1, w->Text1, 0, 2, "7,5");
        setBalance(*w, {"1", "2", "3"});
        w->Command1->click();
        // A successful save hides the window.
        QVERIFY(w->isHidden());
        const QVector<Record> force = e.rows(KatForce);
        QCOMPARE(force.size(), 2);
        QCOMPARE(force[0].num("P1"), 7.5);
        QCOMPARE(force[1].num("P1"), 10.0);
        QCOMPARE(e.f.state.handOver.ExtraResult1, 0.980665);   // 100 g · g_n
    }

    // "&Zapisz" checks the readings column by column and the balance readings; the editor (or the
    // focus) goes to the first offending one and nothing is stored.
    void pomNaciskValidation()
    {
        Env e;
        auto w = e.open<PomNacisk>();
        w->dodajWiersz();
        typeForceRow(*w, 0, "1", {"100", "100", "100", "100", "100", "100"});
        // Row 1 has the text x in column 4 and, with only five readings typed, an empty column 8.
        typeForceRow(*w, 1, "2", {"100", "x", "100", "100", "100"});   // the last reading left empty
        setBalance(*w, {"1", "", "3"});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(e.msg().texts(), QStringList{kNotNumber});
        QCOMPARE(e.msg().messages[0].iconKind, 16);
        QCOMPARE(e.msg().messages[0].title, QStringLiteral("UWAGA !!!"));
        QCOMPARE(e.msg().beeps, 0);
        QVERIFY(w->isVisible());
        // Columns are checked before rows, so column 4 of row 1 is found before column 8; the
        // editor opens there and takes the focus.
        QCOMPARE(editorCell(w->editor()), QPoint(4, 1));
        QCOMPARE(w->focusWidget(), w->Text1);
        typeCell(w->Grid1, w->Text1, 1, 4, "101");
        // With column 4 fixed, the next stop is the empty reading in column 8.
        w->Command1->click();
        QCOMPARE(editorCell(w->editor()), QPoint(8, 1));
        typeCell(w->Grid1, w->Text1, 1, 8, "99");
        e.msg().clear();
        // All readings now hold numbers, so the empty second balance box gets the focus.
        w->Command1->click();
        QCOMPARE(e.msg().texts(), QStringList{kNotNumber});
        QCOMPARE(w->focusWidget(), w->Text2[1]);
        // A refused save stores no rows and hands over no result.
        QVERIFY(e.rows(KatForce).isEmpty() && e.rows(KatBalance).isEmpty());
        QVERIFY(isNull(e.f.state.handOver.ExtraResult1));
        // "&Usuń wiersz" keeps the last point.
        w->Grid1->setCurrentCell(1, 2);
        w->usunWiersz();
        w->usunWiersz();
        QCOMPARE(w->Grid1->rowCount(), 1);
    }

    // Deleting rows and cancelling, by "&Anuluj", Esc or the window system's close, leaves the table
    // exactly as it was.
    void deleteThenCancelChangesNothing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("how");
        for (const char *w : {"PomNacisk", "PomZRW"})
            for (const char *how : {"Anuluj", "Esc", "closed"})
                QTest::addRow("%s, %s", w, how) << w << how;
    }
    void deleteThenCancelChangesNothing()
    {
        QFETCH(QString, window);
        QFETCH(QString, how);
        Env e;
        // Three force rows and three repeatability rows, so whichever window opens shows three
        // lines; the balance row is there for PomNacisk.
        for (int i = 1; i <= 3; ++i) {
            e.insert(KatForce, {i * 0.5, 1, 1, 1, 1, 1, 1});
            e.insert(KatRepeatability, {i, i, 0, 1});
        }
        e.insert(KatBalance, {1, 2, 3});
        const QString before = e.dump();
        std::unique_ptr<ExtraWindow> w;
        QTableWidget *grid = nullptr;
        QPushButton *usun = nullptr;
        if (window == "PomNacisk") {
            // Built directly rather than with Env::open, so that both types sit behind the
            // ExtraWindow pointer with their grid and delete button at hand.
            auto *n = new PomNacisk(e.f.state.db(), e.f.state.handOver, e.f.state.sel, e.draft);
            grid = n->Grid1;
            usun = n->SSCommand2;
            w.reset(n);
        } else {
            auto *z = new PomZRW(e.f.state.db(), e.f.state.handOver, e.draft);
            grid = z->Grid1;
            usun = z->SSCommand2;
            w.reset(z);
        }
        QVERIFY(w->load());
        w->show();
        QCOMPARE(grid->rowCount(), 3);
        // The click makes row 1 current, and "&Usuń wiersz" removes it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualItemRect(grid->item(1, 2)).center());
        QTest::mouseClick(usun, Qt::LeftButton);
        QCOMPARE(grid->rowCount(), 2);
        if (how == "Esc")
            QTest::keyClick(grid, Qt::Key_Escape);
        else if (how == "closed")
            QVERIFY(closeByWindowSystem(w.get()));
        else
            QTest::mouseClick(w->Command2, Qt::LeftButton);
        // Deleting alone raises no question, unlike typed readings in the next test.
        QVERIFY(w->isHidden());
        QVERIFY(!w->saved());
        QCOMPARE(e.dump(), before);
        QVERIFY(isNull(e.f.state.handOver.ExtraResult1));
        QVERIFY(e.msg().messages.isEmpty());
    }

    // Esc in the grid (or a close by the window system) with readings typed and not saved asks first:
    // NIE keeps the window with everything typed, TAK closes it storing nothing. An untouched window
    // (readings only looked at, the editor opened and left) closes at once.
    void escWithTypedReadingsAsks_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("typing");   // "none", "committed" (Enter), "open" (still in the editor), "balance"
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        for (const char *w : {"PomNacisk", "PomZRW"}) {
            QTest::addRow("%s, untouched, Esc", w) << w << "none" << "Esc" << int(Messenger::NIE);
            QTest::addRow("%s, committed, Esc, NIE", w) << w << "committed" << "Esc" << int(Messenger::NIE);
            QTest::addRow("%s, committed, Esc, TAK", w) << w << "committed" << "Esc" << int(Messenger::TAK);
            QTest::addRow("%s, in the editor, Esc, NIE", w) << w << "open" << "Esc" << int(Messenger::NIE);
            QTest::addRow("%s, in the editor, closed, TAK", w) << w << "open" << "closed" << int(Messenger::TAK);
        }
        QTest::addRow("PomNacisk, balance box, closed, NIE") << "PomNacisk" << "balance" << "closed" << int(Messenger::NIE);
    }
    void escWithTypedReadingsAsks()
    {
        QFETCH(QString, window);
        QFETCH(QString, typing);
        QFETCH(QString, how);
        QFETCH(int, answer);
        Env e;
        e.insert(KatForce, {0.5, 1, 1, 1, 1, 1, 1});
        e.insert(KatRepeatability, {1, 1, 0, 1});
        const QString before = e.dump();
        std::unique_ptr<ExtraWindow> w;
        QTableWidget *grid = nullptr;
        QLineEdit *editor = nullptr;
        if (window == "PomNacisk") {
            // Env::open returns a pointer to the concrete type; it is released into the
            // ExtraWindow pointer that both cases share.
            auto *n = e.open<PomNacisk>().release();
            w.reset(n);
            grid = n->Grid1;
            editor = n->Text1;
            QVERIFY(editor->isVisible());   // opened on the first cell
            if (typing == "balance") {
                // Typing into the second balance box counts as a change without any grid cell
                // being touched.
                n->Text2[1]->setFocus();
                QTest::keyClicks(n->Text2[1], "7");
            }
        } else {
            auto *z = e.open<PomZRW>().release();
            w.reset(z);
            grid = z->Grid1;
            editor = z->Text1;
        }
        QVERIFY(w);
        QVERIFY(editor->isVisible() || typing == "balance");   // opened on the first cell
        if (typing == "committed") {
            // Column 2 is PomZRW's second reading column; Enter commits the 9 to the cell.
            typeCell(grid, editor, 0, window == "PomNacisk" ? PomNacisk::ColFirstReading : 2, "9");
        } else if (typing == "open") {
            // Text typed but not committed, so the editor stays open over its cell.
            editor->selectAll();
            QTest::keyClicks(editor, "4");
        } else if (typing == "none") {
            // Enter walks through a cell without changing it.
            QTest::keyClick(editor, Qt::Key_Return);
        }
        // Remembered so that a NIE answer can be shown to keep both the committed cells and the
        // editor's text.
        const QStringList typed = rowTexts(grid, 0);
        const QString inEditor = editor->text();
        // The scripted answer to the question the window may ask.
        e.msg().answers = {answer};
        // Esc goes to whichever widget holds the focus, the editor or the balance box, and falls
        // back to the grid.
        if (how == "Esc")
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, Qt::Key_Escape);
        else
            closeByWindowSystem(w.get());
        // Any typing makes the window ask, whether committed into a cell or still in the editor or
        // a balance box; only the untouched case does not ask.
        const bool asked = typing != "none";
        QCOMPARE(e.msg().messages.size(), asked ? 1 : 0);
        if (asked) {
            const Message &m = e.msg().messages[0];
            // The question defaults to NIE, and its two lines are joined by a carriage return.
            QVERIFY(m.question && m.defaultNie);
            QCOMPARE(m.text, QStringLiteral("Wprowadzone odczyty nie zostały zapisane.\rCzy zamknąć okno bez ich zapisania ?"));
        }
        const bool closes = !asked || answer == Messenger::TAK;
        QCOMPARE(w->isHidden(), closes);
        if (!closes) {
            QCOMPARE(rowTexts(grid, 0), typed);
            QCOMPARE(editor->text(), inEditor);
        }
        // Neither answer saves: TAK closes storing nothing, and the table equals its earlier dump.
        QVERIFY(!w->saved());
        QCOMPARE(e.dump(), before);
    }

    // "&Zapisz" hands the rows to the run and the results to the opener; the database is not written
    // (it would refuse here) until the check is stored with them.
    void savingStoresNothingYet_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("PomNacisk") << "PomNacisk";
        QTest::newRow("PomSilaB") << "PomSilaB";
        QTest::newRow("PomSilaK") << "PomSilaK";
        QTest::newRow("PomZRW") << "PomZRW";
    }
    void savingStoresNothingYet()
    {
        QFETCH(QString, window);
        Env e;
        // One row of every kind, so each window opens with readings that already pass the checks
        // of "&Zapisz".
        e.insert(KatSideForce, {1, 2});
        e.insert(KatAngularForce, {1, 2, 3, 3});
        e.insert(KatForce, {1, 1, 1, 1, 1, 1, 1});
        e.insert(KatBalance, {1, 1, 1});
        e.insert(KatRepeatability, {1, 1, 1, 1});
        const QString before = e.dump();
        // From here any insert into InnePomiary aborts, so a save that wrote to the table could
        // not succeed.
        QVERIFY(e.db().exec("CREATE TRIGGER refuse BEFORE INSERT ON InnePomiary BEGIN SELECT RAISE(ABORT, 'dysk pełny'); END"));
        std::unique_ptr<ExtraWindow> w;
        if (window == "PomNacisk")
            w = e.open<PomNacisk>();
        else if (window == "PomSilaB")
            w = e.open<PomSilaB>();
        else if (window == "PomSilaK")
            w = e.open<PomSilaK>();
        else
            w = e.open<PomZRW>();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(w->isHidden());
        QVERIFY(w->saved());
        QVERIFY(e.msg().messages.isEmpty());
        // The result reached the opener and the run is marked as changed, while the dump shows the
        // table unchanged.
        QVERIFY(!isNull(e.f.state.handOver.ExtraResult1));
        QVERIFY(e.draft.changed());
        QCOMPARE(e.dump(), before);
    }

    // ---------------------------------------------------------------- PomSilaB, PomSilaK

    void pomSilaB()
    {
        // With format 0.0 the difference is shown with one decimal.
        Env e("0.0");
        PomiarInne p(e.f.state.db(), e.f.state.handOver, e.f.state.sel);
        p.show();
        onModal([&](QWidget *win) {
            auto *w = qobject_cast<PomSilaB *>(win);
            QCOMPARE(w->windowTitle(), QStringLiteral("Pomiary dodatkowe"));
            QCOMPARE(w->Frame2->title(), QStringLiteral("Zmiana wskazań wywołana naciskiem bocznym"));
            QCOMPARE(w->findChild<QLabel *>("Label_Text2")->text(), QStringLiteral("Wmax-Wmin:"));
            QCOMPARE(w->findChild<QLabel *>("Unit_Text3")->text(), QStringLiteral("[µm]"));
            QVERIFY(w->Text2->isReadOnly());
            // The focus starts in Text4, the first of the two readings; Text2, the difference, is
            // read-only.
            QCOMPARE(w->focusWidget(), w->Text4);
            QTest::keyClicks(w->Text4, "2");
            QTest::keyClicks(w->Text3, "5");
            // 5 − 2 = 3, recomputed as each character is typed.
            QCOMPARE(w->Text2->text(), QStringLiteral("3,0"));
            w->Text3->clear();   // Wmax empty: the result keeps its text, "&Zapisz" asks for Wmax
            QCOMPARE(w->Text2->text(), QStringLiteral("3,0"));
            QTest::keyClick(w->Command1, Qt::Key_Return);
            QCOMPARE(e.msg().texts(), QStringList{kNotNumber});
            QCOMPARE(w->focusWidget(), w->Text3);
            QTest::keyClicks(w->Text3, "5,25");
            // 5,25 − 2 = 3,25, shown at one decimal as 3,3.
            QCOMPARE(w->Text2->text(), QStringLiteral("3,3"));
            grabIfAsked(w, "pomsilab");
            QTest::keyClick(w->Command1, Qt::Key_Return);
        }, "PomSilaB");
        // SSPanel2 of PomiarInne opens PomSilaB.
        QTest::mouseClick(p.SSPanel2, Qt::LeftButton);
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QCOMPARE(p.Text6->text(), QStringLiteral("3,3"));
        // Text4's 2 is stored in P1 and Text3's 5,25 in P2.
        const QVector<Record> rows = e.rows(KatSideForce, &p.extraMeasurements());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].num("P1"), 2.0);
        QCOMPARE(rows[0].num("P2"), 5.25);
        // Opened again on the same run, the window shows what was saved.
        auto again = e.open<PomSilaB>(&p.extraMeasurements());
        QCOMPARE(again->Text4->text(), QStringLiteral("2"));
        QCOMPARE(again->Text3->text(), QStringLiteral("5,25"));
        QCOMPARE(again->Text2->text(), QStringLiteral("3,3"));
    }

    void pomSilaK()
    {
        Env e("0");
        PopSpr p(e.f.state.db(), e.f.state.handOver, e.f.state.sel);
        // The check record carries only the gauge and the check number 7.
        p.load(Record().set("ID", e.keys.gaugeId).set("IDid", e.keys.checkId), *e.f.state.sel.currentGauge);
        p.show();
        onModal([&](QWidget *win) {
            auto *w = qobject_cast<PomSilaK *>(win);
            QCOMPARE(w->Frame2->title(), QStringLiteral("Zmiana położenia kątowego końcówki (diatest):"));
            QStringList captions;
            for (const char *n : {"Label_Text4", "Label_Text3", "Label_Text1", "Label_Text2"})
                captions << w->findChild<QLabel *>(n)->text();
            QCOMPARE(captions, (QStringList{"F1 =", "F2 =", "F3 =", "F max ="}));
            w->Text4->setText("1,2");
            // A decimal point is read like a comma. F max is the largest force present, with F2
            // still empty: 1,40.
            w->Text1->setText("1.4");
            QCOMPARE(w->Text2->text(), QStringLiteral("1,40"));
            // With F2 missing the save is refused, and the focus goes to its box.
            w->Command1->click();   // F2 missing
            QCOMPARE(e.msg().texts(), QStringList{kNotNumber});
            QCOMPARE(w->focusWidget(), w->Text3);
            w->Text3->setText("1,5");
            // F2 = 1,5 becomes the largest of 1,2, 1,5 and 1,4.
            QCOMPARE(w->Text2->text(), QStringLiteral("1,50"));
            grabIfAsked(w, "pomsilak");
            w->Command1->click();
        }, "PomSilaK");
        p.SSPanel4->click();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        // A force keeps two decimals in the opener although ValueFormat is "0".
        QCOMPARE(p.Text11->text(), QStringLiteral("1,50"));
        const QVector<Record> rows = e.rows(KatAngularForce, &p.extraMeasurements());
        QCOMPARE(rows.size(), 1);
        // F1 is stored in P1, F3 in P3 and 1.5 in P4, each compared at float precision.
        QCOMPARE(float(rows[0].num("P1")), 1.2f);
        QCOMPARE(float(rows[0].num("P3")), 1.4f);
        QCOMPARE(float(rows[0].num("P4")), 1.5f);
        // A copy of PopSpr's run, opened in a fresh window, shows the saved F2 and maximum.
        ExtraDraft run = p.extraMeasurements();
        auto again = e.open<PomSilaK>(&run);
        QCOMPARE(again->Text3->text(), QStringLiteral("1,5"));
        QCOMPARE(again->Text2->text(), QStringLiteral("1,50"));
    }

    // Closing either small window by the window system is "&Anuluj": nothing stored, the opener's
    // field kept.
    void smallWindowsClosed_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("PomSilaB") << "PomSilaB";
        QTest::newRow("PomSilaK") << "PomSilaK";
    }
    void smallWindowsClosed()
    {
        QFETCH(QString, window);
        Env e;
        PopSpr p(e.f.state.db(), e.f.state.handOver, e.f.state.sel);
        p.load(Record().set("ID", e.keys.gaugeId).set("IDid", e.keys.checkId), *e.f.state.sel.currentGauge);
        p.show();
        // Preset opener fields, which closing the small window must leave as they are.
        p.Text5->setText("4");
        p.Text11->setText("0,40");
        bool closed = false;
        onModal([&](QWidget *w) {
            // Fills whichever of the three boxes the window has, so that there is an edit for the
            // close to drop.
            for (const char *box : {"Text4", "Text3", "Text1"})
                if (auto *b = w->findChild<QLineEdit *>(box))
                    b->setText("1");
            closed = closeByWindowSystem(w);
        }, qPrintable(window));
        (window == "PomSilaB" ? p.SSPanel2 : p.SSPanel4)->click();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(closed);
        QVERIFY(!p.extraMeasurementsChanged());
        // The Env writes no rows, so the table must still be empty.
        QCOMPARE(e.dump(), QString());
        QCOMPARE(p.Text5->text(), QStringLiteral("4"));
        QCOMPARE(p.Text11->text(), QStringLiteral("0,40"));
        QVERIFY(e.msg().messages.isEmpty());
    }

    // ---------------------------------------------------------------- PomZRW

    void pomZRW()
    {
        Env e("0");
        PomiarInne p(e.f.state.db(), e.f.state.handOver, e.f.state.sel);
        p.show();
        onModal([&](QWidget *win) {
            auto *w = qobject_cast<PomZRW *>(win);
            QCOMPARE(w->Grid1->columnCount(), 4);
            QStringList heads;
            const int widths[] = {300, 700, 700, 700};
            for (int c = 0; c < 4; ++c) {
                heads << w->Grid1->horizontalHeaderItem(c)->text();
                QCOMPARE(w->Grid1->columnWidth(c), tw(widths[c]));
            }
            QCOMPARE(heads, (QStringList{"Lp", "P p 1", "P p 2", "P p 3"}));
            // The first line is numbered 1 with empty readings, and the editor starts on its first
            // reading.
            QCOMPARE(rowTexts(w->Grid1, 0), (QStringList{"1", "", "", ""}));
            QCOMPARE(editorCell(w->editor()), QPoint(1, 0));
            const QRect cell = w->Grid1->visualItemRect(w->Grid1->item(0, 1));
            // The editor is one pixel narrower and shorter than the cell.
            QCOMPARE(w->Text1->geometry(), QRect(cell.topLeft(), cell.size() - QSize(1, 1)));
            w->dodajWiersz();
            // An added line shows single spaces in its reading cells, which do not count as
            // numbers when saved.
            QCOMPARE(rowTexts(w->Grid1, 1), (QStringList{"2", " ", " ", " "}));
            // Enter walks down, then to the next column.
            for (const char *v : {"-1", "1", "0", "1", "2", "0"}) {
                QTest::keyClicks(w->Text1, v);
                QTest::keyClick(w->Text1, Qt::Key_Return);
            }
            // After the last cell, the editor returns to the first reading of row 0.
            QCOMPARE(editorCell(w->editor()), QPoint(1, 0));
            QCOMPARE(rowTexts(w->Grid1, 0), (QStringList{"1", "-1", "0", "2"}));
            QCOMPARE(rowTexts(w->Grid1, 1), (QStringList{"2", "1", "1", "0"}));
            w->dodajWiersz();   // left untouched: "&Zapisz" stops at its first reading
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            QCOMPARE(e.msg().texts(), QStringList{kNotNumber});
            QCOMPARE(editorCell(w->editor()), QPoint(1, 2));
            grabIfAsked(w, "pomzrw");
            // The delete removes the third line, leaving the two filled ones.
            QTest::mouseClick(w->SSCommand2, Qt::LeftButton);
            QCOMPARE(w->Grid1->rowCount(), 2);
            QTest::mouseClick(w->Command1, Qt::LeftButton);
        }, "PomZRW");
        QTest::mouseClick(p.SSPanel3, Qt::LeftButton);
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        // The spread over the six readings is 2 − (−1) = 3, the same case as the first
        // readingSpread check.
        QCOMPARE(p.Text5->text(), QStringLiteral("3"));
        QCOMPARE(e.f.state.handOver.ExtraResult1, 3.0);
        const QVector<Record> rows = e.rows(KatRepeatability, &p.extraMeasurements());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].num("P1"), 2.0);
        QCOMPARE(rows[1].num("P2"), 1.0);
        QCOMPARE(rows[0].num("P4"), 2.0);
    }

    // Deleting line 2 of 3 renumbers the last one; stored lines with gaps or repeated numbers load in
    // their order, numbered afresh, and are stored 1..m.
    void pomZRWNumbers()
    {
        Env e;
        // Stored with line numbers 7, 2, 2 and none, in that order of insertion.
        e.insert(KatRepeatability, {7, 7, 7, 7});
        e.insert(KatRepeatability, {2, 2, 2, 2});
        e.insert(KatRepeatability, {2, 3, 3, 3});
        e.insert(KatRepeatability, {QVariant(), 9, 9, 9});
        // The empty number loads first, the two lines numbered 2 keep their stored order, and 7
        // comes last; all are numbered 1 to 4 afresh.
        auto w = e.open<PomZRW>();
        QCOMPARE(w->Grid1->rowCount(), 4);
        QCOMPARE(rowTexts(w->Grid1, 0), (QStringList{"1", "9", "9", "9"}));
        QCOMPARE(rowTexts(w->Grid1, 1), (QStringList{"2", "2", "2", "2"}));
        QCOMPARE(rowTexts(w->Grid1, 2), (QStringList{"3", "3", "3", "3"}));
        QCOMPARE(rowTexts(w->Grid1, 3), (QStringList{"4", "7", "7", "7"}));
        w->Grid1->setCurrentCell(1, 1);
        w->usunWiersz();
        QCOMPARE(rowTexts(w->Grid1, 1), (QStringList{"2", "3", "3", "3"}));
        QCOMPARE(rowTexts(w->Grid1, 2), (QStringList{"3", "7", "7", "7"}));
        w->Command1->click();
        QVERIFY(w->saved());
        QList<double> numbers;
        for (const Record &r : e.rows(KatRepeatability))
            numbers << r.num("P1");
        QCOMPARE(numbers, (QList<double>{1, 2, 3}));
        // Readings 9, 3 and 7 remain; with 0 taking part the spread is 9 − 0 = 9.
        QCOMPARE(e.f.state.handOver.ExtraResult1, 9.0);
    }

    // ---------------------------------------------------------------- placement

    // Beside the opener's right edge, level with the pressed button (one button lower for PopSpr's
    // side-force and angular-force buttons); the measuring-force window centred across the screen.
    void placement()
    {
        Env e;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        PomiarInne pi(e.f.state.db(), e.f.state.handOver, e.f.state.sel);
        pi.show();
        // Openers at known places: PomiarInne at the top-left corner of the available screen,
        // PopSpr 100 pixels lower.
        pi.move(screen.topLeft());
        PopSpr ps(e.f.state.db(), e.f.state.handOver, e.f.state.sel);
        ps.load(Record().set("ID", e.keys.gaugeId).set("IDid", e.keys.checkId), *e.f.state.sel.currentGauge);
        ps.show();
        ps.move(screen.topLeft() + QPoint(0, 100));
        // drop is the number of button heights below the pressed button's top at which the
        // window's top is expected.
        struct Case {
            QWidget *opener;
            QPushButton *button;
            const char *window;
            int drop;
        } cases[] = {
            {&pi, pi.SSPanel1, "PomNacisk", 0}, {&pi, pi.SSPanel2, "PomSilaB", 0}, {&pi, pi.SSPanel3, "PomZRW", 0},
            {&ps, ps.SSPanel1, "PomNacisk", 0}, {&ps, ps.SSPanel2, "PomSilaB", 1}, {&ps, ps.SSPanel3, "PomZRW", 0},
            {&ps, ps.SSPanel4, "PomSilaK", 1},
        };
        for (const Case &c : cases) {
            QVERIFY(c.button->isVisible());
            QRect seen;
            onModal([&](QWidget *w) {
                // The frame geometry is taken while the window is open, then Esc closes it.
                seen = w->frameGeometry();
                QTest::keyClick(w, Qt::Key_Escape);
            }, c.window);
            c.button->click();
            QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
            const int top = c.button->mapToGlobal(QPoint(0, 0)).y() + c.drop * c.button->height();
            QCOMPARE(seen.top(), top);
            // The centred left edge is the screen's left plus half of what the window's width
            // leaves of the screen's width.
            if (QByteArray(c.window) == "PomNacisk")
                QCOMPARE(seen.left(), screen.x() + (screen.width() - seen.width()) / 2);
            else
                QCOMPARE(seen.left(), c.opener->frameGeometry().right() + 1);
        }
        // Near the screen's edge the window stays on the screen.
        pi.move(screen.right() - pi.width() + 1, screen.bottom() - pi.height() + 1);
        // PomiarInne now ends at the screen's bottom-right, so the place beside its right edge
        // lies off the screen; the frame seen must still fit inside.
        QRect seen;
        onModal([&](QWidget *w) {
            seen = w->frameGeometry();
            clickChild(w, "Command2");
        }, "PomZRW");
        pi.SSPanel3->click();
        QVERIFY(screen.contains(seen));
        grabIfAsked(&pi, "pomiarinne-panels");
        grabIfAsked(&ps, "popspr-panels");
    }

    // ---------------------------------------------------------------- PopSpr's measurements

    // What the ">>" windows save stays with PopSpr (a window opened again shows it) and nothing is
    // written meanwhile; "&Zapisz" leaves it for the correction command, which stores it with the
    // check; "&Anuluj" (or Esc, or a close) forgets it, and the database is as it was.
    void popSprKeepsItsMeasurements_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("Zapisz") << "Zapisz";
        QTest::newRow("Anuluj") << "Anuluj";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("closed by the window system") << "closed";
    }
    void popSprKeepsItsMeasurements()
    {
        QFETCH(QString, end);
        Env e;
        // A stored check with two points; the keys take its number so that inserts and reads use
        // it.
        const qint64 checkId = e.f.addCheck(e.keys.gaugeId, {0, 1}, {0, 1});
        e.keys.checkId = checkId;
        // Side force stored with 1 and 4, and two repeatability lines of readings 1, 2, 3.
        e.insert(KatSideForce, {1, 4});
        e.insert(KatRepeatability, {1, 1, 2, 3});
        e.insert(KatRepeatability, {2, 1, 2, 3});
        const QString before = e.dump();
        const Record check = *e.db().selectOne("SELECT * FROM Sprawdzenia WHERE IDid = ?", {checkId});
        PopSpr p(e.f.state.db(), e.f.state.handOver, e.f.state.sel);
        p.load(check, *e.f.state.sel.currentGauge);
        p.show();
        // The three handlers answer the three clicks below in order: the side-force window, then
        // the repeatability window twice.
        onModal([&](QWidget *w) {
            auto *b = qobject_cast<PomSilaB *>(w);
            QCOMPARE(b->Text3->text(), QStringLiteral("4"));
            // Wmax changed from 4 to 6.
            b->Text3->setText("6");
            b->Command1->click();
        }, "PomSilaB");
        onModal([&](QWidget *w) {
            auto *z = qobject_cast<PomZRW *>(w);
            z->Grid1->setCurrentCell(0, 1);
            // Deleting the first line leaves one.
            z->usunWiersz();
            z->Command1->click();
        }, "PomZRW");
        onModal([&](QWidget *w) {
            auto *z = qobject_cast<PomZRW *>(w);
            QCOMPARE(z->Grid1->rowCount(), 1);   // the second window shows what the first saved
            z->Command2->click();
        }, "PomZRW");
        p.SSPanel2->click();
        p.SSPanel3->click();
        p.SSPanel3->click();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(p.extraMeasurementsChanged());
        // 6 − 1 = 5, from the edited side force.
        QCOMPARE(p.Text5->text(), QStringLiteral("5"));
        // The remaining line's readings 1, 2, 3, with 0 taking part, give 3 − 0 = 3.
        QCOMPARE(p.Text1->text(), QStringLiteral("3"));
        // Nothing is written while the small windows save into PopSpr's run.
        QCOMPARE(e.dump(), before);
        if (end == "Zapisz") {
            p.Text2->setText("1");
            p.Command1->click();
            QVERIFY(p.isHidden());
            // Even PopSpr's "&Zapisz" writes nothing; correctCheck then stores the changes
            // together with the run.
            QCOMPARE(e.dump(), before);
            QString err;
            QCOMPARE(correctCheck(e.db(), check, p.changes(), &err, &p.extraMeasurements()), WriteOutcome::Written);
            QCOMPARE(e.rows(KatSideForce).size(), 1);
            QCOMPARE(e.rows(KatSideForce)[0].num("P2"), 6.0);
            QCOMPARE(e.rows(KatRepeatability).size(), 1);
            // The check's own fields stay as loaded.
            QCOMPARE(readCheck(e.db(), checkId)->text("NumerS"), check.text("NumerS"));
        } else {
            if (end == "Esc")
                QTest::keyClick(p.Text7, Qt::Key_Escape);
            else if (end == "closed")
                QVERIFY(closeByWindowSystem(&p));
            else
                p.Command2->click();
            QVERIFY(p.isHidden());
            // Cancelled in any way, the dialog is not accepted and the run is dropped.
            QVERIFY(!e.f.state.handOver.DialogAccepted);
            QVERIFY(!p.extraMeasurementsChanged());
            QCOMPARE(e.dump(), before);
        }
        // No message appears in any of the four endings.
        QVERIFY(e.msg().messages.isEmpty());
    }
};

QTEST_MAIN(TestExtraMeasure)
#include "test_extrameasure.moc"
