#pragma once
// "Drukuj wiele…" (menu "Sprawdzenia"): certificates, test reports and DCC documents of many checks
// written into a folder, the checks chosen by dates, gauge or from the list, with a progress bar.
// The database is read beside the working program (as the command line's batch forms read it): the
// register's shown check is left as it was.
#include <QDialog>

class AppState;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

class DrukujWiele : public QDialog {
    Q_OBJECT
public:
    DrukujWiele(AppState &state, QWidget *parent = nullptr);

    QLineEdit *editOd = nullptr, *editDo = nullptr, *editCzujnik = nullptr, *editFolder = nullptr;
    QPushButton *btnPokaz = nullptr, *btnZapisz = nullptr, *btnZamknij = nullptr;
    QListWidget *listSprawdzenia = nullptr;   // the chosen checks are ticked
    QCheckBox *checkSwiadectwa = nullptr, *checkRaporty = nullptr, *checkDcc = nullptr;
    QProgressBar *progress = nullptr;
    QLabel *labelStan = nullptr;

    // "Pokaż": the checks of the dates and gauge, every one ticked.
    void pokaz();
    // "Zapisz": the ticked checks into the folder; the outcome in a notice.
    void zapisz();

private:
    AppState &m_state;
};
