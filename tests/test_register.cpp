// The gauge register: the grid, the gauge selection, the incremental search, the filter and the
// activation rule.
#include "app/appstate.h"
#include "app/gaugelistmodel.h"
#include "app/merolin.h"
#include "app/registerview.h"
#include "app/startup.h"
#include "checks/resultsview.h"
#include "fixture.h"
#include "store/gauges.h"
#include "testenv.h"
#include "ui/titledframe.h"
#include "ui/twips.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>
#include <cmath>

namespace {

// Collects the text of column c for every model row, in row order, through cellText, so
// comparisons see the strings the grid shows, including empty cells.
QStringList column(RegisterView *v, int c)
{
    QStringList out;
    for (int r = 0; r < v->model()->rowCount(); ++r)
        out << v->model()->cellText(r, c);
    return out;
}

QString selectedNumerF(AppState &s) { return s.sel.currentGauge ? s.sel.currentGauge->text("NumerF") : QStringLiteral("<none>"); }

// Takes a 1-based row, the numbering GaugeRow and currentRow() use, and makes it the grid's
// current index as a user would; the selection follows that change.
void selectRow(RegisterView *v, int row1)
{
    v->grid()->setCurrentIndex(v->model()->index(row1 - 1, 1));
}

// A register whose numbers exercise case, Polish letters, quotes and pattern characters.
struct SearchRegister : Fixture {
    // Five gauges with NumerF and Numer; window() comes only after all are added, because a
    // register already built shows later rows only after a rebuilding activation.
    SearchRegister()
    {
        // In ID order the second row is 1234, which incrementalSearch selects first; the Numer
        // values mix E- numbers with inw/05, so ordering by Numer differs from ordering by NumerF.
        const char *rows[][2] = {
            {"X-1", "E-500"}, {"1234", "E-150"}, {"ŁÓDŹ 7", "inw/05"}, {"O'Brien 3", "E-999"}, {"1*A", "E-050"},
        };
        for (auto &r : rows)
            addGauge(Record().set("NumerF", QString::fromUtf8(r[0])).set("Numer", QString::fromUtf8(r[1])));
        window();
    }
    RegisterView *view() { return window().registerView(); }
};

} // namespace

