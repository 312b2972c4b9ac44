#pragma once
// PomiarInne ("Dodatkowe parametry"): the additional parameters that close the first series of a new
// check: measuring force, its spread and hysteresis, the change of indication under a side force,
// the spread of indications (each shown only when the gauge has a limit for it) and the measurement
// uncertainty. The opener reads the fields, and the measurements its ">>" windows saved, once the
// window is hidden, and stores them with the check. Cancelling abandons the whole check: those
// measurements are forgotten with it (nothing of them was stored).
#include "measure/extralaunch.h"
#include "ui/modalform.h"

class Database;
class HandOver;
struct Selection;

class QLabel;
class QLineEdit;
class QPushButton;

class PomiarInne : public ModalForm {
    Q_OBJECT
public:
    explicit PomiarInne(Database &db, HandOver &handOver, Selection &sel, QWidget *parent = nullptr);

    void zapisz();   // "&Zapisz"
    void anuluj();   // "&Anuluj"

    QLineEdit *Text4 = nullptr;   // measuring force (maximum) [N]     -> Nacisk
    QLineEdit *Text3 = nullptr;   // spread of the measuring force [N] -> ZakresRN
    QLineEdit *Text2 = nullptr;   // hysteresis of the force [N]       -> HisterezaN
    QLineEdit *Text6 = nullptr;   // change under a side force [µm]    -> ZmianaW
    QLineEdit *Text5 = nullptr;   // spread of indications [µm]        -> RozrzutW
    QLineEdit *Text1 = nullptr;   // uncertainty [µm]                  -> NiepPom
    // ">>" of the measuring-force, side-force and repeatability windows; shown also beside hidden rows.
    QPushButton *SSPanel1 = nullptr;
    QPushButton *SSPanel2 = nullptr;
    QPushButton *SSPanel3 = nullptr;
    QPushButton *Command1 = nullptr;   // "&Zapisz"
    QPushButton *Command2 = nullptr;   // "&Anuluj"

    // The field of the row, its caption and its unit.
    struct Row {
        QLineEdit *box;
        QLabel *caption;
        QLabel *unit;
        const char *gaugeField;   // the row is shown when this field of the gauge is not Null; null: always
        const char *message;      // the notice of "&Zapisz" for a value that is not a number
    };
    const QVector<Row> &rows() const { return m_rows; }

    // What the ">>" windows saved for the new check; empty after a cancel.
    const ExtraDraft &extraMeasurements() const { return m_extra; }
    ExtraDraft &extraMeasurements() { return m_extra; }

protected:
    void cancelAction() override { anuluj(); }
    void forcedCancel() override;
    void showEvent(QShowEvent *e) override;

private:
    // Hides the rows for which the selected gauge has no limit.
    void applyGaugeRows();
    void openExtra(ExtraMeasurement which, QPushButton *button, const QVector<QLineEdit *> &boxes);

    QVector<Row> m_rows;
    ExtraDraft m_extra;

protected:
    Database &m_db;
    HandOver &m_handOver;
    Selection &m_sel;
};
