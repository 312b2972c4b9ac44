#pragma once
// What the two measuring windows (keyboard and device) share: the point sequence of a series
// (upward 0..N, then downward N..0, the top point twice), its progress bar and frame, the
// hand-back of a finished series and the window that closes a first series. The opener reads
// DialogAccepted, the arrays, ErrorResults and, for a first series, the fields of pomiarInne()
// once the window has returned.
#include "ui/modalform.h"

#include <QColor>
#include <QFont>
#include <QPointer>

class Database;
class HandOver;
class RunSettings;
struct Selection;

class BarSurface;
class PomiarInne;
class QGroupBox;

class MeasuringWindow : public ModalForm {
    Q_OBJECT
public:
    // Every run starts from an empty series of LastPointIndex + 1 points, upward.
    MeasuringWindow(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, const QString &name, const QString &caption, double widthTw, double heightTw,
                    QWidget *parent);
    ~MeasuringWindow() override;

    // The additional-parameters window opened after a first series; null before that.
    PomiarInne *pomiarInne() const;

    // Window state: the awaited point (-1 after the last downward one), the direction, the bar colour.
    int pointIndex() const { return m_pointIndex; }
    bool goingUp() const { return m_goingUp; }
    QColor barColour() const { return m_barColour; }
    bool inEndState() const { return m_pointIndex < 0; }

    // The nominal value of point i in mm (the gauge's step times i), and as the window shows it.
    double nominalValue(int i) const;
    QString nominalText(int i) const;

    BarSurface *SSPanel1 = nullptr;
    QGroupBox *SSFrame1 = nullptr;

protected:
    // Places the progress bar SSPanel1 and then the frame SSFrame1 (its size in twips) with its
    // bold caption font.
    void placeBarAndFrame(double frameWidth, double frameHeight);
    // The frame's caption in the colour of the series.
    void setFrameCaption(const QString &caption, const QColor &colour);
    // The bar up to the given point of the series.
    void drawBar(int point);
    // The window's font, bold.
    static QFont boldFont(double size);

    // The series is complete: DialogAccepted = true, the evaluation into ErrorResults, the window
    // hidden and, for a first series, the additional-parameters window shown modally.
    void finishSeries();
    // Interrupted: DialogAccepted = false, hidden; whatever was typed is left for the opener to drop.
    void interrupt();

    int m_N = 0;
    int m_pointIndex = 0;
    bool m_goingUp = true;
    QColor m_barColour;

private:
    QPointer<PomiarInne> m_pomiarInne;

protected:
    Database &m_db;
    HandOver &m_handOver;
    RunSettings &m_settings;
    Selection &m_sel;
};

// The measuring window for the data source of the settings (DataSource: 1 device, 2 keyboard).
MeasuringWindow *createMeasuringWindow(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, QWidget *parent);