// Drives the register through its window: building the grid, selecting by code, mouse and keys,
// typing in the search boxes, double-click filtering and the activation rebuild.
class TestRegister : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }

    // As the row names say, zakres is in millimetres and skok in micrometres; expected is zakres ×
    // 1000 / skok rounded half to even, e.g. 0,8 / 300 = 2,67 → 3, 0,45 / 100 = 4,5 → 4, and 0,04
    // / 100 = 0,4 → 0, a single point.
    void lastPointIndexArithmetic_data()
    {
        QTest::addColumn<double>("zakres");
        QTest::addColumn<double>("skok");
        QTest::addColumn<int>("expected");
        QTest::newRow("10 mm / 100 um") << 10.0 << 100.0 << 100;
        QTest::newRow("1 mm / 20 um") << 1.0 << 20.0 << 50;
        QTest::newRow("0,8 mm / 300 um rounds 2,67 up") << 0.8 << 300.0 << 3;
        QTest::newRow("half to even below") << 0.25 << 100.0 << 2;
        QTest::newRow("half to even above") << 0.35 << 100.0 << 4;
        QTest::newRow("half to even 4,5") << 0.45 << 100.0 << 4;
        QTest::newRow("range below half a step: one point") << 0.04 << 100.0 << 0;
        // 32,767 mm in 1 µm steps gives 32767, the ceiling; 32,768 in the "one point too many" row
        // gives 32768 and is refused.
        QTest::newRow("the most points") << 32.767 << 1.0 << 32767;
        // No points (-1): the gauge's checks cannot be evaluated.
        QTest::newRow("step 0") << 10.0 << 0.0 << -1;
        QTest::newRow("empty step") << 10.0 << double(kNull) << -1;
        QTest::newRow("empty range") << double(kNull) << 100.0 << -1;
        QTest::newRow("negative range") << -10.0 << 100.0 << -1;
        QTest::newRow("negative step") << 10.0 << -100.0 << -1;
        QTest::newRow("both negative") << -10.0 << -100.0 << -1;
        QTest::newRow("range 0") << 0.0 << 100.0 << -1;
        QTest::newRow("too many points") << 1e6 << 1.0 << -1;
        QTest::newRow("one point too many") << 32.768 << 1.0 << -1;
        QTest::newRow("infinite range") << double(INFINITY) << 1.0 << -1;
    }
    void lastPointIndexArithmetic()
    {
        QFETCH(double, zakres);
        QFETCH(double, skok);
        QFETCH(int, expected);
        // value_or(-1) turns the empty optional into the -1 the data rows use for no points.
        QCOMPARE(computeLastPointIndex(zakres, skok).value_or(-1), expected);
    }

    // The selection sets the points, the format and the cleared arrays of the chosen gauge.
    void selectionSetsUpTheGauge_data()
    {
        QTest::addColumn<double>("zakres");
        QTest::addColumn<int>("skok");
        // format is the number of decimals in ValueFormat: 0 → "0", 1 → "0.0", 2 → "0.00"; N
        // follows the arithmetic above.
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("N");
        QTest::addColumn<QString>("valueFormat");
        QTest::newRow("10/100") << 10.0 << 100 << 0 << 100 << "0";
        QTest::newRow("1/20") << 1.0 << 20 << 1 << 50 << "0.0";
        QTest::newRow("0.8/300") << 0.8 << 300 << 2 << 3 << "0.00";
    }
    void selectionSetsUpTheGauge()
    {
        QFETCH(double, zakres);
        QFETCH(int, skok);
        QFETCH(int, format);
        QFETCH(int, N);
        QFETCH(QString, valueFormat);
        Fixture f;
        // A first gauge stays on row 1, so selecting row 2 must pick ID 2, not the first record.
        f.addGauge();
        f.addGauge(Record().set("Zakres", zakres).set("Skok", skok).set("FormatDanych", format)
                       .set("CzySprawdzAuto", false));
        Merolin &w = f.window();
        // Leaves stale state before selecting: a 3-element error array of 5.0, series 2 and the
        // second-series action enabled, so the checks below prove the selection resets each.
        f.state.sel.UpErrors.assign(3, 5.0);
        f.state.sel.CurrentSeries = 2;
        w.actDrugaSeria->setEnabled(true);
        selectRow(w.registerView(), 2);
        QCOMPARE(f.state.reg.GaugeRow, 2);
        QCOMPARE(f.state.sel.currentGauge->integer("ID"), 2);
        QCOMPARE(f.state.sel.LastPointIndex, N);
        QCOMPARE(f.state.sel.ValueFormat, valueFormat);
        // Each per-point array gets N + 1 entries, one for every point 0 to N, all NaN so no
        // earlier reading survives.
        for (auto *a : {&f.state.sel.UpErrors, &f.state.sel.DownErrors, &f.state.sel.PointDeviations}) {
            QCOMPARE(int(a->size()), N + 1);
            QVERIFY(std::all_of(a->begin(), a->end(), [](double v) { return std::isnan(v); }));
        }
        QCOMPARE(int(f.state.sel.DevicePointDeviations.size()), N + 1);
        QCOMPARE(f.state.sel.CurrentSeries, 1);
        QVERIFY(!w.actDrugaSeria->isEnabled());
    }

    void gridShowsTheRegister()
    {
        Fixture f;
        // Fields left unset show the Fixture defaults seen below: F1, Mitutoyo, 10, 0,01 and 100.
        f.addGauge(Record().set("Producent", QVariant()).set("Zakres", 0.8).set("DzialkaE", 0.001));
        f.addGauge(Record().set("NumerF", "A-77").set("Skok", QVariant()));
        RegisterView *v = f.window().registerView();
        QTableView *g = v->grid();
        QCOMPARE(g->objectName(), QStringLiteral("Grid1"));
        const QStringList headings{"Lp", "Numer fabryczny", "Numer ewidencyjny", "Producent", "Zakres wskazań [mm]",
                                   "Działka [mm]", "Skok [µm]"};
        // Widths follow the heading order; each, like the header height 760 and the margin 15, is
        // compared after passing through tw.
        const int widths[] = {500, 1500, 1500, 1650, 1000, 1000, 1000};
        QCOMPARE(v->model()->columnCount(), 7);
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(v->model()->headerData(c, Qt::Horizontal).toString(), headings[c]);
            QCOMPARE(g->columnWidth(c), tw(widths[c]));
        }
        QCOMPARE(g->horizontalHeader()->height(), tw(760));
        QCOMPARE(column(v, 0), QStringList({"1", "2"}));
        QCOMPARE(column(v, 1), QStringList({"F1", "A-77"}));
        QCOMPARE(column(v, 3), QStringList({"", "Mitutoyo"}));
        // Numbers use a decimal comma: 0.8 shows as 0,8 and 0.001 as 0,001; a null Skok, like a
        // null Producent, shows as an empty cell.
        QCOMPARE(column(v, 4), QStringList({"0,8", "10"}));
        QCOMPARE(column(v, 5), QStringList({"0,001", "0,01"}));
        QCOMPARE(column(v, 6), QStringList({"100", ""}));
        // The grid sits in its border with a 15-twip margin.
        const QWidget *shape = f.window().findChild<QWidget *>("Shape3");
        QCOMPARE(g->geometry(), shape->geometry().adjusted(tw(15), tw(15), -tw(15), -tw(15)));
        // The Numer search box starts 15 short of the NumerF box's right edge, so the two overlap
        // by the margin.
        QCOMPARE(v->searchNumer()->x(), v->searchNumerF()->x() + v->searchNumerF()->width() - tw(15));
    }

    // Rows stored out of order: the grid follows ID, across the blocks in which values are read.
    void largeRegisterInOrderOfId()
    {
        Fixture f;
        // IDs are stored from 200 down to 1, and NumerF and Skok both carry the ID, so a row read
        // from the wrong record shows in every checked column.
        for (int id = 200; id >= 1; --id)
            f.addGauge(Record().set("ID", id).set("NumerF", QStringLiteral("F%1").arg(id)).set("Skok", id));
        RegisterView *v = f.window().registerView();
        QCOMPARE(v->model()->rowCount(), 200);
        // Rows 63/64/65 and 127/128 sit on either side of 64 and 128; Lp is the 1-based row, so
        // row r must hold ID r + 1.
        for (int row : {0, 63, 64, 65, 127, 128, 199}) {
            QCOMPARE(v->model()->cellText(row, 0), QString::number(row + 1));
            QCOMPARE(v->model()->cellText(row, 1), QStringLiteral("F%1").arg(row + 1));
            QCOMPARE(v->model()->cellText(row, 6), QString::number(row + 1));
        }
        selectRow(v, 150);
        QCOMPARE(f.state.sel.currentGauge->integer("ID"), 150);
        // F7 and F70 to F79 all start with F7; the search lands on ID 7, the first of them in ID
        // order.
        v->searchNumerF()->setText("F7");
        QCOMPARE(f.state.sel.currentGauge->integer("ID"), 7);
    }

    void emptyRegisterHasNoSelectedGauge()
    {
        Fixture f;
        Merolin &w = f.window();
        QCOMPARE(w.registerView()->model()->rowCount(), 0);
        // currentRow() is 1-based, so 0 means no row is current.
        QCOMPARE(w.registerView()->currentRow(), 0);
        QVERIFY(!f.state.sel.currentGauge);
        QVERIFY(!w.actDrugaSeria->isEnabled());
    }

    void incrementalSearch_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("selected");
        // Matching is by prefix and ignores case, Polish letters included; apostrophe and star are
        // plain characters. <row 2> means the selection stays on 1234.
        QTest::newRow("prefix") << "Text4" << "12" << "1234";
        QTest::newRow("letters without case") << "Text4" << "x-" << "X-1";
        QTest::newRow("Polish letters without case") << "Text4" << "łó" << "ŁÓDŹ 7";
        QTest::newRow("apostrophe literally") << "Text4" << "o'b" << "O'Brien 3";
        QTest::newRow("star literally") << "Text4" << "1*" << "1*A";
        QTest::newRow("no match keeps the selection") << "Text4" << "zzz" << "<row 2>";
        // Query-like text finds nothing, and the record count at the end confirms Baza still holds
        // all five rows.
        QTest::newRow("quotes cannot change the query") << "Text4" << "' OR ''='" << "<row 2>";
        // 234 occurs inside 1234 but not at its start, so it finds nothing.
        QTest::newRow("contains is not a prefix") << "Text4" << "234" << "<row 2>";
        // Text3 searches the register number: e-9 matches E-999, which belongs to O'Brien 3.
        QTest::newRow("register number") << "Text3" << "e-9" << "O'Brien 3";
    }
    void incrementalSearch()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, selected);
        SearchRegister f;
        selectRow(f.view(), 2);
        QCOMPARE(selectedNumerF(f.state), QStringLiteral("1234"));
        auto *edit = f.window().findChild<QLineEdit *>(box);
        QVERIFY(edit);
        edit->setText(typed);
        const QString expected = selected == "<row 2>" ? QStringLiteral("1234") : selected;
        QCOMPARE(selectedNumerF(f.state), expected);
        // The highlighted row must be the selected gauge; currentRow() is 1-based and cellText
        // 0-based, hence the - 1.
        QCOMPARE(f.view()->model()->cellText(f.view()->currentRow() - 1, 1), expected);
        QCOMPARE(f.state.reg.GaugeRow, f.view()->currentRow());
        QCOMPARE(f.db().selectOne("SELECT count(*) AS n FROM Baza")->integer("n"), 5);
    }

    void filterByDoubleClick_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("numerF");
        // Filtering matches anywhere, unlike the prefix search: E-500, E-150, inw/05 and E-050
        // contain 5, E-999 does not; sorted by Numer, E-050 (1*A) leads and inw/05 (ŁÓDŹ 7) ends.
        QTest::newRow("register number contains, sorted by it")
            << "Text3" << "5" << QStringList{"1*A", "1234", "X-1", "ŁÓDŹ 7"};
        QTest::newRow("Polish letters without case") << "Text4" << "ódź" << QStringList{"ŁÓDŹ 7"};
        QTest::newRow("apostrophe literally") << "Text4" << "'" << QStringList{"O'Brien 3"};
        // A percent sign is no wildcard: no NumerF contains it, so the grid is empty.
        QTest::newRow("percent literally") << "Text4" << "%" << QStringList{};
        // With no text every row returns, sorted by NumerF in Polish order, in which Ł comes
        // before O.
        QTest::newRow("empty text: everything, Polish order")
            << "Text4" << "" << QStringList{"1*A", "1234", "ŁÓDŹ 7", "O'Brien 3", "X-1"};
    }
    void filterByDoubleClick()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QStringList, numerF);
        SearchRegister f;
        auto *edit = f.window().findChild<QLineEdit *>(box);
        {
            QSignalBlocker quiet(edit);    // typing searches; only the double-click filters
            edit->setText(text);
        }
        // The double-click applies the box's text as the filter and orders by that box's field:
        // Numer for Text3, NumerF for Text4.
        QTest::mouseDClick(edit, Qt::LeftButton);
        QCOMPARE(column(f.view(), 1), numerF);
        QCOMPARE(f.state.reg.GaugeOrder, box == "Text3" ? QStringLiteral("Numer") : QStringLiteral("NumerF"));
        // The filter stays through later rebuilds, and the highlighted row is the selected gauge.
        f.window().activationStep();
        QCOMPARE(column(f.view(), 1), numerF);
        if (numerF.isEmpty())
            QVERIFY(!f.state.sel.currentGauge);
        else
            QCOMPARE(selectedNumerF(f.state), f.view()->model()->cellText(f.view()->currentRow() - 1, 1));
    }

    // After filtering by Numer containing 5, clearing the box and double-clicking again drops the
    // filter but keeps the Numer ordering, so column 2 runs E-050 to inw/05.
    void clearingTheFilterKeepsTheOrder()
    {
        SearchRegister f;
        QLineEdit *text3 = f.view()->searchNumer();
        {
            QSignalBlocker quiet(text3);
            text3->setText("5");
        }
        QTest::mouseDClick(text3, Qt::LeftButton);
        QCOMPARE(f.view()->model()->rowCount(), 4);
        {
            QSignalBlocker quiet(text3);
            text3->clear();
        }
        QTest::mouseDClick(text3, Qt::LeftButton);
        QVERIFY(f.state.reg.GaugeFilter.isEmpty());
        QCOMPARE(column(f.view(), 2), QStringList({"E-050", "E-150", "E-500", "E-999", "inw/05"}));
    }

    // Deleting the selected last of three rows and rebuilding moves the current row back to 2, and
    // GaugeRow and the selected gauge follow it instead of pointing past the end.
    void rebuildAfterDeletingTheLastRow()
    {
        Fixture f;
        for (int i = 0; i < 3; ++i)
            f.addGauge();
        RegisterView *v = f.window().registerView();
        selectRow(v, 3);
        QCOMPARE(f.state.reg.GaugeRow, 3);
        QVERIFY(gauges::removeRow(f.db(), f.state.sel.currentGaugeRow));
        f.window().activationStep();
        QCOMPARE(v->model()->rowCount(), 2);
        QCOMPARE(v->currentRow(), 2);
        QCOMPARE(f.state.reg.GaugeRow, 2);
        QCOMPARE(f.state.sel.currentGauge->integer("ID"), 2);
    }

    void activationRebuildsUnlessSkipped()
    {
        Fixture f;
        f.addGauge();
        Merolin &w = f.window();
        // Added after the window exists, this gauge appears only after a rebuilding activation;
        // with SkipActivateRefresh set the grid keeps one row.
        f.addGauge();
        f.state.reg.SkipActivateRefresh = true;
        w.activationStep();
        QCOMPARE(w.registerView()->model()->rowCount(), 1);
        f.state.reg.SkipActivateRefresh = false;
        w.activationStep();
        QCOMPARE(w.registerView()->model()->rowCount(), 2);
    }

    void clickSelectsTheRow()
    {
        Fixture f;
        for (int i = 0; i < 4; ++i)
            f.addGauge();
        Merolin &w = f.window();
        // The window must be shown and exposed so visualRect gives real cell geometry for the
        // click.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView *g = w.registerView()->grid();
        // Model row 2 is the third row, so the click gives GaugeRow 3 and ID 3; Key_Down then
        // moves one row on.
        const QRect cell = g->visualRect(w.registerView()->model()->index(2, 3));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(f.state.reg.GaugeRow, 3);
        QCOMPARE(f.state.sel.currentGauge->integer("ID"), 3);
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(f.state.sel.currentGauge->integer("ID"), 4);
    }

    // A larger window: the register takes the extra width and most of the extra height, the error
    // table the width and the rest of the height; the frames beside them move along and nothing
    // overlaps. Size, position and maximised state come back at the next start.
    void windowGrowsAndRemembersItsPlace()
    {
        // Empty geometry is stored before the first window and again at the end, so the test
        // neither starts from nor leaves a stored place.
        startup::storeWindowGeometry(QByteArray());
        const QString grabs = qEnvironmentVariable("MEROLIN_GRAB_DIR");
        QSize grown;
        QPoint placed;
        {
            Fixture f;
            const qint64 id = f.addGauge();
            // The check of 101 values per array fills the error table; 40 more gauges give the
            // register more rows than fit, which the visible-row check relies on.
            f.addCheck(id, std::vector<double>(101, 1.0), std::vector<double>(101, 2.0));
            for (int i = 0; i < 40; ++i)
                f.addGauge();
            Merolin &w = f.window();
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
            // maximumSize must exceed the current size both ways, or the resize could not grow the
            // window.
            QVERIFY(w.maximumSize().width() > w.width() && w.maximumSize().height() > w.height());
            QWidget *reg = w.registerView()->grid();
            QWidget *errors = w.resultsView()->Grid2;
            const QSize regBefore = reg->size(), errorsBefore = errors->size(), chartBefore = w.frameWykres->size();
            const QRect kolejneBefore = w.frameKolejne->geometry(), wykresBefore = w.frameWykres->geometry();
            const QRect text4Before = w.frameRejestr->findChild<QLineEdit *>("Text4")->geometry();
            if (!grabs.isEmpty())
                w.grab().save(grabs + "/merolin-designed.png");
            // Growing by 300 × 200: the register takes all 300 of width and 120 of height, the
            // error table the 300 of width and the other 80 of height.
            w.resize(w.size() + QSize(300, 200));
            QCoreApplication::processEvents();
            if (!grabs.isEmpty())
                w.grab().save(grabs + "/merolin-grown.png");
            QCOMPARE(reg->size(), regBefore + QSize(300, 120));
            QCOMPARE(errors->size(), errorsBefore + QSize(300, 80));
            // The frame beside the register shifts right 300 and grows by the register's 120; the
            // chart frame moves right 300 and down 120, keeping its width.
            QCOMPARE(w.frameKolejne->geometry(), kolejneBefore.translated(300, 0).adjusted(0, 0, 0, 120));
            QCOMPARE(w.frameWykres->geometry().topLeft(), wykresBefore.topLeft() + QPoint(300, 120));
            QCOMPARE(w.frameWykres->width(), chartBefore.width());
            QCOMPARE(w.frameRejestr->findChild<QLineEdit *>("Text4")->geometry(), text4Before.translated(0, 120));
            const QList<TitledFrame *> frames{w.frameCzujniki, w.frameSprawdzenia, w.frameWydruki, w.frameRejestr,
                                              w.frameKolejne, w.frameWyniki, w.frameBledy, w.frameWykres};
            for (TitledFrame *a : frames) {
                QVERIFY(w.centralWidget()->rect().contains(a->geometry()));
                for (TitledFrame *b : frames)
                    QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                             qPrintable(a->objectName() + " overlaps " + b->objectName()));
            }
            // More rows of the register are in view.
            auto *table = w.registerView()->grid();
            // rowAt takes viewport coordinates, so the header height is taken off; the bottom
            // visible row after growing must be later than before.
            const int headed = table->horizontalHeader()->height();
            QVERIFY(table->rowAt(reg->height() - headed - 1) > table->rowAt(regBefore.height() - headed - 1));
            w.move(37, 23);
            QCoreApplication::processEvents();
            grown = w.size();
            placed = w.pos();
            w.close();   // stores the place, as leaving the program does
        }
        // A new Fixture builds a new window, which must reopen with the size and position stored
        // at close.
        Fixture again;
        Merolin &w = again.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.size(), grown);
        QCOMPARE(w.pos(), placed);
        startup::storeWindowGeometry(QByteArray());
    }

    // The search boxes say what they search, and how to filter.
    void searchBoxesAreNamed()
    {
        Fixture f;
        Merolin &w = f.window();
        auto *text4 = w.frameRejestr->findChild<QLineEdit *>("Text4");
        auto *text3 = w.frameRejestr->findChild<QLineEdit *>("Text3");
        // The placeholders name the field each box searches; tooltip and caption mention the
        // double-click that filters.
        QCOMPARE(text4->placeholderText(), QStringLiteral("Nr fabryczny"));
        QCOMPARE(text3->placeholderText(), QStringLiteral("Nr ewidencyjny"));
        QVERIFY(text4->toolTip().contains("Dwuklik"));
        auto *caption = w.frameRejestr->findChild<QLabel *>("LabelSzukaj");
        QVERIFY(caption && caption->text().contains("dwuklik"));
        QVERIFY(caption->geometry().left() >= text3->geometry().right());
        QVERIFY(w.frameRejestr->rect().contains(caption->geometry()));
    }
};

QTEST_MAIN(TestRegister)
#include "test_register.moc"
