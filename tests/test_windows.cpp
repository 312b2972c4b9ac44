// What every modal window of the program shares, tried on each of them: a close by the window
// system is the window's own cancel button, question included; when a window closes, the window
// beneath it has the focus again; windows are fixed dialogs over their opener, centred, and no
// text is cut off.
#include "app/edczuj.h"
#include "app/merolin.h"
#include "app/registerview.h"
#include "checks/resultsview.h"
#include "checks/danebaza.h"
#include "checks/popspr.h"
#include "fixture.h"
#include "measure/extrawindow.h"
#include "measure/glowica.h"
#include "measure/pomiarinne.h"
#include "measure/pomiary.h"
#include "measure/pomklaw.h"
#include "measure/pomnacisk.h"
#include "measure/pomsilab.h"
#include "measure/pomsilak.h"
#include "measure/pomzrw.h"
#include "print/captions.h"
#include "print/captionwindows.h"
#include "print/certwindows.h"
#include "print/preview.h"
#include "print/printcommands.h"
#include "measure/portmapping.h"
#include "modaldriver.h"
#include "requirements/rozw.h"
#include "requirements/wymagania.h"
#include "testenv.h"
#include "ui/datepick.h"
#include "ui/komuwagafrm.h"

#include <type_traits>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// A register with one gauge (all limits set) and one check of it, selected in the main window.
struct Env {
    Fixture f;
    qint64 gaugeId = 0;
    qint64 checkId = 0;
    Env()
    {
        f.addRequirementSet(0.01);
        gaugeId = f.addGauge(Record().set("Zakres", 1).set("ZmianaW", 3).set("RozrzutW", 1)
                                              .set("ZakresRN", 0.3).set("HisterezaN", 0.2));
        checkId = f.addCheck(gaugeId, {0, 1}, {0, 1});
        f.window();
        portmapping::setPattern(freshTempDir() + QStringLiteral("/tty{n}"));
    }
};

using Factory = std::function<QDialog *(AppState &, QWidget *)>;

// The print previews over the data their command gathers for the selected check, which they keep.
template <typename Data>
struct DataHolder {
    Data held;
};
struct HeldDrukS : DataHolder<CertificateData>, DrukS {
    HeldDrukS(AppState &s, QWidget *p) : DataHolder<CertificateData>{printing::certificateData(s.handOver, s.settings, s.sel)}, DrukS(s.db(), s.handOver, s.settings, s.sel, held, p) {}
};
struct HeldDrukR : DataHolder<ReportData>, DrukR {
    HeldDrukR(AppState &s, QWidget *p) : DataHolder<ReportData>{printing::reportData(s.db(), s.handOver, s.settings, s.sel)}, DrukR(s.db(), s.handOver, s.settings, held, p) {}
};

// The check the windows of the additional measurements work on: the selected one.
ExtraKeys selectedKeys(AppState &s)
{
    return ExtraKeys{s.sel.currentGauge->integer("ID"), s.sel.currentCheck->integer("IDid")};
}

template <typename W>
ModalForm *extraWindow(AppState &s, QWidget *p)
{
    // The run a window saves into lives as long as the opener; here, as long as the test program.
    static ExtraDraft run;
    run = ExtraDraft(selectedKeys(s), false);
    W *w = nullptr;
    if constexpr (std::is_constructible_v<W, Database &, HandOver &, Selection &, ExtraDraft &, QWidget *>)
        w = new W(s.db(), s.handOver, s.sel, run, p);
    else
        w = new W(s.db(), s.handOver, run, p);
    w->load();
    return w;
}

