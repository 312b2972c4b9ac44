#pragma once
// What every modal window of the program has, whichever class it is built on.
#include <Qt>

class QWidget;

// A fixed dialog: a title bar without minimise and maximise buttons; a close button only when the
// window has one. A window manager that shows a close button all the same sends a close, which
// the window handles as its cancel button.
Qt::WindowFlags dialogFlags(bool closeButton);

// Installs on a modal window (its opener is its parent):
// - when a window manager minimises it (and with it, as its transient, the whole program), it and
//   the windows beneath it come back at once: the program has no other way back to the screen;
// - when it closes, the window beneath it (the next modal window still open, else its opener)
//   becomes the active window again: a window manager may leave the focus nowhere, for example when
//   a window closes right after a notice it showed.
void guardModalWindow(QWidget *window);

// Moves a top-level window so that its frame stands in the middle of the available area of its
// screen (at its top left when the screen is too small).
void centreOnScreen(QWidget *window);
