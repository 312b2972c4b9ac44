#pragma once
// DaneBaza ("Wprowadź"): the header of a new check (document number, date, person, remarks). With
// the tag "N", "&Dalej >>" reminds the user to zero the gauge and runs the measuring window inside
// it, so when this window returns the whole run is over.
#include "ui/modalform.h"

#include <QPixmap>
#include <QPointer>

class Database;
class HandOver;
class RunSettings;
struct Selection;

class MeasuringWindow;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class DaneBaza : public ModalForm {
    Q_OBJECT
public:
    explicit DaneBaza(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, QWidget *parent = nullptr);
    ~DaneBaza() override;

    QString tag;   // "N": a new check, measured from this window

    // The measuring window of the run; null until "&Dalej >>" opened it.
    MeasuringWindow *measuringWindow() const;

    void dalej();        // "&Dalej >>"
    void anuluj();       // "&Anuluj"

    QLineEdit *Text7 = nullptr;        // "Numer dokumentu :"
    QLineEdit *Text3 = nullptr;        // "Data sprawdzenia :"
    QLabel *Image1 = nullptr;          // the calendar picture beside the date
    QLineEdit *Text4 = nullptr;        // "Osoba sprawdzająca :"
    QPlainTextEdit *Text1 = nullptr;   // "Stan ogólny (UWAGI) :"
    QPushButton *Command1 = nullptr;   // "&Dalej >>"
    QPushButton *Command2 = nullptr;   // "&Anuluj"

    // The zero-setting reminder shown before every measuring series.
    static QString zeroNotice();

protected:
    void cancelAction() override { anuluj(); }

private:
    QPointer<MeasuringWindow> m_measure;

protected:
    Database &m_db;
    HandOver &m_handOver;
    RunSettings &m_settings;
    Selection &m_sel;
};

// The person who checked is stored in a field of this many characters.
constexpr int kNazwiskoLength = 20;
