/*
 * Converts between twips and pixels at 1440 twips per inch and the primary screen's logical dpi. A
 * positive test override comes first, and 96 dpi is used when no screen gives a value. At 96 dpi,
 * tw(6300) rounds to 420 pixels.
 */
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {
double g_dpiOverride = 0;
}

double twipsDpi()
{
    if (g_dpiOverride > 0)
        return g_dpiOverride;
    if (auto *s = QGuiApplication::primaryScreen()) {
        const double d = s->logicalDotsPerInch();
        if (d > 0)
            return d;
    }
    return 96.0;
}

void setTwipsDpiForTesting(double dpi) { g_dpiOverride = dpi; }

int tw(double twips) { return static_cast<int>(std::lround(twips * twipsDpi() / 1440.0)); }

double pxToTwips(int pixels) { return pixels * 1440.0 / twipsDpi(); }

QRect twRect(double left, double top, double width, double height)
{
    return QRect(tw(left), tw(top), tw(width), tw(height));
}