// Every modal window, by its window name, opened as its opener opens it.
const QMap<QString, Factory> &windows()
{
    static const QMap<QString, Factory> all = {
        {"DaneBaza", [](AppState &s, QWidget *p) { return new DaneBaza(s.db(), s.handOver, s.settings, s.sel, p); }},
        {"PomKlaw", [](AppState &s, QWidget *p) { return new PomKlaw(s.db(), s.handOver, s.settings, s.sel, p); }},
        {"Pomiary", [](AppState &s, QWidget *p) { return new Pomiary(s.db(), s.handOver, s.settings, s.sel, p); }},
        {"PomiarInne", [](AppState &s, QWidget *p) { return new PomiarInne(s.db(), s.handOver, s.sel, p); }},
        {"PopSpr", [](AppState &s, QWidget *p) {
             auto *w = new PopSpr(s.db(), s.handOver, s.sel, p);
             w->load(*s.sel.currentCheck, *s.sel.currentGauge);
             return w;
         }},
        {"Glowica", [](AppState &s, QWidget *p) { return new Glowica(s.db(), s.handOver, s.settings, p); }},
        {"EdCzuj", [](AppState &s, QWidget *p) { return new EdCzuj(s, p); }},
        {"Wymagania W", [](AppState &s, QWidget *p) {
             auto *w = new Wymagania(s.db(), s.handOver, s.sel, p);
             w->setTag(QStringLiteral("W"));
             return w;
         }},
        {"Wymagania C", [](AppState &s, QWidget *p) {
             auto *w = new Wymagania(s.db(), s.handOver, s.sel, p);
             w->setTag(QStringLiteral("C"));
             return w;
         }},
        {"RozW", [](AppState &s, QWidget *p) { return new RozW(s.handOver, s.sel, p); }},
        {"PomNacisk", extraWindow<PomNacisk>},
        {"PomSilaB", extraWindow<PomSilaB>},
        {"PomSilaK", extraWindow<PomSilaK>},
        {"PomZRW", extraWindow<PomZRW>},
        {"OknoF", [](AppState &s, QWidget *p) { return new OknoF(s.handOver, p); }},
        {"OpisDruk", [](AppState &s, QWidget *p) {
             static CaptionTable table;
             return new OpisDruk(s.handOver, table, p);
         }},
        {"USwiadectwo", [](AppState &s, QWidget *p) { return new USwiadectwo(s.handOver, s.settings, p); }},
        {"SwiadectwoC", [](AppState &s, QWidget *p) { return new SwiadectwoC(s.db(), s.handOver, s.settings, s.sel, p); }},
        {"DrukS", [](AppState &s, QWidget *p) { return new HeldDrukS(s, p); }},
        {"DrukR", [](AppState &s, QWidget *p) { return new HeldDrukR(s, p); }},
    };
    return all;
}

