#pragma once
// Pomiary: one measuring series read from the electronic device on the serial line. The operator
// sets the gauge to the nominal value shown, presses "&Czytaj", and each reply of the device
// becomes the indication error of the awaited point. Same point sequence, progress bar and
// hand-back as the keyboard window PomKlaw.
#include "measure/measuringwindow.h"
#include "measure/replyparser.h"

#include <QColor>
#include <optional>

class Database;
class HandOver;
class RunSettings;
struct Selection;

class DeviceLink;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The arithmetic of a reply, without a window.
namespace devicereading {

// A reading of 0 while the nominal value shown is not 0: the device did not measure (or the line
// is set up wrongly), and the reading is dropped. So is a reading or an indication error that a
// 32-bit field cannot hold (an absurd reply such as 37 digits): it could never be stored.
bool isTransmissionError(double reading, double nominalShown, double error = 0.0);

// The decimals of an indication error in µm that the inputs in mm carry: those of the device's
// reading and of the zero correction, less three (the nominal values are whole micrometres), never
// below 0 and at most kMaxErrorDecimals.
constexpr int kMaxErrorDecimals = 6;
int errorDecimals(int readingDecimals, int zeroDecimals);

// The indication error in µm of a reading r (mm) at the nominal value (mm): r is negated when
// asked, the zero correction is taken off, and e = 1000·(nominal − r), in double precision and
// rounded to `decimals`, the device's resolution: a reading of 0.998 at 1 mm is exactly 2 µm, as
// the device meant it, not 1.99997 (which a limit of 2 µm would fail).
double indicationError(double nominal, double reading, bool changeSign, double zeroCorrection, int decimals);

// The deviation limit of the gauge (`GranO`, none when Null) is exceeded when the whole part of
// |e| is greater than it.
bool exceedsLimit(double error, std::optional<qint64> limit);

// The confirmation question for a reading.
QString confirmationText(const QString &nominalShown, const QString &errorShown);

} // namespace devicereading

class Pomiary : public MeasuringWindow {
    Q_OBJECT
public:
    explicit Pomiary(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, QWidget *parent = nullptr);
    ~Pomiary() override;

    // Window state besides the series' (see MeasuringWindow).
    bool started() const { return m_started; }
    double nominal() const { return m_nominal; }
    double zeroCorrection() const { return m_zero; }
    DeviceLink *link() const { return m_link; }

    // "&Start", or "&Dalej >>" at the end.
    void command1();
    // "&Czytaj": the request to the device.
    void czytaj();
    // "&< Cofnij".
    void stepBack();
    // One complete reply of the device (terminators included).
    void processReply(const QByteArray &reply);
    // The reading cut out of a reply by the settings record's OdZnak/DoZnak.
    reply::Measurement readingOf(const QByteArray &reply) const;

    QLineEdit *Text1 = nullptr;        // zero correction
    QLabel *Label1_7 = nullptr;        // "Zero (korekta)"
    QPushButton *Command1 = nullptr;   // "&Start" / "&Dalej >>"
    QPushButton *Command2 = nullptr;   // "&Przerwij"
    QPushButton *SSCommand1 = nullptr; // "&Czytaj"
    QPushButton *Command3 = nullptr;   // "&< Cofnij"
    QCheckBox *SSCheck1 = nullptr;     // "Potwierdź"
    QCheckBox *SSCheck2 = nullptr;     // "Zmień znak"
    QLabel *Label1_1 = nullptr;        // "Ustaw na czujniku:"
    QLabel *Label3 = nullptr;
    QLabel *Label1_2 = nullptr;        // "[mm]"
    QFrame *Shape1_0 = nullptr;
    QLabel *Label1_6 = nullptr;        // "Ostatnia nastawa:"
    QLabel *Label4 = nullptr;
    QLabel *Label1_3 = nullptr;        // "[mm]"
    QFrame *Shape1_1 = nullptr;
    QLabel *Label1_0 = nullptr;        // "Wartość odchyłki:"
    QLabel *Label2 = nullptr;
    QLabel *Label1_4 = nullptr;        // "[µm]"
    QFrame *Shape1_2 = nullptr;

protected:
    void cancelAction() override;
    void forcedCancel() override { cancelAction(); }
    bool previewKey(QKeyEvent *e, QWidget *target) override;

private:
    void start();
    bool openPort();
    void storeCheckBox(const char *field, QCheckBox *box);
    void portFailed(const QString &message);
    void showPoint(int i);
    void enterEndState();
    // Asks with reception off, so that one reply is handled at a time.
    bool ask(const QString &text, const QString &title);

    DeviceLink *m_link;
    bool m_started = false;
    bool m_running = false;      // between "&Start" and the end state or an interruption
    double m_nominal = 0;
    double m_zero = 0;
    int m_zeroDecimals = 0;      // decimals of the zero correction as typed (mm)
};
