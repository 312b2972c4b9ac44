/*
 * Runs one measuring series from readings sent by an electronic device over the serial line. The
 * devicereading functions turn a reading into an indication error in µm, and Pomiary drives the
 * window around them. "&Start" checks the zero correction, shows the controls, loads the two check
 * boxes from the settings and opens the port. Each "&Czytaj" sends the read signal, and each reply
 * reaches processReply through the link. processReply stores the error for the awaited point and
 * moves on: up to m_N, then down to 0, then the end state. From there "&Dalej >>" hands the series
 * back. m_running gates every step.
 */
#include "measure/pomiary.h"

#include "store/database.h"
#include "state/handover.h"
#include "state/runsettings.h"
#include "state/selection.h"
#include "measure/devicelink.h"
#include "measure/progressbar.h"
#include "measure/replyparser.h"
#include "ui/komuwagafrm.h"
#include "core/numbers.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace devicereading {

namespace {
// True only for a finite value whose magnitude a float can hold; NaN, infinities and anything
// beyond FLT_MAX fail.
bool fitsSingle(double v) { return std::isfinite(v) && std::fabs(v) <= double(FLT_MAX); }
} // namespace

bool isTransmissionError(double reading, double nominalShown, double error)
{
    // A zero reading is accepted only at a nominal value of 0. The default error of 0 always
    // passes, so a two-argument call tests just the reading.
    return (reading == 0.0 && nominalShown != 0.0) || !fitsSingle(reading) || !fitsSingle(error);
}

int errorDecimals(int readingDecimals, int zeroDecimals)
{
    // Example: a reading of 0.998 (3 decimals) with a zero correction of 0,00 (2 decimals) gives
    // max(3, 2) − 3 = 0 decimals in µm. A reading with 5 decimals gives 2.
    return std::clamp(std::max(readingDecimals, zeroDecimals) - 3, 0, kMaxErrorDecimals);
}

// Example: nominal 1, reading 0.998, no sign change, zero 0, 0 decimals. Then r = 0.998 and e =
// 1000·0.002, which is about 1.99999…, and rounding gives exactly 2. With a zero correction of
// 0.01, r = 0.988 and e = 12.
double indicationError(double nominal, double reading, bool changeSign, double zeroCorrection, int decimals)
{
    double r = changeSign ? -reading : reading;
    r = r - zeroCorrection;
    const double e = 1000.0 * (nominal - r);
    // Binary doubles cannot hold 0.998 exactly; the device's last digit can.
    const double scale = std::pow(10.0, std::clamp(decimals, 0, kMaxErrorDecimals));
    const double scaled = e * scale;
    // A non-finite or very large scaled value is not rounded; e is returned as computed, and
    // isTransmissionError then drops it if a float cannot hold it.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e15)
        return e;
    return std::round(scaled) / scale;
}

bool exceedsLimit(double error, std::optional<qint64> limit)
{
    if (!limit)
        return false;
    // With no limit nothing exceeds. Only whole micrometres count: with a limit of 2, an error of
    // −2.9 is not over it (trunc gives 2), while 3.0 is.
    return std::trunc(std::fabs(error)) > double(*limit);
}

QString confirmationText(const QString &nominalShown, const QString &errorShown)
{
    // Carriage returns split the message into lines, with an empty line before the question.
    const QChar cr(13);
    return QStringLiteral("Wartość sprawdzana : ") + nominalShown + QStringLiteral(" [mm]") + cr
           + QStringLiteral("Wartość odchyłki      : ") + errorShown + QStringLiteral(" [µm]") + cr + cr
           + QStringLiteral("Czy przyjąć ?");
}

} // namespace devicereading

