#pragma once
// Base of the windows of the additional measurements (measuring force, side force, angular force,
// repeatability), opened by the ">>" buttons of the additional parameters and of the correction of
// a check. Each shows what its opener's run holds for the check (saved earlier in the run, else
// stored), on "&Zapisz" hands its rows to the run (all rows of its kinds replaced as one unit; the
// run stores them with the check) and its results back in ExtraResult1..3; "&Anuluj", Esc or a
// close by the window system leave the run and the results as they were. The window opens at
// ChildLeft/ChildTop (see Placement).
#include "store/extrameasurements.h"
#include "ui/modalform.h"

#include <optional>

class Database;
class HandOver;

class CellEditor;
class QLineEdit;
class QPushButton;

class ExtraWindow : public ModalForm {
    Q_OBJECT
public:
    // Reads the stored measurement into the window; false after a notice when it cannot be read (the
    // window must not be shown then: a save would overwrite what could not be shown).
    virtual bool load() = 0;
    // True once "&Zapisz" has stored the measurement.
    bool saved() const { return m_saved; }

    void anuluj();   // "&Anuluj": closes without storing

    QPushButton *Command1 = nullptr;   // "&Zapisz"
    QPushButton *Command2 = nullptr;   // "&Anuluj"

protected:
    enum class Placement {
        AtChild,                 // left edge ChildLeft, top ChildTop
        CentredAtChildTop        // centred across the screen, top ChildTop
    };
    ExtraWindow(Database &db, HandOver &handOver, ExtraDraft &extra, Placement placement, const QString &name, double widthTw,
                double heightTw, QWidget *parent);

    // The two buttons at the given place (twips), wired to save() and anuluj().
    void placeButtons(double left1, double top1, double left2, double top2, double width, double height);
    virtual void save() = 0;

    // A row of a frame (twips within it): the caption right-aligned before the box `name`, the unit
    // after it.
    QLineEdit *valueRow(QWidget *frame, const char *name, const QString &caption, const QString &unit, double top,
                        double boxLeft, double boxWidth);
    // The notice for a typed value that is not a number; the focus goes to `focusTo` when given.
    void notANumber(QWidget *focusTo);
    // True when every box holds a number; else the notice with the focus on the first that does not.
    bool allNumbers(const QVector<QLineEdit *> &boxes);
    // The same for the editable cells of a grid: the editor opens on the first that is no number.
    bool allNumbers(CellEditor *cells);
    // Fills the boxes with P1, P2, ... of the first stored row of the kind (left empty when there is
    // none); false after a notice when the rows cannot be read.
    bool loadFirstRow(int kat, const QVector<QLineEdit *> &boxes);
    // The rows of a kind as the run holds them; none after a notice naming the cause.
    std::optional<QVector<Record>> readRows(int kat);
    // The rows of the kinds replaced with `rows` in the run; the window then counts as saved.
    void storeRows(const QVector<int> &kats, const QVector<Record> &rows);

    // True when the window holds typed values that "&Zapisz" has not stored.
    virtual bool holdsChanges() const { return false; }
    // Esc and a close by the window system: "&Anuluj", after a question when typed values would be
    // thrown away (NIE keeps the window open with everything typed).
    void cancelAction() override;
    void forcedCancel() override { anuluj(); }
    void showEvent(QShowEvent *e) override;

    ExtraDraft &m_extra;

private:
    Placement m_placement;
    bool m_saved = false;

protected:
    Database &m_db;
    HandOver &m_handOver;
};
