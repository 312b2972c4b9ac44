#pragma once
// PomSilaB ("Pomiary dodatkowe"): the change of indication under a side force on the spindle. The
// smallest and the largest indication (Wmin, Wmax, µm) give Wmax - Wmin, shown with ValueFormat.
// "&Zapisz" stores them (Kat 0: P1 Wmin, P2 Wmax) and hands back the change as shown (ExtraResult1).
#include "measure/extrawindow.h"

class Database;
class HandOver;
struct Selection;

class QGroupBox;
class QLineEdit;

class PomSilaB : public ExtraWindow {
    Q_OBJECT
public:
    PomSilaB(Database &db, HandOver &handOver, Selection &sel, ExtraDraft &extra, QWidget *parent = nullptr);

    bool load() override;

    QGroupBox *Frame2 = nullptr;
    QLineEdit *Text4 = nullptr;   // Wmin
    QLineEdit *Text3 = nullptr;   // Wmax
    QLineEdit *Text2 = nullptr;   // Wmax - Wmin (read-only)

protected:
    void save() override;

private:
    // Wmax - Wmin into Text2 when both are numbers; otherwise Text2 keeps its text.
    void recompute();

protected:
    Selection &m_sel;
};