namespace {

const QString kUwaga = QStringLiteral("UWAGA !!!");
const QString kCaption = QStringLiteral("Sprawdzenie");
const QString kStart = QStringLiteral("&Start");
// Command1's text doubles as its state: command1 compares against this string to decide between
// starting and finishing.
const QString kDalej = QStringLiteral("&Dalej >>");

// Design of the window, in twips.
constexpr double kFrameWidth = 5895, kFrameHeight = 2235;
// The three groups stand in columns 1920 twips apart, each 1815 wide, so 105 twips separate them.
constexpr double kGroupTop = 300, kGroupWidth = 1815;
constexpr double kGroupLeft[3] = {120, 2040, 3960};
constexpr double kShapeTop = 555, kShapeWidth = 1395, kShapeHeight = 540;
constexpr double kRow2Top = 1230;
constexpr double kButtonTop = 1680, kButtonWidth = 1815, kButtonHeight = 450;

// All three text roles are set, so that labels, line edits, check boxes and buttons all take the
// colour.
void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

} // namespace

// The link is parented to the window and goes with it. Its signals are connected further down.
Pomiary::Pomiary(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, QWidget *parent)
    : MeasuringWindow(db, handOver, settings, sel, QStringLiteral("Pomiary"), kCaption, 6675, 2685, parent), m_link(new DeviceLink(this))
{
    // Taken before any caption colour is set, so this is the window's own text colour.
    const QColor ink = palette().color(QPalette::WindowText);
    const QColor red(255, 0, 0);
    // Set in full, so that nothing of the frame's bold caption font is inherited.
    QFont normal = komUwagaFont(8.25);
    normal.setBold(false);

    placeBarAndFrame(kFrameWidth, kFrameHeight);

    // The three value groups: caption, framed value, unit.
    auto group = [&](int g, const QString &caption, const char *captionName, const char *valueName,
                     const QString &unit, const char *unitName, const char *shapeName, QLabel *&captionLabel,
                     QLabel *&value, QLabel *&unitLabel, QFrame *&shape) {
        // The caption sits at the group's top, and the boxed value below it is inset 30 twips on
        // each side. The unit stands right of the box, 150 twips lower, within the group's width.
        const double left = kGroupLeft[g];
        captionLabel = label(caption, left, kGroupTop, kGroupWidth, 240, SSFrame1, captionName);
        shape = place(new QFrame, left, kShapeTop, kShapeWidth, kShapeHeight, SSFrame1);
        shape->setObjectName(QLatin1String(shapeName));
        shape->setFrameShape(QFrame::Box);
        shape->setLineWidth(1);
        value = label(QStringLiteral("0,0"), left + 30, kShapeTop + 30, kShapeWidth - 60, kShapeHeight - 60, SSFrame1,
                      valueName);
        value->setFont(boldFont(14.25));
        value->setAlignment(Qt::AlignCenter);
        unitLabel = label(unit, left + kShapeWidth + 45, kShapeTop + 150, kGroupWidth - kShapeWidth - 45, 240,
                          SSFrame1, unitName);
        // Only the caption and the unit get the normal font; the value keeps its bold 14.25.
        for (QWidget *w : {static_cast<QWidget *>(captionLabel), static_cast<QWidget *>(unitLabel)})
            w->setFont(normal);
    };
    // Left: the value to set on the gauge. Middle: the nominal value of the last accepted reading.
    // Right: its indication error.
    group(0, QStringLiteral("Ustaw na czujniku:"), "Label1_1", "Label3", QStringLiteral("[mm]"), "Label1_2", "Shape1_0",
          Label1_1, Label3, Label1_2, Shape1_0);
    group(1, QStringLiteral("Ostatnia nastawa:"), "Label1_6", "Label4", QStringLiteral("[mm]"), "Label1_3", "Shape1_1",
          Label1_6, Label4, Label1_3, Shape1_1);
    group(2, QStringLiteral("Wartość odchyłki:"), "Label1_0", "Label2", QStringLiteral("[µm]"), "Label1_4", "Shape1_2",
          Label1_0, Label2, Label1_4, Shape1_2);

    Label1_7 = label(QStringLiteral("Zero (korekta)"), kGroupLeft[0], kRow2Top + 30, 1140, 240, SSFrame1, "Label1_7");
    Label1_7->setFont(normal);
    // Starts as "0,00", in decimal-comma form. Its decimals as typed later set the rounding of the
    // errors.
    Text1 = place(new QLineEdit(QStringLiteral("0,00")), kGroupLeft[0] + 1170, kRow2Top, 645, 300, SSFrame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(normal);
    Text1->setAlignment(Qt::AlignCenter);

    auto check = [&](const QString &text, const char *name, double left) {
        auto *c = place(new QCheckBox(text), left, kRow2Top, kGroupWidth, 300, SSFrame1);
        c->setObjectName(QLatin1String(name));
        c->setFont(normal);
        return c;
    };
    SSCheck1 = check(QStringLiteral("Potwierdź"), "SSCheck1", kGroupLeft[1]);
    SSCheck2 = check(QStringLiteral("Zmień znak"), "SSCheck2", kGroupLeft[2]);

    auto button = [&](const QString &text, const char *name, double left) {
        auto *b = place(new QPushButton(text), left, kButtonTop, kButtonWidth, kButtonHeight, SSFrame1);
        b->setObjectName(QLatin1String(name));
        b->setFont(normal);
        return b;
    };
    // "&Start" and "&Czytaj" share one place: start hides the first and shows the second. The end
    // state shows the first again, centred.
    Command1 = button(kStart, "Command1", kGroupLeft[0]);
    SSCommand1 = button(QStringLiteral("&Czytaj"), "SSCommand1", kGroupLeft[0]);
    Command3 = button(QStringLiteral("&< Cofnij"), "Command3", kGroupLeft[1]);
    Command2 = button(QStringLiteral("&Przerwij"), "Command2", kGroupLeft[2]);

    // The frame's caption colour is the series'; the controls keep their own.
    for (QWidget *w : SSFrame1->findChildren<QWidget *>())
        setTextColour(w, ink);
    // The value the operator must set is the one group drawn in red, box outline included.
    for (QWidget *w : {static_cast<QWidget *>(Label1_1), static_cast<QWidget *>(Label3),
                       static_cast<QWidget *>(Label1_2)})
        setTextColour(w, red);
    QPalette shapeRed = Shape1_0->palette();
    shapeRed.setColor(QPalette::WindowText, red);
    Shape1_0->setPalette(shapeRed);
    setFrameCaption(QStringLiteral("Pomiar w górę"), QColor(0, 192, 0));

    // Before the start only the zero correction and the two buttons.
    for (QWidget *w : {static_cast<QWidget *>(SSCommand1), static_cast<QWidget *>(Command3),
                       static_cast<QWidget *>(SSCheck1), static_cast<QWidget *>(SSCheck2),
                       static_cast<QWidget *>(SSPanel1), static_cast<QWidget *>(Label1_1),
                       static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label1_2),
                       static_cast<QWidget *>(Shape1_0), static_cast<QWidget *>(Label1_6),
                       static_cast<QWidget *>(Label4), static_cast<QWidget *>(Label1_3),
                       static_cast<QWidget *>(Shape1_1), static_cast<QWidget *>(Label1_0),
                       static_cast<QWidget *>(Label2), static_cast<QWidget *>(Label1_4),
                       static_cast<QWidget *>(Shape1_2)})
        w->hide();

    // "&Start" and "&Dalej >>" are the same button, and command1 tells them apart by its text.
    connect(Command1, &QPushButton::clicked, this, &Pomiary::command1);
    connect(SSCommand1, &QPushButton::clicked, this, &Pomiary::czytaj);
    connect(Command3, &QPushButton::clicked, this, &Pomiary::stepBack);
    connect(Command2, &QPushButton::clicked, this, &Pomiary::cancelAction);
    // Clicks only: the boxes are also set from the settings record at the start.
    connect(SSCheck1, &QCheckBox::clicked, this, [this] { storeCheckBox("CzyPotwierdzaj", SSCheck1); });
    connect(SSCheck2, &QCheckBox::clicked, this, [this] { storeCheckBox("CzyZnak", SSCheck2); });
    // Replies arrive asynchronously, one complete reply per signal. Port failures only give a
    // notice and keep the readings.
    connect(m_link, &DeviceLink::replyReceived, this, &Pomiary::processReply);
    connect(m_link, &DeviceLink::portFailed, this, &Pomiary::portFailed);

    // Tab goes from the zero correction through the buttons and check boxes to "&Przerwij".
    setTabOrder(Text1, Command1);
    setTabOrder(Command1, SSCommand1);
    setTabOrder(SSCommand1, Command3);
    setTabOrder(Command3, SSCheck1);
    setTabOrder(SSCheck1, SSCheck2);
    setTabOrder(SSCheck2, Command2);
    // Keys then pass through previewKey, which this window overrides to swallow Esc.
    installKeyPreview();
}

