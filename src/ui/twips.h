#pragma once
// Window geometry is designed in twips: 15 twips to a pixel at 96 dpi, scaled by the screen's
// logical dpi. Every position and size given in twips goes through these.
#include <QRect>

int tw(double twips);                 // twips -> pixels
double pxToTwips(int pixels);         // pixels -> twips
QRect twRect(double left, double top, double width, double height);
void setTwipsDpiForTesting(double dpi);   // 0 = ask the screen
double twipsDpi();
