#pragma once
// What the check commands and the results view need of the main window, which implements it: the
// checks stay below the window that composes them.
class QAction;
class QWidget;
class TitledFrame;

class CheckWindowHost {
public:
    virtual ~CheckWindowHost() = default;
    // The opener of the check windows.
    virtual QWidget *hostWidget() = 0;
    // The register takes the selected gauge again: its row, its record and its checks read anew.
    virtual void reselectGauge() = 0;
    // The main window brought up to date as when it is activated.
    virtual void activationStep() = 0;
};

// The parts of the main window the results view fills, and the entry it enables.
struct ResultFrames {
    TitledFrame *Kolejne = nullptr;
    TitledFrame *Wyniki = nullptr;
    TitledFrame *Bledy = nullptr;
    TitledFrame *Wykres = nullptr;
    QAction *DrugaSeria = nullptr;
};