Pomiary::~Pomiary() = default;

void Pomiary::showPoint(int i)
{
    // Kept as a number for processReply; the label holds its text.
    m_nominal = nominalValue(i);
    Label3->setText(nominalText(i));
}

// ---------------------------------------------------------------------------------------------

void Pomiary::command1()
{
    // Only reachable with this text in the end state: the button stays hidden while readings are
    // taken.
    if (Command1->text() == kDalej) {
        m_running = false;
        finishSeries();
        return;
    }
    start();
}

void Pomiary::start()
{
    // On a bad zero correction nothing starts: the port stays closed and the series is not marked
    // running.
    if (!isNumeric(Text1->text())) {
        m_handOver.msg().Komunikat(QStringLiteral("Zero (współczynnik korygujący nie jest liczba - Popraw."), 2, 16,
                                kUwaga);
        Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    Command1->setText(kDalej);
    Command1->hide();
    for (QWidget *w : {static_cast<QWidget *>(Command3), static_cast<QWidget *>(SSCommand1),
                       static_cast<QWidget *>(SSPanel1), static_cast<QWidget *>(Label1_1),
                       static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label1_2),
                       static_cast<QWidget *>(Shape1_0), static_cast<QWidget *>(SSCheck1),
                       static_cast<QWidget *>(SSCheck2)})
        w->show();
    // setChecked does not emit clicked, so loading these does not write the settings back.
    SSCheck1->setChecked(m_settings.record.flag(QStringLiteral("CzyPotwierdzaj")));
    SSCheck2->setChecked(m_settings.record.flag(QStringLiteral("CzyZnak")));
    setFrameCaption(QStringLiteral(" Pomiar w górę "), QColor(0, 192, 0));
    SSCommand1->setFocus(Qt::OtherFocusReason);

    // The decimals as typed feed errorDecimals. The field is then disabled, so the correction
    // cannot change within the series.
    m_zero = leadingNumber(Text1->text(), &m_zeroDecimals);
    Text1->setEnabled(false);
    m_started = true;
    m_running = true;
    // The result is not needed: on failure the series stays running, and "&Czytaj" opens the port
    // again.
    openPort();
}

