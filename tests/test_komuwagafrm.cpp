/*
 * Tests the KomUwagaFrm message window and the DialogMessenger calls that show it, using Qt Test.
 * Geometry is written in twips and turned into pixels with tw and pxToTwips, and most comparisons
 * allow one pixel of rounding. Tests that need a running modal window first arm an action with
 * onModal, naming the window's class or object name, and then make the blocking call. The shared
 * modalDriver runs that action on the matching window, and the test reads ok(), done() and
 * report() afterwards. init resets the driver before every test so that leftover actions or
 * failures cannot leak into the next one.
 */
#include "modaldriver.h"
#include "testenv.h"
#include "ui/dialogmessenger.h"
#include "ui/komuwagafrm.h"
#include "ui/twips.h"

#include <QDialogButtonBox>
#include <QFontInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

namespace {

// Two sentences that together are far wider than four fifths of the screen.
const QString kLongFirst = QStringLiteral(
    "Nie można zapisać wyników sprawdzenia czujnika w bazie danych programu.");
// longTextIsReallyWide checks that kLongFirst and kLongSecond joined by a blank are wider than
// four fifths of the screen, while kLongFirst alone fits; the re-break rows in lineBreaks_data
// rely on both facts.
const QString kLongSecond = QStringLiteral(
    "Proszę sprawdzić, czy plik bazy danych nie jest otwarty w innym programie.");

// Builds a non-question message with icon kind 16, which iconByKind expects to show Image2, and
// with the caption that titles expects when no title is given.
Message notice(const QString &text)
{
    Message m;
    m.question = false;
    m.text = text;
    m.alignment = 2;
    m.iconKind = 16;
    m.title = QStringLiteral("UWAGA !!!");
    return m;
}

// Starts from notice so title and alignment stay the same, then turns it into a question with icon
// kind 128, which iconByKind maps to Image5.
Message question(const QString &text)
{
    Message m = notice(text);
    m.question = true;
    m.iconKind = 128;
    return m;
}

// Converts the primary screen's pixel width into twips, so width limits can be compared in the
// same unit as the layout rules.
double screenWidthTwips() { return pxToTwips(QGuiApplication::primaryScreen()->geometry().width()); }

// What a shown KomUwagaFrm looked like when the test acted on it.
struct Seen {
    // Set by the onModal action only when the modal window really is a KomUwagaFrm, so a different
    // window fails the test instead of passing silently.
    bool shown = false;
    QString title;
    QString iconSource;
    QString labelText;
    QWidget *focus = nullptr;
    bool focusOnTak = false;
    // Stays -1 until the action reads focusMarker(); answers expects 1 when the window opens on
    // TAK, and questionThatDeletesOpensOnNie expects 2 when it opens on NIE.
    int focusMarker = -1;
    bool stillOpenAfterKeys = false;
    QWidget *parent = nullptr;
};

// Sends the key where a real keypress would go: to the focused widget, or to the dialog itself
// when nothing has focus, so Enter, Esc and Tab act as they would for a user.
void sendKeyToFocus(QWidget *dialog, Qt::Key key)
{
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target ? target : dialog, key);
}

} // namespace

