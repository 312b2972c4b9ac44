#pragma once
// The device configuration window `Glowica`: the measuring device's identity, its serial line, how
// a reading is requested and cut out of the reply, the device deviation table, and a live
// transmission test. "&Zapisz" stores the settings record, proves the port and refreshes the
// shared copies the measuring window uses.
//
// The company name (printed on the printouts) is asked for by a double click on the frame
// "Urządzenie pomiarowe".
#include "ui/modalform.h"
#include "store/deviations.h"

#include <QRect>
#include <array>
#include <vector>

class Database;
class HandOver;
class RunSettings;

class DeviceLink;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;
class QToolButton;

// The three columns of a line of the transmission test's list within the line's rectangle:
// position (right-aligned), character (centred), code (right-aligned). A list lays a tab 80 pixels
// on, which put the code out of sight of the narrow list.
std::array<QRect, 3> testLineColumns(const QRect &line);

class Glowica : public ModalForm {
    Q_OBJECT
public:
    explicit Glowica(Database &db, HandOver &handOver, RunSettings &settings, QWidget *parent = nullptr);
    ~Glowica() override;

    // Identity
    QLineEdit *Text1 = nullptr;     // NumerF
    QLineEdit *Text2 = nullptr;     // NumerW
    QLineEdit *Text3 = nullptr;     // DataW
    QLineEdit *Text4 = nullptr;     // NazwaP
    // Serial line
    QComboBox *Combo1 = nullptr;    // Predkosc
    QComboBox *Combo2 = nullptr;    // Parzystosc
    QComboBox *Combo3 = nullptr;    // BitDanych
    QComboBox *Combo4 = nullptr;    // BitStopu
    QLineEdit *Text7 = nullptr;     // NumerCom
    QCheckBox *SSCheck1 = nullptr;  // StanRTS
    QLineEdit *Text8 = nullptr;     // Sygnal
    QCheckBox *SSCheck4 = nullptr;  // CzyCR
    QCheckBox *SSCheck3 = nullptr;  // CzyLF
    QCheckBox *SSCheck2 = nullptr;  // CzyBitowo
    QLineEdit *Text9 = nullptr;     // OdZnak
    QLineEdit *Text10 = nullptr;    // DoZnak
    QCheckBox *SSCheck5 = nullptr;  // CzyPrzez2
    QGroupBox *SSFrame1_0 = nullptr;  // "Głowica pomiarowa": identity
    QGroupBox *SSFrame1_1 = nullptr;  // "Urządzenie pomiarowe": serial line
    // Deviation table
    QTableWidget *Grid1 = nullptr;
    QLineEdit *Text5 = nullptr;     // Wymiar
    QLineEdit *Text6 = nullptr;     // Odchylka
    QToolButton *SSCommand1 = nullptr;  // store the row
    QToolButton *SSCommand2 = nullptr;  // delete the row
    // Transmission test
    QGroupBox *SSFrame1_2 = nullptr;  // "Sprawdź transmisję"
    QListWidget *List1 = nullptr;
    QLineEdit *Label2 = nullptr;
    QPushButton *Command2 = nullptr;  // "&Sprawdź"
    QTimer *Timer1 = nullptr;         // optical trigger pulse
    // Buttons
    QPushButton *Command1 = nullptr;  // "&Zapisz"
    QPushButton *XPButton1 = nullptr; // "&Anuluj"

    // The deviation rows in the order the grid shows them, and the current one (-1: none).
    const std::vector<deviations::Row> &deviationRows() const { return m_rows; }
    int currentDeviationRow() const { return m_current; }
    bool editingRow() const { return m_editMode; }

    // The test port, for tests.
    DeviceLink *testLink() const { return m_link; }
    // Timer ticks counted by the last optical trigger pulse.
    int pulseTicks() const { return m_ticks; }

    void zapisz();        // "&Zapisz"
    void anuluj();        // "&Anuluj"
    void sprawdz();       // "&Sprawdź"
    void zapiszWiersz();  // SSCommand1
    void usunWiersz();    // SSCommand2
    void nazwaFirmy();    // the company-name prompt
    // Grid click and double click on grid row r (1 = first data row).
    void gridClick(int r);
    void gridDoubleClick(int r);
    // Refills the grid from the deviation rows.
    void WypG1();

protected:
    void cancelAction() override;
    void forcedCancel() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void loadValues();
    bool validate();
    bool UstawCom();
    void showReply(const QByteArray &reply);

    DeviceLink *m_link;
    std::vector<deviations::Row> m_rows;
    int m_current = -1;
    bool m_editMode = false;
    int m_ticks = 0;
    bool m_pulsing = false;

protected:
    Database &m_db;
    HandOver &m_handOver;
    RunSettings &m_settings;
};
