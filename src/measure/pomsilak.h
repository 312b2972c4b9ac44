#pragma once
// PomSilaK ("Pomiary dodatkowe"): the force needed to change the angular position of the contact
// point. Three forces F1..F3 (N) give the largest, shown with two decimals as every force.
// "&Zapisz" stores them (Kat 4: P1..P3 the forces, P4 the largest as shown) and hands back the
// largest (ExtraResult1).
#include "measure/extrawindow.h"

class Database;
class HandOver;

class QGroupBox;
class QLineEdit;

class PomSilaK : public ExtraWindow {
    Q_OBJECT
public:
    PomSilaK(Database &db, HandOver &handOver, ExtraDraft &extra, QWidget *parent = nullptr);

    bool load() override;

    QGroupBox *Frame2 = nullptr;
    QLineEdit *Text4 = nullptr;   // F1
    QLineEdit *Text3 = nullptr;   // F2
    QLineEdit *Text1 = nullptr;   // F3
    QLineEdit *Text2 = nullptr;   // F max (read-only)

protected:
    void save() override;

private:
    void MaxSila();
};
