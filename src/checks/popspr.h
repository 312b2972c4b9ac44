#pragma once
// PopSpr ("Popraw sprawdzenie"): corrects a stored check: its header (document number, date,
// person, remarks) and its additional parameters, including the force that changes the angular
// position of the contact point. The correction command fills it, shows it and writes changes()
// back when it was confirmed. Its ">>" buttons open the windows of the additional measurements,
// whose rows stay with this window until the correction command stores them with the check fields
// in one transaction; "&Anuluj" simply forgets them.
#include "measure/extralaunch.h"
#include "store/extrameasurements.h"
#include "ui/modalform.h"

class Database;
class HandOver;
struct Selection;

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Record;

class PopSpr : public ModalForm {
    Q_OBJECT
public:
    explicit PopSpr(Database &db, HandOver &handOver, Selection &sel, QWidget *parent = nullptr);

    QString tag;   // "P" when opened by the correction command

    // Fills the boxes from the check record (which also names the check whose additional measurements
    // the ">>" windows keep); a parameter row is hidden (and left empty) when the
    // gauge has no limit for it (NaciskMax for the measuring force, the field of the same name else).
    void load(const Record &check, const Record &gauge);
    // The check fields as the boxes hold them: texts as typed (an empty one is Null), numbers Null
    // when the box is empty, hidden boxes Null.
    Record changes() const;

    void zapisz();      // "&Zapisz"
    void anuluj();      // "&Anuluj"
    bool Sprawdz();     // the validation of "&Zapisz"

    // What the ">>" windows saved since the window was opened (empty after "&Anuluj").
    const ExtraDraft &extraMeasurements() const { return m_extra; }
    // True when a ">>" window has saved a measurement since the window was opened.
    bool extraMeasurementsChanged() const { return m_extra.changed(); }

    QGroupBox *frameNaglowek = nullptr;
    QGroupBox *framePomiary = nullptr;
    QLineEdit *Text7 = nullptr;        // NumerS
    QLineEdit *Text3 = nullptr;        // Data
    QLabel *Image1 = nullptr;
    QLineEdit *Text4 = nullptr;        // Nazwisko
    QPlainTextEdit *Text9 = nullptr;   // Op9
    QLineEdit *Text2 = nullptr;        // Nacisk
    QLineEdit *Text8 = nullptr;        // ZakresRN
    QLineEdit *Text6 = nullptr;        // HisterezaN
    QLineEdit *Text5 = nullptr;        // ZmianaW
    QLineEdit *Text1 = nullptr;        // RozrzutW
    QLineEdit *Text10 = nullptr;       // NiepPom
    QLineEdit *Text11 = nullptr;       // SilaK
    // ">>" of the measuring-force, side-force, repeatability and angular-force windows.
    QPushButton *SSPanel1 = nullptr;
    QPushButton *SSPanel2 = nullptr;
    QPushButton *SSPanel3 = nullptr;
    QPushButton *SSPanel4 = nullptr;
    QPushButton *Command1 = nullptr;   // "&Zapisz"
    QPushButton *Command2 = nullptr;   // "&Anuluj"

    struct Row {
        QLineEdit *box;
        QLabel *caption;
        QLabel *unit;
        const char *field;        // the check field
        const char *gaugeField;   // the gauge limit that shows the row; null: always shown
    };
    const QVector<Row> &rows() const { return m_rows; }

protected:
    void cancelAction() override { anuluj(); }
    void forcedCancel() override;

private:
    void openExtra(ExtraMeasurement which, QPushButton *button, int drop, const QVector<QLineEdit *> &boxes);

    QVector<Row> m_rows;
    ExtraDraft m_extra;

protected:
    Database &m_db;
    HandOver &m_handOver;
    Selection &m_sel;
};
