/*
 * Takes one measuring series typed from the keyboard: for each nominal value shown, the operator
 * enters the indication error in µm. "&Ok" or Enter in the field stores it in UpErrors or
 * DownErrors, for the points from 0 to m_N and then back down from m_N to 0. The top point is
 * entered twice. Past point 0 the end state turns "&Ok" into "&Dalej >>", which hands the series
 * back through finishSeries. A value over the gauge's GranO limit is stored only when the operator
 * confirms it.
 */
#include "measure/pomklaw.h"

#include "store/database.h"
#include "state/handover.h"
#include "state/runsettings.h"
#include "state/selection.h"
#include "measure/progressbar.h"
#include "ui/komuwagafrm.h"
#include "ui/inputops.h"
#include "core/numbers.h"
#include "ui/twips.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {
const QString kUwaga = QStringLiteral("UWAGA !!!");
// acceptStep stores values only while Command1 carries this text; any other text finishes the
// series.
const QString kOk = QStringLiteral("&Ok");
const QString kDalej = QStringLiteral("&Dalej >>");

// Design of the frame and its buttons, in twips.
constexpr double kFrameWidth = 5475, kFrameHeight = 2265;
constexpr double kButtonTop = 1560, kButtonWidth = 1575, kButtonHeight = 450;

// Colours a control keeps whatever colour its frame's caption takes.
void keepTextColours(QWidget *w, const QPalette &base)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, base.color(QPalette::WindowText));
    p.setColor(QPalette::Text, base.color(QPalette::Text));
    w->setPalette(p);
}
} // namespace

PomKlaw::PomKlaw(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, QWidget *parent)
    : MeasuringWindow(db, handOver, settings, sel, QStringLiteral("PomKlaw"), QStringLiteral("Sprawdzenie"), 6315, 2715, parent)
{
    // Taken before the frame caption gets its colour.
    const QPalette base = palette();

    placeBarAndFrame(kFrameWidth, kFrameHeight);

    // Explicitly not bold: the controls would otherwise take the frame caption's weight.
    QFont normal = komUwagaFont(8.25);
    normal.setBold(false);
    Label1_1 = label(QStringLiteral("Wartość sprawdzana:"), 240, 360, 2400, 255, SSFrame1, "Label1_1");
    Label1_0 = label(QStringLiteral("Wartość odchyłki:"), 2835, 360, 2400, 255, SSFrame1, "Label1_0");

    Shape1_0 = place(new QFrame, 240, 630, 2400, 630, SSFrame1);
    Shape1_0->setObjectName(QStringLiteral("Shape1_0"));
    Shape1_0->setFrameShape(QFrame::Box);
    Shape1_0->setLineWidth(1);

    Label3 = label(QStringLiteral("0,0"), 300, 690, 2280, 510, SSFrame1, "Label3");
    Label3->setFont(boldFont(14.25));
    Label3->setAlignment(Qt::AlignCenter);

    // The entry field starts at "0" and uses the same large bold font as the nominal value beside
    // it.
    Text1 = place(new QLineEdit(QStringLiteral("0")), 2835, 630, 2400, 630, SSFrame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(boldFont(14.25));
    Text1->setAlignment(Qt::AlignCenter);

    auto button = [&](const QString &text, const char *name, double left) {
        auto *b = place(new QPushButton(text), left, kButtonTop, kButtonWidth, kButtonHeight, SSFrame1);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(normal);
        return b;
    };
    Command1 = button(kOk, "Command1", 240);
    Command3 = button(QStringLiteral("&< Cofnij"), "Command3", 1950);
    Command2 = button(QStringLiteral("&Przerwij"), "Command2", 3660);

    // Every control except the nominal value and the entry field gets the normal font. All of them
    // get the window's colours.
    const QList<QWidget *> controls{Label1_0, Label1_1, Label3, Text1, Shape1_0, Command1, Command2, Command3};
    for (QWidget *w : controls) {
        if (w != Label3 && w != Text1)
            w->setFont(normal);
        keepTextColours(w, base);
    }
    setFrameCaption(QStringLiteral(" Pomiar w górę "), QColor(0, 192, 0));

    // Here "&Przerwij" calls interrupt directly.
    connect(Command1, &QPushButton::clicked, this, &PomKlaw::acceptStep);
    connect(Command3, &QPushButton::clicked, this, &PomKlaw::stepBack);
    connect(Command2, &QPushButton::clicked, this, &PomKlaw::interrupt);
    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command3);
    setTabOrder(Command3, Command2);
    installKeyPreview();
}

QColor PomKlaw::frameColour() const { return SSFrame1->palette().color(QPalette::WindowText); }

// The field gets the focus back, so the value can be corrected at once.
void PomKlaw::refuseNotNumber(const QString &message)
{
    m_handOver.msg().beep();
    m_handOver.msg().Komunikat(message, 2, 16, kUwaga);
    Text1->setFocus(Qt::OtherFocusReason);
}

