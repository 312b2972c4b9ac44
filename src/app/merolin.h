#pragma once
// The main window: the register of gauges and the place from which everything starts. It owns the
// shared state's views and runs start-up and shutdown.
#include "checks/checkwindowhost.h"

#include <QMainWindow>
#include <QRect>
#include <QVector>
#include <functional>

class AppState;
class CheckLifecycle;
class GaugeCommands;
class QAction;
class QPushButton;
class RegisterView;
class ResultsView;
class TitledFrame;

class Merolin : public QMainWindow, public CheckWindowHost {
    Q_OBJECT
public:
    explicit Merolin(AppState &state, QWidget *parent = nullptr);
    ~Merolin() override;

    // Start-up: the database (the server or folder given for this run, else the per-user settings,
    // else the default folder; startup::chooseDatabase), and the settings. False when the program
    // must end.
    bool load(const QString &folderOverride = QString(), const QString &serverOverride = QString());
    // Rebuilds the register and reselects, unless a measuring run is under way.
    void activationStep() override;
    QWidget *hostWidget() override { return this; }
    void reselectGauge() override;
    // "Baza danych": the file in a folder (chosen or created) or a database server.
    void bazaDanych();
    // "Importuj bazę poprzedniego programu…": a Jet file of the previous program brought across into a
    // new folder, then opened.
    void importujBaze();

    AppState &state() const { return m_state; }
    RegisterView *registerView() const { return m_register; }
    ResultsView *resultsView() const { return m_results; }
    CheckLifecycle *lifecycle() const { return m_lifecycle; }
    GaugeCommands *gaugeCommands() const { return m_gauges; }

    // Ends the program at once without storing the settings ("&Koniec"); tests replace it.
    std::function<void()> endProgram;

    // Frames (geometry in twips as designed).
    TitledFrame *frameCzujniki = nullptr;
    TitledFrame *frameSprawdzenia = nullptr;
    TitledFrame *frameWydruki = nullptr;
    TitledFrame *frameRejestr = nullptr;
    TitledFrame *frameKolejne = nullptr;
    TitledFrame *frameWyniki = nullptr;
    TitledFrame *frameBledy = nullptr;
    TitledFrame *frameWykres = nullptr;

    // Menu entries that other views enable, disable or mark.
    QAction *actCzujnikNowy = nullptr, *actCzujnikPopraw = nullptr, *actCzujnikUsun = nullptr;
    QAction *actZmienWymagania = nullptr, *actKoniec = nullptr;
    QAction *actSprNowe = nullptr, *actSprPopraw = nullptr, *actSprUsun = nullptr;
    QAction *actDrugaSeria = nullptr, *actPrzelicz = nullptr;
    QAction *actRaport = nullptr, *actSwiadectwo = nullptr, *actWykresDoSchowka = nullptr, *actDaneDoSchowka = nullptr;
    QAction *actWydania = nullptr;   // "Wydane dokumenty…"
    QAction *actElektronika = nullptr, *actKlawiatura = nullptr;
    QAction *actKonfiguracja = nullptr, *actWymagania = nullptr, *actTekstSwiadectwa = nullptr, *actBazaDanych = nullptr;
    QAction *actImportuj = nullptr;
    QAction *actInformacje = nullptr;

    // Buttons of the three small frames.
    QPushButton *btnCzujnikNowy = nullptr, *btnCzujnikPopraw = nullptr, *btnCzujnikUsun = nullptr;
    QPushButton *btnSprNowe = nullptr, *btnSprPopraw = nullptr, *btnSprUsun = nullptr;
    QPushButton *btnRaport = nullptr, *btnSwiadectwo = nullptr;

    // The window's size, position and maximised state as the per-user settings keep them
    // ("Okno/Geometria"); stored when the program ends, restored when the window first appears.
    void storeWindowGeometry();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    enum class Pick { Chosen, Cancelled, EndProgram };
    Pick pickDatabaseFolder(bool recovering);
    bool openUntilUsable();
    // The database was found damaged while working: say so, then the user's copy, another folder,
    // or the end of the program.
    void recoverFromDamage();
    // The connection to the server was lost while working: say so, then connect again (or try
    // again, or choose a folder, or end the program).
    void recoverFromLostConnection();
    // Moving from the file to an empty database on a server: asks whether to copy the file's data
    // there first, and does it.
    void offerCopyToServer(const QString &address);
    void buildFrames();
    void buildMenu();
    void updateDataSourceMenu();
    // The data-source menu: DataSource = 1 (device) or 2 (keyboard), stored in the settings at once.
    void chooseDataSource(int source);
    // "Historia zmian…" of the selected check, or of the selected gauge.
    void showChangeHistory(bool ofCheck);
    // Runs a command that may open windows, then the activation step (the window is active again).
    void command(const std::function<void()> &f);
    void openDeviceConfiguration();
    void openRequirementSets();
    void showAbout();
    void storeSettingsAtExit();
    // How each frame and control follows the window when it is larger than designed: the register
    // takes the extra width and most of the extra height of its row, the error table the extra width
    // and the rest of the height of its row; the frames to their right and below move along.
    struct Stretch {
        QWidget *widget;
        QRect designed;   // pixels, at the designed window size
        bool moveRight, moveDown, wider;
        int taller;       // 0 no, 1 with the register's row, 2 with the error table's row
    };
    void setUpStretching();
    void relayout();
    QVector<Stretch> m_stretch;

    AppState &m_state;
    RegisterView *m_register = nullptr;
    ResultsView *m_results = nullptr;
    CheckLifecycle *m_lifecycle = nullptr;
    GaugeCommands *m_gauges = nullptr;
    bool m_recovering = false;
    bool m_placed = false;
};