bool Pomiary::openPort()
{
    QString error;
    if (m_link->open(m_settings.PortNumber, m_settings.PortSettings, &error))
        return true;
    // Proved at start-up and on saving the configuration, yet gone now: say so; "&Czytaj" tries
    // again, "&Przerwij" gives up.
    m_handOver.msg().Komunikat(QStringLiteral("Port numer %1 niedostępny.").arg(m_settings.PortNumber) + QChar(13) + error
                                + QChar(13)
                                + QStringLiteral("Po usunięciu usterki naciśnij „Czytaj” albo przerwij pomiar."),
                            2, 16, kUwaga);
    return false;
}

void Pomiary::czytaj()
{
    // Ignored before "&Start", after an interruption and once the end state is shown.
    if (!m_running || inEndState())
        return;
    if (!m_link->isOpen() && !openPort())
        return;
    // Only the request is sent here; the reading comes back later through processReply.
    m_link->send(m_settings.ReadSignal);
}

void Pomiary::portFailed(const QString &message)
{
    // Once the series has stopped, a failure on the line is no longer reported.
    if (!m_running)
        return;
    m_handOver.msg().Komunikat(message + QChar(13)
                                + QStringLiteral("Odczytane wartości pozostają. Po usunięciu usterki naciśnij "
                                                 "„Czytaj” albo przerwij pomiar."),
                            2, 16, kUwaga);
}