// The visible text of a control, without the mnemonic marks.
QString shownText(QString t)
{
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// Every text of a shown window that its control cuts off (too narrow, or standing past the edge of
// the window or of the frame that holds it) or that has characters its font cannot draw.
QStringList clippedTexts(QWidget *window)
{
    QStringList out;
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(window) || c->window() != window)
            continue;
        QString text;
        int room = 0;
        if (auto *l = qobject_cast<QLabel *>(c)) {
            if (l->text().isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()))
                continue;
            text = l->hasSelectedText() ? l->text() : (l->buddy() ? shownText(l->text()) : l->text());
            const int indent = l->indent() > 0 ? l->indent() : 0;
            room = l->contentsRect().width() - indent - 2 * l->margin();
            if (l->wordWrap())
                room = std::numeric_limits<int>::max();
        } else if (auto *b = qobject_cast<QCheckBox *>(c)) {
            text = shownText(b->text());
            if (!text.isEmpty() && b->sizeHint().width() > b->width())
                out << QStringLiteral("%1 \"%2\": %3 of %4 px").arg(c->objectName(), text).arg(b->sizeHint().width()).arg(b->width());
            room = std::numeric_limits<int>::max();
        } else if (auto *b = qobject_cast<QPushButton *>(c)) {
            text = shownText(b->text());
            room = b->width() - 8 - (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        } else if (auto *g = qobject_cast<QGroupBox *>(c)) {
            text = shownText(g->title());
            room = g->width() - 16;
        } else {
            continue;
        }
        if (text.isEmpty())
            continue;
        const QFontMetrics fm(c->font());
        int width = 0;
        for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
            width = std::max(width, fm.horizontalAdvance(line.trimmed()));   // end blanks draw nothing
        if (width > room)
            out << QStringLiteral("%1 \"%2\": %3 of %4 px").arg(c->objectName(), text).arg(width).arg(room);
        // Inside the window and inside the control's own parent.
        const QRect inWindow(c->mapTo(window, QPoint(0, 0)), c->size());
        if (!window->rect().contains(inWindow))
            out << QStringLiteral("%1 \"%2\" past the window's edge").arg(c->objectName(), text);
        else if (c->parentWidget() != window && !c->parentWidget()->rect().contains(c->geometry()))
            out << QStringLiteral("%1 \"%2\" past the edge of %3").arg(c->objectName(), text, c->parentWidget()->objectName());
        for (const QChar ch : text)
            if (!ch.isSpace() && !fm.inFont(ch))
                out << QStringLiteral("%1 \"%2\": no glyph for U+%3").arg(c->objectName(), text).arg(ch.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

// A dialog without a minimise button; only the print previews have a maximise button.
bool isFixedDialog(QWidget *w)
{
    const Qt::WindowFlags f = w->windowFlags();
    const bool preview = w->objectName() == QLatin1String("DrukR") || w->objectName() == QLatin1String("DrukS");
    return (f & Qt::WindowType_Mask) == Qt::Dialog && (f & Qt::CustomizeWindowHint)
           && !(f & Qt::WindowMinimizeButtonHint) && bool(f & Qt::WindowMaximizeButtonHint) == preview;
}

// What a user does in each window of the flows below: fills it in and goes on, or closes it.
void actIn(QWidget *w, Fixture &f)
{
    if (auto *d = qobject_cast<DaneBaza *>(w)) {
        d->Text7->setText("S/1");
        d->Text4->setText("Nowak");
        clickChild(w, "Command1");
    } else if (auto *k = qobject_cast<PomKlaw *>(w)) {
        for (int i = 0; i < 2 * (f.state.sel.LastPointIndex + 1); ++i) {
            k->Text1->setText("1");
            QTest::keyClick(k->Text1, Qt::Key_Return);
        }
        QTest::keyClick(k->Command1, Qt::Key_Return);
    } else if (qobject_cast<SwiadectwoC *>(w)) {
        clickChild(w, "Command1");
    } else if (auto *p = qobject_cast<PrintPreview *>(w); p && modalDriver().pending() > 0) {
        p->SSCommand10->click();   // the caption editor, over the preview
        QVERIFY(closeByWindowSystem(w));
    } else {
        f.msg.answer({Messenger::TAK});
        QVERIFY(closeByWindowSystem(w));
    }
}

void addWindowRows()
{
    QTest::addColumn<QString>("window");
    for (const QString &name : windows().keys())
        QTest::newRow(qPrintable(name)) << name;
}

} // namespace

class TestWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }
    void init() { modalDriver().reset(); }

    // The close button of the window manager does what the window's "&Anuluj" / "&Przerwij" /
    // "&Koniec" / "&OK" does: "Dodatkowe parametry" asks first and stays open on NIE; the others
    // close at once.
    void closeIsTheCancelButton_data() { addWindowRows(); }
    void closeIsTheCancelButton()
    {
        QFETCH(QString, window);
        Env e;
        std::unique_ptr<QDialog> w(windows()[window](e.f.state, e.f.mainWindow.get()));
        w->show();
        e.f.msg.clear();
        e.f.state.handOver.DialogAccepted = true;
        const bool asks = window == QLatin1String("PomiarInne");
        if (asks) {
            e.f.msg.answer({Messenger::NIE});
            QVERIFY(!closeByWindowSystem(w.get()));
            QVERIFY(w->isVisible());
            QVERIFY(e.f.state.handOver.DialogAccepted);
            e.f.msg.answer({Messenger::TAK});
        }
        QVERIFY(closeByWindowSystem(w.get()));
        QVERIFY(w->isHidden());
        // Some windows hand their opener nothing through DialogAccepted: RozW and the previews only
        // show, Glowica stores for itself, the additional measurements say whether they stored (saved()).
        const bool leavesFlag = QStringList{"RozW", "Glowica", "PomNacisk", "PomSilaB", "PomSilaK", "PomZRW", "DrukS", "DrukR"}
                                    .contains(window);
        QCOMPARE(e.f.state.handOver.DialogAccepted, leavesFlag);
        if (auto *x = qobject_cast<ExtraWindow *>(w.get()))
            QVERIFY(!x->saved());
        QCOMPARE(e.f.msg.texts(), asks ? QStringList(2, QStringLiteral("Czy jesteś pewien, że mam przerwać pomiary?"))
                                       : QStringList());
        QCOMPARE(e.f.msg.unexpectedQuestions, 0);
    }

    // Every window a command opens is a dialog without a minimise button (a maximise button only on the
    // print previews) whose parent is the window beneath it, the main window; when the command is over
    // the main window is active.
    void commandsOpenDialogsOverTheMainWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("windows");
        QTest::newRow("Czujniki / Nowy") << "actCzujnikNowy" << QStringList{"EdCzuj"};
        QTest::newRow("Czujniki / Popraw") << "actCzujnikPopraw" << QStringList{"EdCzuj"};
        QTest::newRow("Czujniki / Zmień wymagania") << "actZmienWymagania" << QStringList{"Wymagania"};
        QTest::newRow("Wymagania dla czujników") << "actWymagania" << QStringList{"Wymagania"};
        QTest::newRow("Konfiguracja urządzenia") << "actKonfiguracja" << QStringList{"Glowica"};
        QTest::newRow("Sprawdzenia / Nowe") << "actSprNowe" << QStringList{"DaneBaza", "PomKlaw", "PomiarInne"};
        QTest::newRow("Druga seria pomiarów") << "actDrugaSeria" << QStringList{"PomKlaw"};
        QTest::newRow("Sprawdzenia / Popraw") << "actSprPopraw" << QStringList{"PopSpr"};
        QTest::newRow("Porównanie WYMAGANIA-WYNIKI") << "SSCommand10" << QStringList{"RozW"};
        QTest::newRow("Drukuj / Raport z badań") << "actRaport" << QStringList{"SwiadectwoC", "DrukR"};
        QTest::newRow("Drukuj / Świadectwo") << "actSwiadectwo" << QStringList{"SwiadectwoC", "DrukS", "OpisDruk"};
        QTest::newRow("Tekst świadectwa") << "actTekstSwiadectwa" << QStringList{"USwiadectwo"};
    }
    void commandsOpenDialogsOverTheMainWindow()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, windows);
        Env e;
        e.f.state.settings.DataSource = 2;
        Merolin &main = *e.f.mainWindow;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QStringList seen;
        QWidget *preview = nullptr;
        for (const QString &name : windows)
            onModal([&](QWidget *w) {
                seen << w->objectName();
                QVERIFY2(isFixedDialog(w), qPrintable(name));
                // The caption editor's opener is the preview, still open beneath it.
                QCOMPARE(w->parentWidget(), name == QLatin1String("OpisDruk") ? preview : &main);
                if (qobject_cast<PrintPreview *>(w))
                    preview = w;
                actIn(w, e.f);
            }, qPrintable(name));
        const QMap<QString, QAction *> actions = {
            {"actCzujnikNowy", main.actCzujnikNowy}, {"actCzujnikPopraw", main.actCzujnikPopraw},
            {"actZmienWymagania", main.actZmienWymagania}, {"actWymagania", main.actWymagania},
            {"actKonfiguracja", main.actKonfiguracja}, {"actSprNowe", main.actSprNowe},
            {"actDrugaSeria", main.actDrugaSeria}, {"actSprPopraw", main.actSprPopraw}, {"actRaport", main.actRaport},
            {"actSwiadectwo", main.actSwiadectwo}, {"actTekstSwiadectwa", main.actTekstSwiadectwa}};
        if (command == QLatin1String("SSCommand10"))
            main.resultsView()->SSCommand10->click();
        else
            actions.value(command)->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
        QCOMPARE(seen, windows);
        QTRY_COMPARE(QApplication::activeWindow(), &main);
        main.hide();
    }

    // A window manager that minimises a modal window takes the whole program off the screen with
    // it; both come back at once.
    void minimisedWindowComesBack_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("Konfiguracja urządzenia") << "Glowica";
        QTest::newRow("Podgląd świadectwa") << "DrukS";
    }
    void minimisedWindowComesBack()
    {
        QFETCH(QString, window);
        Env e;
        Merolin &main = *e.f.mainWindow;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        bool restored = false, active = false;
        const bool preview = window == QLatin1String("DrukS");
        if (preview)
            onModal([&](QWidget *w) { clickChild(w, "Command1"); }, "SwiadectwoC");
        onModal([&](QWidget *w) {
            main.windowHandle()->setWindowState(Qt::WindowMinimized);
            w->windowHandle()->setWindowState(Qt::WindowMinimized);
            auto back = [&] {
                return w->isVisible() && !(w->windowState() & Qt::WindowMinimized)
                       && !(main.windowState() & Qt::WindowMinimized);
            };
            // The state reaches the widgets through the event queue.
            QCoreApplication::processEvents();
            restored = QTest::qWaitFor(back, 2000);
            active = QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }, 2000);
            closeByWindowSystem(w);
        }, qPrintable(window));
        (preview ? main.actSwiadectwo : main.actKonfiguracja)->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(restored);
        QVERIFY(active);
    }

    // The main window stands in the middle of the screen when it first appears (at its top left on
    // a screen smaller than the window, as the test screen is), and so does each modal window.
    void windowsCentred()
    {
        Env e;
        Merolin &main = *e.f.mainWindow;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QRect area = main.screen()->availableGeometry();
        // Per direction: the distance from the middle, or from the edge where the screen is too small.
        auto offCentre = [&](QWidget *w) {
            const QRect f = w->frameGeometry();
            const int dx = f.width() > area.width() ? f.left() - area.left() : f.center().x() - area.center().x();
            const int dy = f.height() > area.height() ? f.top() - area.top() : f.center().y() - area.center().y();
            return qAbs(dx) + qAbs(dy);
        };
        QVERIFY2(offCentre(&main) <= 2, qPrintable(QStringLiteral("%1,%2").arg(main.frameGeometry().x()).arg(main.frameGeometry().y())));
        Glowica g(e.f.state.db(), e.f.state.handOver, e.f.state.settings, &main);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QVERIFY(offCentre(&g) <= 2);
        g.hide();
        const Qt::WindowFlags f = main.windowFlags();
        QVERIFY(f & Qt::WindowMinimizeButtonHint);
        QVERIFY(f & Qt::WindowMaximizeButtonHint);   // the main window can be maximised
        main.hide();
    }

    // No window cuts off a text or shows a character its font cannot draw, in the program's font.
    void noClippedTexts_data() { addWindowRows(); }
    void noClippedTexts()
    {
        QFETCH(QString, window);
        Env e;
        Merolin &main = *e.f.mainWindow;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QStringList found = clippedTexts(&main);
        std::unique_ptr<QDialog> w(windows()[window](e.f.state, &main));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        found << clippedTexts(w.get());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        w->hide();
        main.hide();
    }

    // The same for the message dialog (a notice, a question, the longest message of the program) and
    // the date pick.
    void noClippedTextsInMessagesAndDatePick()
    {
        QStringList found;
        const QString longest = QStringLiteral(
            "Edycja wartości pomiarowych możliwa tylko dla danych nieobciążonych błędem wskazań urządzenia "
            "pomiarowego. Odznacz pole UWZGLĘDNIJ ODCHYŁKI WSKAZAŃ GŁOWICY i powtórz operację !");
        for (bool question : {false, true}) {
            Message m;
            m.question = question;
            m.text = question ? QStringLiteral("Czy jesteś pewien, że mam przerwać pomiary?") : longest;
            m.title = QStringLiteral("UWAGA !!!");
            KomUwagaFrm frm;
            frm.setup(m);
            frm.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frm));
            found << clippedTexts(&frm);
        }
        DatePickDialog pick(QDate(2024, 9, 30));
        pick.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pick));
        found << clippedTexts(&pick);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // However a window ends (its cancel button, the close button), the window beneath it is the
    // active window again and has the keyboard.
    void focusBackToTheOpener_data() { addWindowRows(); }
    void focusBackToTheOpener()
    {
        QFETCH(QString, window);
        Env e;
        Merolin &main = *e.f.mainWindow;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        std::unique_ptr<QDialog> w(windows()[window](e.f.state, &main));
        onModal([&](QWidget *m) {
            e.f.msg.answer({Messenger::TAK});
            QVERIFY(closeByWindowSystem(m));
        });
        w->exec();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QTRY_COMPARE(QApplication::activeWindow(), &main);
        main.hide();
    }

    // After saving the device configuration (with the notice about the port on the way) the keys
    // reach the register: Down moves to the next gauge.
    void keyboardWorksAfterSavingTheConfiguration()
    {
        Env e;
        e.f.addGauge();
        Merolin &main = *e.f.mainWindow;
        main.activationStep();
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QCOMPARE(main.registerView()->currentRow(), 1);
        onModal([&](QWidget *m) {
            auto *g = qobject_cast<Glowica *>(m);
            g->Text1->setText("AB123");
            g->Text2->setText("SW/12/2026");
            g->Text3->setText("2026-11-30");
            g->Text4->setText("Sylvac");
            clickChild(m, "Command1");
        }, "Glowica");
        main.actKonfiguracja->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(!e.f.msg.messages.isEmpty());   // the port notice came between
        QTRY_COMPARE(QApplication::activeWindow(), &main);
        QCOMPARE(QApplication::focusWidget(), main.registerView()->grid());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(main.registerView()->currentRow(), 2);
        main.hide();
    }
};

QTEST_MAIN(TestWindows)
#include "test_windows.moc"
