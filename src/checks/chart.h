#pragma once
// The indication-error chart of the main window, drawn in twips inside the chart picture
// (8685 x 4155): the plot area at 300, 60 (8055 x 3405) with the error 0 at y 1770.
//
// Wykres draws what the chart step draws and the clipboard copy holds: grid, frame, axis numbers
// and curves. ChartOverlay draws the window's fixed elements over it: the zero line, the three
// scale captions, the band over the selected decade and the legend.
#include "print/surface.h"

#include <QColor>
#include <vector>

namespace chart {

constexpr double kPictureWidth = 8685;
constexpr double kPictureHeight = 4155;
constexpr double kLeft = 300;          // plot area and x origin
constexpr double kTop = 60;
constexpr double kWidth = 8055;
constexpr double kHeight = 3405;
constexpr double kZeroY = 1770;        // y of the error 0
constexpr double kZeroLineEnd = 8340;
constexpr double kBandTop = 90;
constexpr double kBandHeight = 3375;
constexpr double kBandLimit = 8255;    // the band's left edge must stay left of this

QColor gridColor();                    // grid and frame
QColor upColor();                      // upward curve
QColor downColor();                    // downward curve
QColor deviationColor();               // device deviations

// The quantities of one drawing.
struct Geometry {
    double dx = 0;        // plot width per point interval; 0 for N = 0
    double ky = 0;        // twips per µm; 0 for M = 0
    double h = 0;         // half height ky·M
    double mmStep = 0;    // plot width per millimetre
    int gridStep = 4;     // µm between horizontal grid lines
    int labelEvery = 40;  // points between x labels

    double x(int i) const { return kLeft + i * dx; }
    double y(double e) const { return kZeroY - ky * e; }
};
Geometry geometry(int N, double M, double Zakres);

struct Data {
    int N = 0;                    // LastPointIndex
    double M = 0;                 // MaxAbsError
    double Zakres = 0;            // mm
    double Skok = 0;              // µm
    const std::vector<double> *up = nullptr;
    const std::vector<double> *down = nullptr;
    const std::vector<double> *deviations = nullptr;   // PointDeviations
    bool applyDeviations = false;                       // draw the green curve
};

// The chart step's drawing: clears the surface and draws grid, axis numbers, frame and curves.
void Wykres(Surface &s, const Data &d);

// The band over one decade of points.
struct Band {
    double left = kLeft;
    double width = 675;
};
// Moves the band to the decade of the error-table row (rows 2k+1 and 2k+2 hold decade k); a band
// whose left edge would not lie left of kBandLimit stays where it was. Returns whether it moved.
bool moveBand(Band &band, int gridRow, int N);

struct Overlay {
    double M = 0;
    Band band;
};
// The window's fixed elements over the chart.
void drawOverlay(Surface &s, const Overlay &o);

// The font of the axis numbers and captions.
QFont chartFont();

} // namespace chart