void Pomiary::stepBack()
{
    if (!m_running || inEndState())
        return;
    // Up goes one point back and down one point forward, kept within 0..m_N. Going up at point 0
    // stays at 0. Stored errors are left as they are, and the next accepted reply overwrites them.
    m_pointIndex = std::clamp(m_goingUp ? m_pointIndex - 1 : m_pointIndex + 1, 0, m_N);
    showPoint(m_pointIndex);
    drawBar(m_pointIndex);
    SSCommand1->setFocus(Qt::OtherFocusReason);
}

void Pomiary::storeCheckBox(const char *field, QCheckBox *box)
{
    // The record carries only this one field, as 1 or 0. If the write fails the box keeps its new
    // state; only a notice is shown.
    Record r;
    r.set(QLatin1String(field), box->isChecked() ? 1 : 0);
    QString error;
    if (!m_settings.writeSettings(r, &error))
        m_handOver.msg().Komunikat(QStringLiteral("Nie zapisano ustawienia „%1”.").arg(box->text()) + QChar(13) + error, 2,
                                16, kUwaga);
    SSCommand1->setFocus(Qt::OtherFocusReason);
}

reply::Measurement Pomiary::readingOf(const QByteArray &reply) const
{
    const Record &s = m_settings.record;
    // A Null OdZnak or DoZnak is passed on as no position, not as 0.
    auto position = [&s](const char *field) -> std::optional<int> {
        const QString f = QLatin1String(field);
        if (s.isNull(f))
            return std::nullopt;
        return static_cast<int>(s.integer(f));
    };
    return reply::readMeasurement(reply, position("OdZnak"), position("DoZnak"));
}

bool Pomiary::ask(const QString &text, const QString &title)
{
    // The question runs its own event loop, and the window may be destroyed meanwhile; then the
    // answer counts as No. Reception stays off during the question and is switched back on
    // afterwards in either case, with the link's buffer cleared after any answer but Yes.
    QPointer<Pomiary> self(this);
    m_link->setReceiving(false);
    const int answer = m_handOver.msg().Pytanie(text, 2, 16, title);
    if (!self)
        return false;
    if (answer != Messenger::TAK)
        m_link->clearBuffer();
    m_link->setReceiving(true);
    return answer == Messenger::TAK;
}