void PomKlaw::enterInText1()
{
    // Checked here too, only for its own message; acceptStep then checks the same text again.
    if (!isSingleNumber(Text1->text())) {
        refuseNotNumber(QStringLiteral("Podana wartość błedu nie jest liczbą - popraw."));
        return;
    }
    acceptStep();
}

void PomKlaw::acceptStep()
{
    if (!isSingleNumber(Text1->text())) {
        refuseNotNumber(QStringLiteral("Podana wartość odchyłki wskazań nie jest liczbą - Popraw."));
        return;
    }
    Text1->setFocus(Qt::OtherFocusReason);
    if (Command1->text() != kOk) {
        finishSeries();
        return;
    }
    // Converted to float before it is compared and stored.
    const float v = NaLiczbe(Text1->text());
    if (m_sel.currentGauge && !m_sel.currentGauge->isNull(QStringLiteral("GranO"))) {
        const qint64 granO = m_sel.currentGauge->integer(QStringLiteral("GranO"));
        // Compared without truncation: with a limit of 2, an entry of 2.5 already asks. A Null
        // GranO, or no current gauge, means no question.
        if (std::fabs(double(v)) > double(granO)) {
            const int answer = m_handOver.msg().Pytanie(
                QStringLiteral("Odchyłka większa niż ") + QString::number(granO) + QStringLiteral(" µm - Czy przyjąć ?"),
                2, 16, kUwaga);
            if (answer != Messenger::TAK)
                return;
        }
    }
    // An index out of range stores nothing.
    const int i = m_pointIndex;
    if (i < 0 || i > m_N)
        return;
    if (m_goingUp) {
        // The text stays in the field, selected, so the next point can keep it or type over it.
        m_sel.UpErrors[std::size_t(i)] = v;
        if (i < m_N) {
            Label3->setText(nominalText(i + 1));
            Text1->selectAll();
            m_pointIndex = i + 1;
            drawBar(i + 1);
        } else {
            // At the top the same point is shown again and the direction turns, so that point also
            // gets a downward value.
            Label3->setText(nominalText(i));
            Text1->selectAll();
            setFrameCaption(QStringLiteral(" Pomiar w dół "), barColourDown());
            m_goingUp = false;
            m_barColour = barColourDown();
            drawBar(i);
        }
        return;
    }
    // Going down, the point is stored and the index falls. Below 0 the end state follows.
    m_sel.DownErrors[std::size_t(i)] = v;
    Label3->setText(nominalText(i - 1));
    Text1->selectAll();
    m_pointIndex = i - 1;
    if (m_pointIndex >= 0)
        drawBar(m_pointIndex);
    else
        enterEndState();
}

void PomKlaw::enterEndState()
{
    setFrameCaption(QStringLiteral(" Koniec pomiaru "), Qt::black);
    // Only "&Dalej >>" and "&Przerwij" stay visible.
    const QList<QWidget *> hidden{Command3, Label1_0, Label1_1, Label3, Text1, Shape1_0, SSPanel1};
    for (QWidget *w : hidden)
        w->hide();
    Command1->setText(kDalej);
    // Centred horizontally in the frame, at its original height.
    Command1->move((SSFrame1->width() - Command1->width()) / 2, Command1->y());
    Command1->setFocus(Qt::OtherFocusReason);
}

void PomKlaw::stepBack()
{
    if (inEndState())
        return;
    // Up goes one point back and down one point forward, kept within 0..m_N.
    m_pointIndex = std::clamp(m_goingUp ? m_pointIndex - 1 : m_pointIndex + 1, 0, m_N);
    Label3->setText(nominalText(m_pointIndex));
    drawBar(m_pointIndex);
    // Whether clicked or keyed, the entry field takes the keys again, with the point's stored value
    // ready to be kept (Enter) or typed over.
    const std::vector<double> &stored = m_goingUp ? m_sel.UpErrors : m_sel.DownErrors;
    const std::size_t i = std::size_t(m_pointIndex);
    // A point that has no stored value, or a Null one, leaves the field's text as it is.
    if (i < stored.size() && !isNull(stored[i]))
        Text1->setText(defaultText(stored[i]));
    Text1->selectAll();
    Text1->setFocus(Qt::OtherFocusReason);
}

// Cancelling here just interrupts the series.
void PomKlaw::cancelAction() { interrupt(); }

bool PomKlaw::previewKey(QKeyEvent *e, QWidget *target)
{
    // Enter in the entry field goes through enterInText1 and is consumed; other keys take the
    // usual path.
    if (target == Text1 && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        enterInText1();
        return true;
    }
    return MeasuringWindow::previewKey(e, target);
}

void PomKlaw::showEvent(QShowEvent *e)
{
    MeasuringWindow::showEvent(e);
    // Once the end state has hidden the field, the focus stays where that state put it.
    if (Text1->isVisible())
        Text1->setFocus(Qt::OtherFocusReason);
}