class TestKomUwagaFrm : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all test functions, so every font and geometry check runs under the same
    // pinned environment.
    void initTestCase() { pinTestEnvironment(); }
    // Runs before every test function and every data row, clearing armed actions and recorded
    // failures.
    void init() { modalDriver().reset(); }

    void windowKindAndFont()
    {
        KomUwagaFrm frm;
        frm.setup(notice(QStringLiteral("Tekst.")));
        const Qt::WindowFlags f = frm.windowFlags();
        QCOMPARE(f & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
        QVERIFY(f & Qt::WindowCloseButtonHint);
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(frm.minimumSize(), frm.maximumSize());
        QVERIFY(frm.isModal());
        QCOMPARE(frm.Label1->font().pointSizeF(), 9.75);
        QCOMPARE(frm.Command1->font().pointSizeF(), 9.75);
        QVERIFY(frm.Label1->font().families().startsWith(QStringLiteral("Microsoft Sans Serif")));
        // The face really used must be a sans one of the fallback list.
        const QString used = QFontInfo(frm.Label1->font()).family();
        qInfo("message font resolves to %s", qPrintable(used));
        // The face that actually resolves must be one listed in the font's family list, so a
        // missing first family falls back to a listed face and not to an arbitrary one.
        QVERIFY(frm.Label1->font().families().contains(used));
        QCOMPARE(frm.Command1->text(), QStringLiteral("TAK"));
        QCOMPARE(frm.Command2->text(), QStringLiteral("NIE"));
        // A 1155 × 435 twips button, converted to pixels by tw.
        QCOMPARE(frm.Command1->size(), QSize(tw(1155), tw(435)));

        // Centred on the screen.
        const QRect s = QGuiApplication::primaryScreen()->geometry();
        // One pixel of tolerance covers the integer halving of odd widths and heights.
        QVERIFY(qAbs(frm.x() + frm.width() / 2 - s.center().x()) <= 1);
        QVERIFY(qAbs(frm.y() + frm.height() / 2 - s.center().y()) <= 1);
    }

    // Notices ignore fontSize and use 9.75 points, or 8 with smallFont; a question with a non-zero
    // fontSize uses it even over smallFont, and a zero fontSize falls back to smallFont's 8.
    void fontSizes_data()
    {
        QTest::addColumn<bool>("isQuestion");
        QTest::addColumn<bool>("smallFont");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<double>("points");
        QTest::newRow("notice") << false << false << 0 << 9.75;
        QTest::newRow("notice small") << false << true << 0 << 8.0;
        QTest::newRow("notice ignores size") << false << false << 14 << 9.75;
        QTest::newRow("question size") << true << false << 14 << 14.0;
        QTest::newRow("question size wins over small") << true << true << 12 << 12.0;
        QTest::newRow("question small") << true << true << 0 << 8.0;
    }
    // Applies the row's flags to the message before setup, which is where the label font is
    // chosen.
    void fontSizes()
    {
        QFETCH(bool, isQuestion);
        QFETCH(bool, smallFont);
        QFETCH(int, fontSize);
        QFETCH(double, points);
        Message m = isQuestion ? question(QStringLiteral("Pytanie?")) : notice(QStringLiteral("Tekst."));
        m.smallFont = smallFont;
        m.fontSize = fontSize;
        KomUwagaFrm frm;
        frm.setup(m);
        QCOMPARE(frm.Label1->font().pointSizeF(), points);
    }

    // Layout rule: label at (1050, 240) twips, window width = 1050 + text width + 750; for a text
    // measuring 3000 twips the width is tw(4800).
    void shortNoticeGeometry()
    {
        const QString text = QStringLiteral("Brak danych do wydruku.");
        KomUwagaFrm frm;
        frm.setup(notice(text));
        const QFontMetrics fm(frm.Label1->font());
        const double textWidth = pxToTwips(fm.horizontalAdvance(text));
        // Width = label left + text width + 750 twips, as the client area.
        QVERIFY2(qAbs(frm.width() - tw(1050 + textWidth + 750)) <= 1,
                 qPrintable(QStringLiteral("%1 vs %2").arg(frm.width()).arg(tw(1050 + textWidth + 750))));
        QCOMPARE(frm.Label1->pos(), QPoint(tw(1050), tw(240)));
        QCOMPARE(frm.Label1->text(), text);
        QCOMPARE(frm.messageText(), text);

        const double labelH = pxToTwips(frm.Label1->height());
        // Button top = label top 240 + label height + 300; for a 195-twip label that gives 735,
        // and the window height becomes tw(735 + 435 + 650) = tw(1820).
        const double cmdTop = 240 + labelH + 300;
        QVERIFY(qAbs(frm.Command1->y() - tw(cmdTop)) <= 1);
        QVERIFY(qAbs(frm.height() - tw(cmdTop + 435 + 650)) <= 1);
        // The single button is centred under the text; NIE stays hidden.
        const int labelMid = frm.Label1->x() + frm.Label1->width() / 2;
        QVERIFY(qAbs(frm.Command1->x() + frm.Command1->width() / 2 - labelMid) <= 1);
        // A notice shows only TAK; NIE stays hidden even though it exists as a child.
        QVERIFY(!frm.Command2->isVisibleTo(&frm));
        QVERIFY(frm.Command1->isVisibleTo(&frm));
        // The icon stays at 270 and is centred vertically on the text.
        QCOMPARE(frm.Image1->x(), tw(270));
        QCOMPARE(frm.Image1->size(), QSize(tw(480), tw(480)));
        QVERIFY(qAbs(frm.Image1->y() + frm.Image1->height() / 2
                     - (frm.Label1->y() + frm.Label1->height() / 2)) <= 1);
    }

    // With both buttons at 1155 twips and a 500-twip gap, the pair spans 2810 twips and is centred
    // on the label's middle.
    void questionButtons()
    {
        KomUwagaFrm frm;
        frm.setup(question(QStringLiteral("Czy usunąć wybrany czujnik wraz ze wszystkimi sprawdzeniami?")));
        QVERIFY(frm.Command1->isVisibleTo(&frm));
        QVERIFY(frm.Command2->isVisibleTo(&frm));
        QCOMPARE(frm.Command1->y(), frm.Command2->y());
        // 500 twips apart, symmetric about the middle of the text.
        const int gap = frm.Command2->x() - (frm.Command1->x() + frm.Command1->width());
        QVERIFY2(qAbs(gap - tw(500)) <= 1, qPrintable(QString::number(gap)));
        const double labelMid = frm.Label1->x() + frm.Label1->width() / 2.0;
        const double buttonsMid = (frm.Command1->x() + frm.Command2->x() + frm.Command2->width()) / 2.0;
        QVERIFY(qAbs(labelMid - buttonsMid) <= 1);
    }

    // laidOut is the stored message after setup; it may hold CR, which the displayed label text
    // must not.
    void lineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("laidOut");     // the message after a possible re-break
        QTest::addColumn<int>("lines");
        const QString longOne = kLongFirst + QLatin1Char(' ') + kLongSecond;
        // A line too wide for four fifths of the screen is split after the first sentence: the
        // blank is kept, a CR is inserted, and a final CR is added.
        QTest::newRow("two long sentences re-broken")
            << longOne << (kLongFirst + QStringLiteral(" \r") + kLongSecond + QStringLiteral("\r")) << 2;
        const QString withCr = kLongFirst + QStringLiteral(" ") + kLongSecond + QStringLiteral("\r")
            + kLongFirst + QLatin1Char(' ') + kLongSecond;
        // An existing CR is kept as the only break, so no re-break happens even though each line
        // is still too wide.
        QTest::newRow("CR kept even when too wide") << withCr << withCr << 2;
        QTest::newRow("LF is a line break")
            << QStringLiteral("Niepoprawny format daty.\nStosowany w programie format  RRRR-MM-DD")
            << QStringLiteral("Niepoprawny format daty.\nStosowany w programie format  RRRR-MM-DD") << 2;
        // CR LF counts as one break, so the two sentences make two lines and not three.
        QTest::newRow("CR LF one break")
            << QStringLiteral("Pierwsza.\r\nDruga.") << QStringLiteral("Pierwsza.\r\nDruga.") << 2;
        QTest::newRow("short sentences not re-broken")
            << QStringLiteral("Jeden. Dwa.") << QStringLiteral("Jeden. Dwa.") << 1;
    }
    // Checks both forms of the text: messageText keeps CR, while Label1 shows displayText of it.
    // Checks too that label and window size follow the widest displayed line.
    void lineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, laidOut);
        QFETCH(int, lines);
        KomUwagaFrm frm;
        frm.setup(notice(text));
        QCOMPARE(frm.messageText(), laidOut);
        const QString shown = frm.Label1->text();
        QVERIFY(!shown.contains(QLatin1Char('\r')));
        QCOMPARE(shown, KomUwagaFrm::displayText(laidOut));
        const QFontMetrics fm(frm.Label1->font());
        int visibleLines = 0, widest = 0;
        // Empty pieces, such as the one after a break at the very end, are not counted as lines.
        for (const QString &l : shown.split(QLatin1Char('\n'))) {
            if (!l.isEmpty())
                ++visibleLines;
            // A blank at the end of a line takes no room in the label.
            QString trimmed = l;
            while (trimmed.endsWith(QLatin1Char(' ')))
                trimmed.chop(1);
            widest = qMax(widest, fm.horizontalAdvance(trimmed));
        }
        QCOMPARE(visibleLines, lines);
        // Label height must hold every line at the font's line spacing, with one pixel of slack.
        QVERIFY(frm.Label1->height() >= lines * fm.lineSpacing() - 1);
        // Label width matches the widest line without its trailing blanks, within one pixel.
        QVERIFY2(qAbs(frm.Label1->width() - widest) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(frm.Label1->width()).arg(widest)));
        QVERIFY(qAbs(frm.width() - tw(1050 + pxToTwips(frm.Label1->width()) + 750)) <= 1);
    }

    void longTextIsReallyWide()
    {
        // The re-break cases above depend on these texts being too wide for one line.
        KomUwagaFrm frm;
        // Measures with komUwagaFont, the font the window uses for the message, so the width
        // limits hold for the layout code's own font.
        const QFontMetrics fm(komUwagaFont());
        const QString longOne = kLongFirst + QLatin1Char(' ') + kLongSecond;
        // 1050 and 750 are the label's left offset and the right margin used in the width rule
        // above.
        QVERIFY(1050 + pxToTwips(fm.horizontalAdvance(longOne)) + 750 > screenWidthTwips() * 4 / 5);
        QVERIFY(1050 + pxToTwips(fm.horizontalAdvance(kLongFirst)) + 750 < screenWidthTwips() * 4 / 5);
    }

    void icons()
    {
        QSet<QByteArray> distinct;
        // Sources 2 to 5 are the four icon pictures; each must be 32 × 32 pixels.
        for (int source = 2; source <= 5; ++source) {
            const QPixmap pm = KomUwagaFrm::iconPixmap(source);
            QCOMPARE(pm.size(), QSize(32, 32));
            QImage img = pm.toImage();
            // Keys the set on the raw pixel bytes, so identical pictures collapse into one entry
            // and the count of 4 proves all four differ.
            distinct.insert(QByteArray(reinterpret_cast<const char *>(img.constBits()), img.sizeInBytes()));
        }
        QCOMPARE(distinct.size(), 4);
        // Red dominates the error sign, blue the question sign, the centre of the warning is yellow.
        const QImage err = KomUwagaFrm::iconPixmap(KomUwagaFrm::ErrorIcon).toImage();
        // Samples fixed points of each picture: a red edge and a white centre for the error sign,
        // a yellow interior for the warning, and a blue edge for the question.
        QVERIFY(QColor(err.pixel(6, 16)).red() > 180 && QColor(err.pixel(6, 16)).blue() < 60);
        QCOMPARE(QColor(err.pixel(16, 16)), QColor(Qt::white));
        const QImage warn = KomUwagaFrm::iconPixmap(KomUwagaFrm::WarningIcon).toImage();
        const QColor w(warn.pixel(10, 24));
        QVERIFY(w.red() > 200 && w.green() > 180 && w.blue() < 60);
        const QImage q = KomUwagaFrm::iconPixmap(KomUwagaFrm::QuestionIcon).toImage();
        QVERIFY(QColor(q.pixel(5, 16)).blue() > 150);
    }

    // Kind ranges 16–31 give Image2, 32–63 Image3, 64–127 Image4, and 128 Image5. Kind 0 picks
    // Image2 for a notice and Image5 for a question. A non-zero kind wins over the question flag.
    void iconByKind_data()
    {
        QTest::addColumn<bool>("isQuestion");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("source");
        QTest::newRow("notice default") << false << 0 << "Image2";
        QTest::newRow("question default") << true << 0 << "Image5";
        QTest::newRow("16") << false << 16 << "Image2";
        QTest::newRow("31") << true << 31 << "Image2";
        QTest::newRow("32") << false << 32 << "Image3";
        QTest::newRow("48") << false << 48 << "Image3";
        QTest::newRow("63") << true << 63 << "Image3";
        QTest::newRow("64") << false << 64 << "Image4";
        QTest::newRow("127") << false << 127 << "Image4";
        QTest::newRow("128") << false << 128 << "Image5";
        QTest::newRow("question 16") << true << 16 << "Image2";
    }
    void iconByKind()
    {
        QFETCH(bool, isQuestion);
        QFETCH(int, kind);
        QFETCH(QString, source);
        DialogMessenger messenger;
        Seen seen;
        bool samePicture = false;
        // Records the iconSource property of Image1, then compares its picture with the hidden
        // source label of that name, and closes the window with Esc.
        onModal([&](QWidget *w) {
            auto *frm = qobject_cast<KomUwagaFrm *>(w);
            seen.shown = frm != nullptr;
            if (frm) {
                seen.iconSource = frm->Image1->property("iconSource").toString();
                const auto *src = frm->findChild<QLabel *>(source);
                samePicture = src && src->pixmap().toImage() == frm->Image1->pixmap().toImage();
                // The source labels only hold pictures; only Image1 is shown.
                QVERIFY(src && !src->isVisible());
            }
            QTest::keyClick(w, Qt::Key_Escape);
        }, "KomUwagaFrm");
        if (isQuestion)
            messenger.Pytanie(QStringLiteral("Pytanie?"), 2, kind);
        else
            messenger.Komunikat(QStringLiteral("Komunikat."), 2, kind);
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(seen.shown);
        QCOMPARE(seen.iconSource, source);
        QVERIFY(samePicture);
    }

    // An empty title falls back to the notice caption; any other title is used as it is.
    void titles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::newRow("default") << QString() << "UWAGA !!!";
        QTest::newRow("Info") << "Info" << "Info";
        QTest::newRow("Uwaga !") << "Uwaga !" << "Uwaga !";
    }
    void titles()
    {
        QFETCH(QString, title);
        QFETCH(QString, caption);
        DialogMessenger messenger;
        QString seenTitle;
        onModal([&](QWidget *w) {
            seenTitle = w->windowTitle();
            // Clicking Command1 (TAK) closes the notice so Komunikat returns.
            clickChild(w, "Command1");
        }, "KomUwagaFrm");
        messenger.Komunikat(QStringLiteral("Zapisano."), 2, 64, title);
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QCOMPARE(seenTitle, caption);
    }

    // Pytanie opens on TAK, so Enter answers -1. Tab moves focus to NIE (0), and a second Tab
    // wraps back to TAK. Esc, the close box and NIE all give 0. Space and a letter leave the
    // window open.
    void answers_data()
    {
        QTest::addColumn<QString>("steps");   // keys and clicks, separated by blanks
        QTest::addColumn<int>("answer");
        QTest::newRow("Enter at opening") << "enter" << -1;
        QTest::newRow("Tab then Enter") << "tab enter" << 0;
        QTest::newRow("Tab twice then Enter") << "tab tab enter" << -1;
        QTest::newRow("Esc") << "esc" << 0;
        QTest::newRow("Tab then Esc") << "tab esc" << 0;
        QTest::newRow("close box") << "close" << 0;
        QTest::newRow("click TAK") << "clickTak" << -1;
        QTest::newRow("click NIE") << "clickNie" << 0;
        QTest::newRow("Space does not press TAK") << "space letter open esc" << 0;
        QTest::newRow("Enter sent to the window") << "windowEnter" << -1;
        QTest::newRow("Esc sent to the window after Tab") << "tab windowEsc" << 0;
    }
    void answers()
    {
        QFETCH(QString, steps);
        QFETCH(int, answer);
        DialogMessenger messenger;
        Seen seen;
        onModal([&](QWidget *w) {
            auto *frm = qobject_cast<KomUwagaFrm *>(w);
            QVERIFY(frm);
            seen.focusOnTak = QApplication::focusWidget() == frm->Command1;
            seen.focusMarker = frm->focusMarker();
            seen.parent = frm->parentWidget();
            // Steps run in order; words that match no branch are ignored.
            for (const QString &step : steps.split(QLatin1Char(' '))) {
                if (step == QLatin1String("enter"))
                    sendKeyToFocus(w, Qt::Key_Return);
                else if (step == QLatin1String("tab"))
                    sendKeyToFocus(w, Qt::Key_Tab);
                else if (step == QLatin1String("esc"))
                    sendKeyToFocus(w, Qt::Key_Escape);
                else if (step == QLatin1String("space"))
                    sendKeyToFocus(w, Qt::Key_Space);
                else if (step == QLatin1String("letter"))
                    sendKeyToFocus(w, Qt::Key_N);
                else if (step == QLatin1String("open"))
                    seen.stillOpenAfterKeys = frm->isVisible();
                else if (step == QLatin1String("close"))
                    frm->close();
                else if (step == QLatin1String("clickTak"))
                    QTest::mouseClick(frm->Command1, Qt::LeftButton);
                else if (step == QLatin1String("clickNie"))
                    QTest::mouseClick(frm->Command2, Qt::LeftButton);
                else if (step == QLatin1String("windowEnter"))
                    QTest::keyClick(frm, Qt::Key_Enter);
                else if (step == QLatin1String("windowEsc"))
                    QTest::keyClick(frm, Qt::Key_Escape);
            }
        }, "KomUwagaFrm");
        // Blocks until the armed action closes the window; the return value is the answer: -1 for
        // TAK, 0 otherwise.
        const int result = messenger.Pytanie(QStringLiteral("Czy zapisać zmiany?"));
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        // done() confirms that the armed action was consumed, so the window really appeared.
        QVERIFY(modalDriver().done());
        QVERIFY(seen.focusOnTak);
        QCOMPARE(seen.focusMarker, 1);
        QCOMPARE(result, answer);
        // Only rows with an open step look at whether the window survived the keys before it.
        if (steps.contains(QLatin1String("open")))
            QVERIFY(seen.stillOpenAfterKeys);
    }

    // A question that deletes or discards opens on NIE: Enter answers NIE, even pressed twice; TAK
    // needs Tab (or a click) first.
    void questionThatDeletesOpensOnNie_data()
    {
        // Same step words as answers, but PytanieNIE is expected to put focus on NIE first.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("answer");
        QTest::newRow("Enter at opening") << "enter" << 0;
        QTest::newRow("Enter twice") << "enter enter" << 0;
        QTest::newRow("Tab then Enter") << "tab enter" << -1;
        QTest::newRow("Esc") << "esc" << 0;
        QTest::newRow("click TAK") << "clickTak" << -1;
    }
    void questionThatDeletesOpensOnNie()
    {
        QFETCH(QString, steps);
        QFETCH(int, answer);
        DialogMessenger messenger;
        bool focusOnNie = false;
        int marker = 0;
        onModal([&](QWidget *w) {
            auto *frm = qobject_cast<KomUwagaFrm *>(w);
            QVERIFY(frm);
            focusOnNie = QApplication::focusWidget() == frm->Command2;
            marker = frm->focusMarker();
            // Saves a screenshot of the window only when the grab-directory environment variable
            // is set.
            if (!qEnvironmentVariable("MEROLIN_GRAB_DIR").isEmpty())
                frm->grab().save(qEnvironmentVariable("MEROLIN_GRAB_DIR") + "/question-nie.png");
            for (const QString &step : steps.split(QLatin1Char(' '))) {
                // Once the answer has closed the window, the remaining steps are skipped, so Enter
                // twice still yields the first Enter's NIE.
                if (!frm->isVisible())
                    break;   // a second Enter after the answer reaches no question
                if (step == QLatin1String("enter"))
                    sendKeyToFocus(w, Qt::Key_Return);
                else if (step == QLatin1String("tab"))
                    sendKeyToFocus(w, Qt::Key_Tab);
                else if (step == QLatin1String("esc"))
                    sendKeyToFocus(w, Qt::Key_Escape);
                else if (step == QLatin1String("clickTak"))
                    QTest::mouseClick(frm->Command1, Qt::LeftButton);
            }
        }, "KomUwagaFrm");
        // The message holds a CR line break and uses icon kind 16, as a real confirmation would.
        const int result = messenger.PytanieNIE(
            QStringLiteral("Czy napewno usunąć zapisy dotyczące wskazanego sprawdzenia\rSprawdzenie: numer dokumentu "
                           "„DOK/15” z dnia 2026-11-30, czujnik o numerze fabrycznym „F-77”."),
            2, 16);
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(focusOnNie);
        // Marker 2 is what focusMarker reports when the window opens on NIE, as opposed to 1 for
        // TAK.
        QCOMPARE(marker, 2);
        QCOMPARE(result, answer);
    }

    void noticeClosesOnEnterAndEsc_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    // A notice has only TAK, so both Enter and Esc must close it; done() proves the window was
    // shown and handled.
    void noticeClosesOnEnterAndEsc()
    {
        QFETCH(int, key);
        DialogMessenger messenger;
        onModal([&](QWidget *w) { sendKeyToFocus(w, Qt::Key(key)); }, "KomUwagaFrm");
        messenger.Komunikat(QStringLiteral("Zapisano."));
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
    }

    // Uses run() twice on the same window, arming a fresh action each time, so the result must be
    // reset between runs.
    void dialogResultOfWindow()
    {
        // The window's own DialogResult: -1 only after TAK.
        KomUwagaFrm frm;
        frm.setup(question(QStringLiteral("Czy?")));
        onModal([](QWidget *w) { clickChild(w, "Command1"); }, "KomUwagaFrm");
        QCOMPARE(frm.run(), -1);
        // dialogResult mirrors run(): -1 after TAK, and 0 after closing, not the earlier -1.
        QCOMPARE(frm.dialogResult(), -1);
        onModal([](QWidget *w) { w->close(); }, "KomUwagaFrm");
        QCOMPARE(frm.run(), 0);
        QCOMPARE(frm.dialogResult(), 0);
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
    }

    void modalOverTheActiveWindow()
    {
        // A notice raised from inside another modal window belongs to that window.
        DialogMessenger messenger;
        // The owner's object name is what the first onModal matches, so its action runs inside
        // owner.exec().
        QDialog owner;
        owner.setObjectName(QStringLiteral("Owner"));
        QWidget *noticeParent = nullptr;
        // Starts at 1 so that 0 afterwards proves Pytanie returned and NIE was recorded.
        int answer = 1;
        // The nested question runs while the owner is modal; the owner is accepted only after the
        // answer, so both exec loops end.
        onModal([&](QWidget *) { answer = messenger.Pytanie(QStringLiteral("Czy na pewno?")); owner.accept(); },
                "Owner");
        onModal([&](QWidget *w) {
            noticeParent = w->parentWidget();
            clickChild(w, "Command2");
        }, "KomUwagaFrm");
        owner.exec();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QCOMPARE(noticeParent, &owner);
        QCOMPARE(answer, 0);
    }

    // OK returns true and writes the edited text into the answer; Anuluj returns false and leaves
    // the previous value.
    void prompt_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("result");
        QTest::newRow("OK") << true << "WZ-17" << true;
        QTest::newRow("Anuluj") << false << "poprzedni" << false;
    }
    void prompt()
    {
        QFETCH(bool, accept);
        QFETCH(QString, expected);
        QFETCH(bool, result);
        DialogMessenger messenger;
        QStringList captions;
        QString label, title, initial;
        // Finds the QInputDialog by class, reads its captions, title, label and starting text,
        // then sets new text and presses the row's button.
        onModal([&](QWidget *w) {
            for (auto *b : w->findChildren<QPushButton *>())
                captions << b->text();
            title = w->windowTitle();
            if (auto *l = w->findChild<QLabel *>())
                label = l->text();
            auto *edit = w->findChild<QLineEdit *>();
            QVERIFY(edit);
            initial = edit->text();
            edit->setText(QStringLiteral("WZ-17"));
            for (auto *b : w->findChildren<QPushButton *>())
                if (b->text() == (accept ? QStringLiteral("OK") : QStringLiteral("Anuluj")))
                    b->click();
        }, "QInputDialog");
        QString answer = QStringLiteral("poprzedni");
        const bool ok = messenger.prompt(QStringLiteral("Podaj numer:"), QStringLiteral("Numer"), answer);
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        // Sorting makes the caption check independent of the order in which the buttons are found.
        captions.sort();
        QCOMPARE(captions, QStringList({QStringLiteral("Anuluj"), QStringLiteral("OK")}));
        QCOMPARE(title, QStringLiteral("Numer"));
        QCOMPARE(label, QStringLiteral("Podaj numer:"));
        // The edit starts with the value passed in through answer, so prompt uses it both as input
        // and output.
        QCOMPARE(initial, QStringLiteral("poprzedni"));
        QCOMPARE(ok, result);
        QCOMPARE(answer, expected);
    }

    void driverTimesOutAndUnblocks()
    {
        // An action armed for a window that never comes records a failure and closes what is open,
        // so the test returns instead of hanging.
        QDialog other;
        other.setObjectName(QStringLiteral("Other"));
        // Arms an action for a window that never opens, with a short timeout as the third
        // argument; another dialog opens instead.
        onModal([](QWidget *) {}, "KomUwagaFrm", 100);
        QElapsedTimer t;
        t.start();
        other.exec();
        // Finishing well under 3000 ms shows that the driver closed the other dialog rather than
        // letting exec block.
        QVERIFY(t.elapsed() < 3000);
        QVERIFY(!modalDriver().ok());
        QVERIFY(modalDriver().report().contains(QStringLiteral("KomUwagaFrm")));
        // The report names both the awaited class and the window that appeared, written as its
        // class and object name.
        QVERIFY(modalDriver().report().contains(QStringLiteral("QDialog/Other")));
        // reset clears the recorded failure so that it does not fail the tests that follow.
        modalDriver().reset();
        QVERIFY(modalDriver().ok());
    }

    void driverRevisitsAWindowAfterItsNotice()
    {
        // Form -> notice -> the same form again: each action runs on its own window.
        DialogMessenger messenger;
        QDialog form;
        form.setObjectName(QStringLiteral("Form"));
        QStringList order;
        // The first Form action shows a notice from inside the form's exec and records "back" once
        // the notice returns.
        onModal([&](QWidget *) { order << "form1"; messenger.Komunikat(QStringLiteral("Błąd.")); order << "back"; },
                "Form");
        onModal([&](QWidget *w) { order << "notice"; clickChild(w, "Command1"); }, "KomUwagaFrm");
        // This second Form action runs only after the notice, on the same form, and accepts it so
        // form.exec() returns.
        onModal([&](QWidget *w) { order << "form2"; static_cast<QDialog *>(w)->accept(); }, "Form");
        form.exec();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
        // The recorded order shows each action ran once, in the order it was armed, with the
        // notice nested inside the first form action.
        QCOMPARE(order, QStringList({"form1", "notice", "back", "form2"}));
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test; the moc include
// supplies the meta-object for this class, which is defined in this file.
QTEST_MAIN(TestKomUwagaFrm)
#include "test_komuwagafrm.moc"