void Pomiary::processReply(const QByteArray &reply)
{
    // A reply while not running, or with the index out of range, changes nothing.
    if (!m_running || m_pointIndex < 0 || m_pointIndex > m_N)
        return;
    const reply::Measurement r = readingOf(reply);

    // The title is reset on every reply, which removes an earlier transmission-error note.
    m_handOver.msg().beep();
    setWindowTitle(kCaption);
    const double e = devicereading::indicationError(m_nominal, r.value, SSCheck2->isChecked(), m_zero,
                                                    devicereading::errorDecimals(r.decimals, m_zeroDecimals));
    // The nominal value is taken back from the label's text. A dropped reading leaves the awaited
    // point unchanged, and the operator reads again.
    if (devicereading::isTransmissionError(r.value, NaLiczbe(Label3->text()), e)) {
        setWindowTitle(kCaption + QStringLiteral(" - błąd transmisji lub ustawienia"));
        m_link->clearBuffer();
        return;
    }
    Label2->setText(formatNumber(e, QStringLiteral("0.00")));

    QPointer<Pomiary> self(this);
    if (SSCheck1->isChecked()
        && !ask(devicereading::confirmationText(Label3->text(), Label2->text()), QStringLiteral("Uwaga !!!")))
        return;
    // Re-checked after the question: the window may be gone, or the series stopped while the
    // question was open.
    if (!self || !m_running)
        return;
    // A gauge with a Null GranO has no limit. granO is dereferenced below only when exceedsLimit
    // is true, which needs a value.
    std::optional<qint64> granO;
    if (m_sel.currentGauge && !m_sel.currentGauge->isNull(QStringLiteral("GranO")))
        granO = m_sel.currentGauge->integer(QStringLiteral("GranO"));
    if (devicereading::exceedsLimit(e, granO)
        && !ask(QStringLiteral("Odchyłka większa niż %1 µm - Czy przyjąć ?").arg(*granO), kUwaga))
        return;
    if (!self || !m_running)
        return;

    // From the first accepted reading on, the last setting and its error stay shown.
    for (QWidget *w : {static_cast<QWidget *>(Label1_6), static_cast<QWidget *>(Label4),
                       static_cast<QWidget *>(Label1_3), static_cast<QWidget *>(Shape1_1),
                       static_cast<QWidget *>(Label1_0), static_cast<QWidget *>(Label2),
                       static_cast<QWidget *>(Label1_4), static_cast<QWidget *>(Shape1_2)})
        w->show();
    Label4->setText(formatNumber(m_nominal, QStringLiteral("#0.00")));

    // Example with m_N = 3: going up stores points 0, 1, 2, 3. Point 3 is then shown again for the
    // way down, which stores 3, 2, 1, 0. That is eight readings, and the index then leaves the
    // range to enter the end state.
    const int i = m_pointIndex;
    if (m_goingUp) {
        m_sel.UpErrors[std::size_t(i)] = e;
        if (i < m_N) {
            m_pointIndex = i + 1;
            showPoint(m_pointIndex);
            drawBar(m_pointIndex);
        } else {
            // The top point is measured again on the way down.
            setFrameCaption(QStringLiteral(" Pomiar w dół "), barColourDown());
            m_goingUp = false;
            m_barColour = barColourDown();
            showPoint(i);
            drawBar(i);
        }
    } else {
        m_sel.DownErrors[std::size_t(i)] = e;
        m_pointIndex = i - 1;
        if (m_pointIndex >= 0) {
            showPoint(m_pointIndex);
            drawBar(m_pointIndex);
        } else {
            enterEndState();
        }
    }
    // Done only after an accepted reading. The returns above for a refused reading or a stopped
    // series leave this step out.
    m_link->clearBuffer();
}

void Pomiary::enterEndState()
{
    // The port is closed here, and "&Czytaj" is refused from now on, so no more readings are
    // taken.
    m_link->close();
    setFrameCaption(QStringLiteral(" Koniec pomiaru "), Qt::black);
    // Every child of the frame is hidden except "&Dalej >>" and "&Przerwij".
    for (QWidget *w : SSFrame1->findChildren<QWidget *>())
        if (w != Command1 && w != Command2)
            w->hide();
    SSPanel1->hide();
    Command1->setText(kDalej);
    // Centred horizontally in the frame, at its original height.
    Command1->move((SSFrame1->width() - Command1->width()) / 2, Command1->y());
    Command1->show();
    Command1->setFocus(Qt::OtherFocusReason);
}

// "&Przerwij" (the window has no Esc key; a close by the window system is "&Przerwij" too).
void Pomiary::cancelAction()
{
    // Cleared first, so that replies or port failures arriving during the interruption are
    // ignored.
    m_running = false;
    interrupt();
}

bool Pomiary::previewKey(QKeyEvent *e, QWidget *target)
{
    // Esc is consumed here and never cancels the series.
    if (e->key() == Qt::Key_Escape)
        return true;
    return MeasuringWindow::previewKey(e, target);
}
