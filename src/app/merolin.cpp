/*
 * Main window of the gauge-checking program. It lays out fixed frames and buttons, a menu whose
 * actions mostly run through command(), and helper objects that share the one AppState:
 * RegisterView, ResultsView, CheckLifecycle and GaugeCommands. command() follows each action with
 * activationStep, which rereads the register, or starts recovery when the database is damaged or
 * the server connection was lost. Opening a database always ends in openUntilUsable, which can
 * offer to import a previous-program Jet file, retry the server, or ask for a folder. It changes
 * settings in memory first and stores them only once a database has opened. The window also places
 * itself once from its stored geometry and stretches chosen widgets from their designed geometry
 * when it grows.
 */
#include "app/merolin.h"

#include "app/drukujwiele.h"
#include "print/wydania.h"

#include "app/appstate.h"
#include "store/files.h"
#include "app/gaugecommands.h"
#include "app/registerview.h"
#include "app/startup.h"
#include "app/wyborbazy.h"
#include "store/copy.h"
#include "store/jetimport.h"
#include "checks/historia.h"
#include "checks/lifecycle.h"
#include "checks/resultsview.h"
#include "measure/glowica.h"
#include "print/printcommands.h"
#include "ui/dialogwindow.h"
#include "ui/kopie.h"
#include "ui/komuwagafrm.h"
#include "ui/titledframe.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QShowEvent>

namespace {
// The title shared by the notices and questions in this file.
const QString kUwaga = QStringLiteral("UWAGA !!!");

// The folder's Merolin.mdb when it is a database of the previous program's (Jet) format; empty otherwise.
QString jetDatabaseIn(const QString &folder)
{
    // An empty result means the folder holds no database file at all, so there is nothing to offer
    // for import.
    const QString file = findFileNoCase(folder, QLatin1String(Database::kFileName));
    if (file.isEmpty())
        return QString();
    QFile f(file);
    // A file that cannot be read counts as not being a Jet database, so start-up goes on with it
    // as usual.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // A file shorter than 19 bytes yields fewer bytes, and mid(4, 15) can then never equal the
    // 15-character text, so short or empty files count as not Jet.
    const QByteArray head = f.read(19);
    return head.mid(4, 15) == "Standard Jet DB" ? file : QString();
}

// Brings the previous program's Jet file across into a new folder the user chooses, with a progress bar,
// and says how it went. True when the new folder now holds the imported database; DatabaseFolder then
// names it (not yet opened) and the server is no longer in use.
bool importJetFile(AppState &state, QWidget *parent, const QString &jetFile)
{
    QString why;
    // The file is examined before any folder is asked for, so the user never chooses a folder for
    // a file that cannot be brought across; why carries the reason, shown after a line break.
    if (jetimport::examine(jetFile, &why) != jetimport::Result::Imported) {
        state.msg().beep();
        state.msg().Komunikat(QStringLiteral("Nie można zaimportować bazy danych „%1”.")
                                  .arg(QDir::toNativeSeparators(jetFile))
                                  + QLatin1Char('\r') + why,
                              2, 16, kUwaga);
        return false;
    }
    // Only the folder of the chosen file is used. The dialog starts beside the Jet file and
    // suggests the new program's file name.
    const QString chosen = state.msg().chooseFile(QStringLiteral("Wskaż folder dla zaimportowanej bazy danych"),
                                                  QStringLiteral("Baza danych programu Merolin (Merolin.MDB Merolin.mdb)"),
                                                  QFileInfo(jetFile).absolutePath(), QStringLiteral("Merolin.MDB"));
    if (chosen.isEmpty())
        return false;
    // The folder is taken from the chosen path, whether or not such a file already exists there.
    const QString folder = QFileInfo(chosen).absolutePath();

    // Large files take a while: the bar moves and the window keeps drawing itself meanwhile.
    QProgressDialog bar(QStringLiteral("Import bazy danych poprzedniego programu…"), QString(), 0, 1000, parent);
    bar.setObjectName(QStringLiteral("postepImportu"));
    bar.setWindowTitle(QStringLiteral("Import bazy danych"));
    bar.setWindowModality(Qt::WindowModal);
    // Without a cancel button the import cannot be broken off from here.
    bar.setCancelButton(nullptr);
    // Full is shown as full until the import has finished and the window closes the bar itself.
    bar.setAutoReset(false);
    bar.setAutoClose(false);
    // A minimum duration of 0 shows the bar at once instead of after Qt's default delay.
    bar.setMinimumDuration(0);
    bar.setValue(0);
    bar.show();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // The wait cursor is set once here and restored exactly once below, before any notice appears,
    // on success and failure alike.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    jetimport::Summary summary;
    const jetimport::Result r =
        jetimport::importToFolder(jetFile, folder, &summary, &why, [&](qint64 done, qint64 total) {
            // Updates closer than 50 ms apart are skipped, except the last one where done equals
            // total. That one always passes: done = total = 5000 gives 5000 * 1000 / 5000 = 1000,
            // a full bar.
            if (sinceEvents.elapsed() < 50 && done < total)
                return;
            sinceEvents.restart();
            // The multiplication is done in qint64 before dividing, so large byte counts do not
            // overflow int. A total of 0 shows 0 instead of dividing by zero.
            bar.setValue(total > 0 ? int(done * 1000 / total) : 0);
            // Only drawing and other non-input events are handled here. Clicks and keys are not
            // processed while the import runs.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    // A small file comes across between two updates: the bar still ends full before it closes.
    if (r == jetimport::Result::Imported) {
        bar.setValue(1000);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    QStringList failed, copied;
    if (r == jetimport::Result::Imported)
        copied = jetimport::copyPrintoutFiles(QFileInfo(jetFile).absolutePath(), folder, &failed);
    // The cursor is restored and the bar closed before either notice, so no notice appears under a
    // wait cursor or behind the bar.
    QApplication::restoreOverrideCursor();
    bar.close();
    if (r != jetimport::Result::Imported) {
        state.msg().beep();
        state.msg().Komunikat(QStringLiteral("Nie zaimportowano bazy danych „%1”; niczego nie utworzono.")
                                  .arg(QDir::toNativeSeparators(jetFile))
                                  + QLatin1Char('\r') + why,
                              2, 16, kUwaga);
        return false;
    }
    // The lines are joined with '\r', the line separator every notice in this file uses.
    QStringList lines;
    lines << QStringLiteral("Zaimportowano bazę danych poprzedniego programu „%1” do „%2”.")
                 .arg(QDir::toNativeSeparators(jetFile), QDir::toNativeSeparators(summary.target));
    QStringList counts;
    for (const jetimport::ImportedTable &t : summary.tables)
        counts << QStringLiteral("%1: %2").arg(t.table).arg(t.rows);
    lines << QStringLiteral("Wierszy: ") + counts.join(QStringLiteral(", "));
    lines << QStringLiteral("Liczby wierszy i wszystkie wartości zgodne z plikiem źródłowym.");
    // The lists of tables that were left out and tables that were absent appear only when they are
    // not empty.
    if (!summary.leftOut.isEmpty())
        lines << QStringLiteral("Pominięto (spoza tablic programu): ") + summary.leftOut.join(QStringLiteral(", "));
    if (!summary.absent.isEmpty())
        lines << QStringLiteral("Brak w pliku (tablice utworzone puste): ") + summary.absent.join(QStringLiteral(", "));
    if (!copied.isEmpty())
        lines << QStringLiteral("Skopiowano pliki wydruków: ") + copied.join(QStringLiteral(", "));
    if (!failed.isEmpty())
        lines << QStringLiteral("Nie skopiowano: ") + failed.join(QStringLiteral(", "));
    // Milliseconds become seconds with one decimal in the current locale: 12345 ms gives 12.3,
    // written with a comma in a Polish locale.
    lines << QStringLiteral("Czas: %1 s").arg(QLocale().toString(summary.milliseconds / 1000.0, 'f', 1));
    // The notice is shown with a different value when some printout files were not copied.
    state.msg().Komunikat(lines.join(QLatin1Char('\r')), 2, failed.isEmpty() ? 64 : 48, kUwaga);
    // Only the settings in memory change here. Opening the database and storing the folder are
    // left to the caller (RunFirst, then storeDatabaseFolder).
    state.settings.DatabaseFolder = folder;
    // With no server address left, the next start-up step uses the folder.
    state.settings.DatabaseServer.clear();
    return true;
}
} // namespace

Merolin::Merolin(AppState &state, QWidget *parent) : QMainWindow(parent), m_state(state)
{
    // Before any control exists, so that every one of them inherits it. The window itself exists
    // already, and before the event loop runs a new application font does not reach it by itself.
    useProgramFont();
    setFont(QApplication::font());
    setObjectName(QStringLiteral("Merolin"));
    setWindowTitle(QStringLiteral("Sprawdzanie czujników zegarowych"));
    // Every path in this class that must stop the program calls endProgram. By default it leaves
    // the event loop with exit code 0.
    endProgram = [] { QCoreApplication::exit(0); };

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    // The designed size is the least; a larger window gives the register and the error table room.
    central->setMinimumSize(tw(15150), tw(9570));
    // Resize events of the central widget reach eventFilter, which lays the frames out again.
    central->installEventFilter(this);
    setCentralWidget(central);
    // Frames come before the menu because buildMenu connects the frames' buttons to its actions.
    buildFrames();
    buildMenu();

    // The helpers are made after the frames and the menu: ResultsView receives four frames and
    // actDrugaSeria, which exist only after buildFrames and buildMenu.
    m_register = new RegisterView(m_state, *this);
    const ResultFrames frames{frameKolejne, frameWyniki, frameBledy, frameWykres, actDrugaSeria};
    m_results = new ResultsView(m_state.db(), m_state.handOver, m_state.settings, m_state.reg, m_state.sel, frames, *this);
    m_lifecycle = new CheckLifecycle(m_state.db(), m_state.handOver, m_state.settings, m_state.reg, m_state.sel,
                                     *m_results, *this);
    m_gauges = new GaugeCommands(m_state, *this);
    // Each helper becomes a child of the window, so Qt deletes it with the window and the
    // destructor can stay defaulted.
    m_register->setParent(this);
    m_results->setParent(this);
    m_lifecycle->setParent(this);
    m_gauges->setParent(this);

    // When the settings report a menu change, the data-source items are checked and enabled again
    // from the current values.
    connect(&m_state.settings, &RunSettings::menusChanged, this, &Merolin::updateDataSourceMenu);
    // Damage found inside a window, or a connection to the server lost there, is dealt with once no
    // window is open any more (the activation step that follows every command); found by the main
    // window itself, at once.
    auto recoverWhenNoWindow = [this](void (Merolin::*recover)()) {
        return [this, recover] {
            QTimer::singleShot(0, this, [this, recover] {
                if (!QApplication::activeModalWidget())
                    (this->*recover)();
            });
        };
    };
    m_state.db().setDamageHandler(recoverWhenNoWindow(&Merolin::recoverFromDamage));
    m_state.db().setConnectionLostHandler(recoverWhenNoWindow(&Merolin::recoverFromLostConnection));
    // This must run before the window is first resized, because it records each widget's current
    // geometry as its designed one.
    setUpStretching();
    resize(sizeHint());
}

Merolin::~Merolin() = default;

void Merolin::buildFrames()
{
    QWidget *c = centralWidget();
    // The frames share one parent, the central widget, and are placed by number rather than by a
    // layout.
    frameCzujniki = new TitledFrame(QStringLiteral("Czujniki"), 30, 30, 2685, 705, false, c);
    frameSprawdzenia = new TitledFrame(QStringLiteral("Sprawdzenia"), 2760, 30, 2685, 705, false, c);
    frameWydruki = new TitledFrame(QStringLiteral("Wydruki"), 5490, 30, 3135, 705, false, c);
    frameRejestr = new TitledFrame(QStringLiteral("Rejestr czujników"), 30, 780, 8595, 4095, true, c);
    frameKolejne = new TitledFrame(QStringLiteral("Kolejne sprawdzenia"), 8670, 780, 3045, 4095, true, c);
    frameWyniki = new TitledFrame(QStringLiteral("Wyniki sprawdzenia"), 11760, 780, 3345, 4095, true, c);
    frameBledy = new TitledFrame(QStringLiteral("Błędy wskazań [µm] dla pierwszego sprawdzenia"), 30, 4920, 6225, 4605,
                                 true, c);
    frameWykres = new TitledFrame(QStringLiteral("Wykres błędów wskazań "), 6300, 4920, 8805, 4605, true, c);
    frameCzujniki->setObjectName(QStringLiteral("frameCzujniki"));
    frameSprawdzenia->setObjectName(QStringLiteral("frameSprawdzenia"));
    frameWydruki->setObjectName(QStringLiteral("frameWydruki"));
    frameRejestr->setObjectName(QStringLiteral("frameRejestr"));
    frameKolejne->setObjectName(QStringLiteral("frameKolejne"));
    frameWyniki->setObjectName(QStringLiteral("frameWyniki"));
    frameBledy->setObjectName(QStringLiteral("frameBledy"));
    frameWykres->setObjectName(QStringLiteral("frameWykres"));

    // Buttons share one top (255) and height (375). The first three per frame sit at 75, 930 and
    // 1785 with width 825, which leaves 30 between them (75 + 825 = 900, then 930).
    auto button = [](TitledFrame *f, const QString &text, double left, double width) {
        auto *b = new QPushButton(text);
        f->place(b, left, 255, width, 375);
        return b;
    };
    btnCzujnikNowy = button(frameCzujniki, QStringLiteral("Nowy"), 75, 825);
    btnCzujnikPopraw = button(frameCzujniki, QStringLiteral("Popraw"), 930, 825);
    btnCzujnikUsun = button(frameCzujniki, QStringLiteral("Usuń"), 1785, 825);
    btnSprNowe = button(frameSprawdzenia, QStringLiteral("Nowe"), 75, 825);
    btnSprPopraw = button(frameSprawdzenia, QStringLiteral("Popraw"), 930, 825);
    btnSprUsun = button(frameSprawdzenia, QStringLiteral("Usuń"), 1785, 825);
    btnRaport = button(frameWydruki, QStringLiteral("Raport z badań"), 75, 1470);
    btnSwiadectwo = button(frameWydruki, QStringLiteral("Świadectwo"), 1590, 1470);
}

// Menu actions that change or may change data run through here, so that afterwards the register is
// reread or a damaged or lost database is dealt with.
void Merolin::command(const std::function<void()> &f)
{
    f();
    activationStep();
}

void Merolin::buildMenu()
{
    QMenuBar *mb = menuBar();
    // activates chooses the path. true wraps f in command(); false calls f alone, for actions that
    // refresh by themselves, end the program, or change nothing in the register.
    auto act = [this](QMenu *m, const QString &text, const std::function<void()> &f, bool activates = true) {
        QAction *a = m->addAction(text);
        if (activates)
            connect(a, &QAction::triggered, this, [this, f] { command(f); });
        else
            connect(a, &QAction::triggered, this, [f] { f(); });
        return a;
    };

    QMenu *czujniki = mb->addMenu(QStringLiteral("&Czujniki"));
    actCzujnikNowy = act(czujniki, QStringLiteral("&Nowy"), [this] { m_gauges->nowy(); });
    actCzujnikPopraw = act(czujniki, QStringLiteral("&Popraw"), [this] { m_gauges->popraw(); });
    actCzujnikUsun = act(czujniki, QStringLiteral("&Usuń"), [this] { m_gauges->usun(); });
    czujniki->addSeparator();
    actZmienWymagania = act(czujniki, QStringLiteral("&Zmień wymagania"), [this] { m_gauges->zmienWymagania(); });
    // The object name lets this action be found by name; its text is the same as the check menu's
    // history item.
    act(czujniki, QStringLiteral("Historia zmian…"), [this] { showChangeHistory(false); }, false)
        ->setObjectName(QStringLiteral("actHistoriaCzujnika"));
    czujniki->addSeparator();
    // Koniec does not go through command(): the program ends and there is nothing left to refresh.
    actKoniec = act(czujniki, QStringLiteral("&Koniec"), [this] {
        // The settings record is not written; the window's place is the user's own setting.
        storeWindowGeometry();
        kopie::przyZakonczeniu(m_state.db(), m_state.msg());
        endProgram();
    }, false);
    actKoniec->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu *spr = mb->addMenu(QStringLiteral("&Sprawdzenia"));
    actSprNowe = act(spr, QStringLiteral("&Nowe"), [this] { m_lifecycle->nowe(); });
    actSprPopraw = act(spr, QStringLiteral("&Popraw"), [this] { m_lifecycle->popraw(); });
    actSprUsun = act(spr, QStringLiteral("&Usuń"), [this] { m_lifecycle->usun(); });
    spr->addSeparator();
    actDrugaSeria = act(spr, QStringLiteral("&Druga seria pomiarów"), [this] { m_lifecycle->drugaSeria(); });
    spr->addSeparator();
    actPrzelicz = act(spr, QStringLiteral("Przelicz dane"), [this] { m_results->przeliczDane(); }, false);
    spr->addSeparator();
    QMenu *druk = spr->addMenu(QStringLiteral("&Drukuj"));
    actRaport = act(druk, QStringLiteral("&1. Raport z badań"), [this] {
        // The last argument tells the printout whether the results view currently has any series
        // rows.
        printing::DRaport(m_state.db(), m_state.handOver, m_state.settings, m_state.sel, !m_results->series().rows.empty(), this);
    });
    actSwiadectwo = act(druk, QStringLiteral("&2. Świadectwo"), [this] {
        printing::Swiadectwo(m_state.db(), m_state.handOver, m_state.settings, m_state.sel, !m_results->series().rows.empty(), this);
    });
    actWykresDoSchowka = act(druk, QStringLiteral("&3. Wykres do schowka"), [this] { m_results->copyChart(); });
    actDaneDoSchowka = act(druk, QStringLiteral("&4. Dane do schowka"), [this] { m_results->copyData(); });
    act(spr, QStringLiteral("Drukuj wiele…"), [this] {
        // The window is modal and lives only while exec() runs. command() then refreshes the
        // register.
        DrukujWiele window(m_state, this);
        window.exec();
    });
    // The certificates and reports issued for the selected check, each kept as issued.
    actWydania = act(spr, QStringLiteral("Wydane dokumenty…"), [this] {
        // Without a selected check there is no IDid to list documents for, so the user is told and
        // nothing opens.
        if (!m_state.sel.currentCheck) {
            m_state.msg().beep();
            m_state.msg().Komunikat(QStringLiteral("Wybierz sprawdzenie."), 2, 16, QStringLiteral("UWAGA !!!"));
            return;
        }
        Wydania window(m_state.db(), m_state.handOver, m_state.sel.currentCheck->integer(QStringLiteral("IDid")),
                       m_state.settings.ownFiles(), this);
        window.exec();
    });
    act(spr, QStringLiteral("Historia zmian…"), [this] { showChangeHistory(true); }, false)
        ->setObjectName(QStringLiteral("actHistoriaSprawdzenia"));

    QMenu *ust = mb->addMenu(QStringLiteral("&Ustawienia"));
    QMenu *zrodlo = ust->addMenu(QStringLiteral("&Źródło danych pomiarowych"));
    // Source 1 is the item updateDataSourceMenu checks when DataSource is 1; source 2 is the
    // keyboard item.
    actElektronika = act(zrodlo, QStringLiteral("&Elektronika RS 232 C"), [this] { chooseDataSource(1); }, false);
    actKlawiatura = act(zrodlo, QStringLiteral("&Klawiatura"), [this] { chooseDataSource(2); }, false);
    actElektronika->setCheckable(true);
    actKlawiatura->setCheckable(true);
    // This initial check stands until updateDataSourceMenu sets both items from the settings.
    actElektronika->setChecked(true);
    actKonfiguracja = act(ust, QStringLiteral("&Konfiguracja urządzenia pomiarowego"),
                          [this] { openDeviceConfiguration(); });
    actWymagania = act(ust, QStringLiteral("&Wymagania dla czujników"), [this] { openRequirementSets(); });
    actTekstSwiadectwa = act(ust, QStringLiteral("&Tekst świadectwa"), [this] { printing::TekstSwiadectwa(m_state.handOver, m_state.settings, this); });
    actBazaDanych = act(ust, QStringLiteral("Baza danych"), [this] { bazaDanych(); }, false);
    // Not wrapped in command(): importujBaze runs the activation step itself once a database is
    // open.
    actImportuj = act(ust, QStringLiteral("Importuj bazę poprzedniego programu…"), [this] { importujBaze(); }, false);
    // Backups of the database file; a restored file is opened as start-up opens one.
    ust->addSeparator();
    act(ust, QStringLiteral("Utwórz kopię teraz"), [this] { kopie::utworzTeraz(m_state.db(), m_state.msg(), this); },
        false);
    act(ust, QStringLiteral("Przywróć kopię…"), [this] {
        // When przywroc returns false, nothing was restored and only the activation step runs.
        // When it restored a file, RunFirst opens it; if that fails, openUntilUsable asks the
        // user, and if that fails too the program ends.
        if (kopie::przywroc(m_state.db(), m_state.msg(), m_state.settings.DatabaseFolder, this) && !startup::RunFirst(m_state)
            && !openUntilUsable()) {
            endProgram();
            return;
        }
        activationStep();
    }, false);

    actInformacje = mb->addAction(QStringLiteral("&Informacje"));
    // Informacje sits on the menu bar itself instead of in a menu, so it is connected here by hand
    // and still goes through command().
    connect(actInformacje, &QAction::triggered, this, [this] { command([this] { showAbout(); }); });

    // Each button triggers its menu action, so a button and its menu item always take the same
    // path, including command().
    connect(btnCzujnikNowy, &QPushButton::clicked, actCzujnikNowy, &QAction::trigger);
    connect(btnCzujnikPopraw, &QPushButton::clicked, actCzujnikPopraw, &QAction::trigger);
    connect(btnCzujnikUsun, &QPushButton::clicked, actCzujnikUsun, &QAction::trigger);
    connect(btnSprNowe, &QPushButton::clicked, actSprNowe, &QAction::trigger);
    connect(btnSprPopraw, &QPushButton::clicked, actSprPopraw, &QAction::trigger);
    connect(btnSprUsun, &QPushButton::clicked, actSprUsun, &QAction::trigger);
    connect(btnRaport, &QPushButton::clicked, actRaport, &QAction::trigger);
    connect(btnSwiadectwo, &QPushButton::clicked, actSwiadectwo, &QAction::trigger);
}

void Merolin::showChangeHistory(bool ofCheck)
{
    // The check and the gauge records use different key fields, IDid and ID, and different number
    // fields in the title.
    const std::optional<Record> &selected = ofCheck ? m_state.sel.currentCheck : m_state.sel.currentGauge;
    const QString idField = ofCheck ? QStringLiteral("IDid") : QStringLiteral("ID");
    // The history is refused when no database is open, nothing is selected, or the selected record
    // has no key yet.
    if (!m_state.db().isOpen() || !selected || selected->isNull(idField)) {
        m_state.msg().beep();
        m_state.msg().Komunikat(ofCheck ? QStringLiteral("Nie wybrano sprawdzenia.") : QStringLiteral("Nie wybrano czujnika."),
                                2, 48, kUwaga);
        return;
    }
    const qint64 id = selected->integer(idField);
    const QString title = ofCheck ? QStringLiteral("sprawdzenie nr %1 (IDid %2)").arg(selected->text(QStringLiteral("NumerS"))).arg(id)
                                  : QStringLiteral("czujnik nr %1 (ID %2)").arg(selected->text(QStringLiteral("NumerF"))).arg(id);
    showHistory(m_state.db(), m_state.msg(), ofCheck ? Historia::Of::Check : Historia::Of::Gauge, id, title, this);
}

void Merolin::chooseDataSource(int source)
{
    // The check marks are redrawn even when nothing changed: Qt unchecks a checkable item clicked
    // a second time, and updateDataSourceMenu checks it again.
    const bool changed = m_state.settings.DataSource != source;
    m_state.settings.DataSource = source;
    updateDataSourceMenu();
    // With no database open, the choice stays in memory only; storeSettingsAtExit also stores
    // nothing then.
    if (!changed || !m_state.db().isOpen())
        return;
    // Stored at once: a program that is killed, or left with "Koniec", keeps the choice all the same.
    QString err;
    // Only the Input field is written, so the other settings in the record are left as they are.
    if (!m_state.settings.writeSettings(Record().set(QStringLiteral("Input"), source), &err))
        m_state.msg().Komunikat(QStringLiteral("Nie zapisano wyboru źródła danych pomiarowych.") + QLatin1Char('\r')
                                    + err,
                                2, 16, kUwaga);
}

void Merolin::updateDataSourceMenu()
{
    const bool device = m_state.settings.DataSource == 1;
    actElektronika->setChecked(device);
    actKlawiatura->setChecked(!device);
    // Only the electronic source can be disabled; the keyboard item stays usable, so a source can
    // always be chosen.
    actElektronika->setEnabled(m_state.settings.DeviceMenuEnabled);
}

bool Merolin::load(const QString &folderOverride, const QString &serverOverride)
{
    // chooseDatabase settles the folder or server from the overrides and what was remembered;
    // opening is left to openUntilUsable.
    startup::chooseDatabase(m_state, folderOverride, serverOverride);
    return openUntilUsable();
}

// Runs start-up until a database is open; the user is told what is wrong and tries the server
// again or chooses a folder, or the program ends.
bool Merolin::openUntilUsable()
{
    // RunFirst sets mayRetry when a server failure may be worth trying again.
    bool mayRetry = false;
    // This stays true only when the import in this pass was followed by a successful RunFirst. Any
    // failure resets it before the next pass.
    bool imported = false;
    for (;;) {
        // The previous program's database in the folder: offered to be brought across into a new one.
        if (m_state.settings.DatabaseServer.isEmpty()) {
            const QString jet = jetDatabaseIn(m_state.settings.DatabaseFolder);
            if (!jet.isEmpty()
                && m_state.msg().Pytanie(QStringLiteral("Plik „%1” jest bazą danych poprzedniego programu.")
                                             .arg(QDir::toNativeSeparators(jet))
                                             + QLatin1Char('\r')
                                             + QStringLiteral("Czy zaimportować ją do nowego folderu ?"),
                                         2, 32, kUwaga)
                       == Messenger::TAK)
                imported = importJetFile(m_state, this, jet);
        }
        if (startup::RunFirst(m_state, &mayRetry))
            break;
        imported = false;
        // A retry keeps the same server address; answering NIE, or a failure that cannot be
        // retried, leads to choosing a folder.
        if (mayRetry
            && m_state.msg().Pytanie(QStringLiteral("Czy ponowić próbę połączenia z serwerem bazy danych ?")
                                         + QLatin1Char('\r')
                                         + QStringLiteral("(NIE - wybór folderu z plikiem bazy danych)"),
                                     2, 32, kUwaga)
                   == Messenger::TAK)
            continue;
        // With recovering set, pickDatabaseFolder never returns Cancelled, so anything but Chosen
        // ends the loop and tells the caller to stop the program.
        if (pickDatabaseFolder(true) != Pick::Chosen)
            return false;
    }
    // The next start opens the imported database, not the previous program's folder again.
    if (imported) {
        startup::storeDatabaseFolder(m_state.settings.DatabaseFolder);
        startup::storeDatabaseServer(QString());
    }
    return true;
}

Merolin::Pick Merolin::pickDatabaseFolder(bool recovering)
{
    // The notice shown whenever declining a choice ends the program.
    const QString rezygnacja =
        QStringLiteral("Rezygnacja z utworzenia pliku bazy danych równoznacz jest z zakończeniem programu.") + QLatin1Char('\r')
        + QStringLiteral("(program nie może pracować bez aktywnej bazy danych).") + QLatin1Char('\r')
        + QStringLiteral("Kończe działanie program !");
    // The dialog starts in the current folder and suggests the database file name; only the folder
    // of the chosen path is kept.
    const QString chosen = m_state.msg().chooseFile(QStringLiteral("Wskaż położenie bazy danych"),
                                                    QStringLiteral("Baza danych programu Merolin (Merolin.MDB Merolin.mdb)"),
                                                    m_state.settings.DatabaseFolder, QStringLiteral("Merolin.MDB"));
    // Cancelling the dialog is harmless when not recovering. During recovery the program cannot go
    // on without a database, so it ends after the notice.
    if (chosen.isEmpty()) {
        if (!recovering)
            return Pick::Cancelled;
        m_state.msg().Komunikat(rezygnacja, 2, 16, kUwaga);
        return Pick::EndProgram;
    }
    const QString folder = QFileInfo(chosen).absolutePath();
    m_state.msg().beep();
    // A folder without the database file is accepted only if the user agrees to create one there.
    // Declining ends the program in both modes.
    if (findFileNoCase(folder, QLatin1String(Database::kFileName)).isEmpty()) {
        const int answer = m_state.msg().Pytanie(
            QStringLiteral("Wskazany folder nie zawiera pliku bazy danych MEROLIN.MDB.") + QLatin1Char('\r')
                + QStringLiteral("Czy utworzyć bazę we wskazanym folderze ?"),
            2, 16, kUwaga);
        if (answer != Messenger::TAK) {
            m_state.msg().Komunikat(rezygnacja, 2, 16, kUwaga);
            return Pick::EndProgram;
        }
    }
    // Only memory changes; the caller opens the folder and stores it once it works.
    m_state.settings.DatabaseFolder = folder;
    m_state.settings.DatabaseServer.clear();
    return Pick::Chosen;
}

void Merolin::bazaDanych()
{
    // The flag is reset first, so a true value left by an earlier dialog is not taken as this
    // dialog's answer.
    m_state.handOver.DialogAccepted = false;
    WyborBazy choice(m_state, this);
    choice.exec();
    if (!m_state.handOver.DialogAccepted)
        return;
    if (choice.serverChosen()) {
        const QString previous = m_state.settings.DatabaseServer;
        // The copy is offered only when moving from a folder to a server, while the folder's
        // database is still open as the source.
        if (previous.isEmpty())
            offerCopyToServer(choice.address());
        m_state.settings.DatabaseServer = choice.address();
        // The new address is remembered only after RunFirst has opened it.
        if (startup::RunFirst(m_state)) {
            startup::storeDatabaseServer(m_state.settings.DatabaseServer);
        } else {
            // The notice has told why; the database in use before is opened again.
            m_state.settings.DatabaseServer = previous;
            if (!openUntilUsable()) {
                endProgram();
                return;
            }
        }
        activationStep();
        return;
    }
    const Pick p = pickDatabaseFolder(false);
    if (p == Pick::Cancelled)
        return;
    // EndProgram from the folder choice, or a folder that still cannot be opened after
    // openUntilUsable's questions, ends the program.
    if (p == Pick::EndProgram || !openUntilUsable()) {
        endProgram();
        return;
    }
    // Remembered only once the folder has proved usable, so a bad choice never sticks.
    startup::storeDatabaseFolder(m_state.settings.DatabaseFolder);
    startup::storeDatabaseServer(QString());
    activationStep();
}

void Merolin::importujBaze()
{
    // Any .mdb file may be chosen; importJetFile examines it before anything is created.
    const QString jet = m_state.msg().chooseFile(QStringLiteral("Wskaż bazę danych poprzedniego programu"),
                                                 QStringLiteral("Baza danych poprzedniego programu (*.mdb *.MDB)"),
                                                 m_state.settings.DatabaseFolder, QStringLiteral("Merolin.mdb"));
    if (jet.isEmpty())
        return;
    // The current folder and server are kept so that they can be put back if the imported database
    // will not open.
    const QString folder = m_state.settings.DatabaseFolder, server = m_state.settings.DatabaseServer;
    if (!importJetFile(m_state, this, jet))
        return;
    // importJetFile has only changed the settings in memory; RunFirst is what opens the new
    // database.
    if (!startup::RunFirst(m_state)) {
        // The notice has told why; the database in use before is opened again.
        m_state.settings.DatabaseFolder = folder;
        m_state.settings.DatabaseServer = server;
        if (!openUntilUsable()) {
            endProgram();
            return;
        }
    } else {
        // The new folder is remembered, and the server forgotten, only once the imported database
        // is open.
        startup::storeDatabaseFolder(m_state.settings.DatabaseFolder);
        startup::storeDatabaseServer(QString());
    }
    activationStep();
}

void Merolin::offerCopyToServer(const QString &address)
{
    // A second database object, separate from the one in use, serves as the copy's target.
    Database target;
    // With no source open, or a server that cannot be opened, nothing is offered; the following
    // RunFirst reports the server problem.
    if (!m_state.db().isOpen() || !target.OpenServer(address).ok())
        return;   // opening the server next says what is wrong
    // No value means it could not be determined whether the server holds data. Only a server known
    // to be empty is offered the copy.
    const std::optional<bool> holds = copying::holdsData(target);
    if (!holds || *holds)
        return;
    const QString file = QDir::toNativeSeparators(m_state.db().filePath());
    if (m_state.msg().Pytanie(QStringLiteral("Baza danych na serwerze jest pusta.") + QLatin1Char('\r')
                                  + QStringLiteral("Czy skopiować do niej wszystkie dane z bazy „%1” ?").arg(file),
                              2, 32, kUwaga)
        != Messenger::TAK)
        return;
    copying::Report report;
    QString err;
    // On failure the notice carries err after a line break, and the switch to the server goes on
    // in bazaDanych.
    if (!copying::copyDatabase(m_state.db(), target, &report, &err)) {
        m_state.msg().beep();
        m_state.msg().Komunikat(QStringLiteral("Nie skopiowano danych na serwer; niczego w nim nie zapisano.")
                                    + QLatin1Char('\r') + err,
                                2, 16, kUwaga);
        return;
    }
    QStringList counts;
    // One entry per copied table, with its row count, as in the import summary.
    for (const copying::CopiedTable &t : report.tables)
        counts << QStringLiteral("%1: %2").arg(t.table).arg(t.rows);
    m_state.msg().Komunikat(QStringLiteral("Skopiowano dane z bazy „%1” na serwer (liczby wierszy i wartości "
                                           "sprawdzone):")
                                    .arg(file)
                                + QLatin1Char('\r') + counts.join(QStringLiteral(", ")),
                            2, 64, kUwaga);
}

void Merolin::reselectGauge() { m_register->selectGauge(); }

void Merolin::activationStep()
{
    // While this flag is set, the step does nothing at all, not even the damage and connection
    // checks.
    if (m_state.reg.SkipActivateRefresh)
        return;
    // Damage is checked before a lost connection. Each recovery ends with its own activation step,
    // so this one returns straight away.
    if (m_state.db().damaged()) {
        recoverFromDamage();
        return;
    }
    if (m_state.db().connectionLost()) {
        recoverFromLostConnection();
        return;
    }
    // The register is reread, the gauge selected again and the grid focused, in that order.
    m_register->WypG1();
    m_register->selectGauge();
    m_register->focusGrid();
}

void Merolin::recoverFromDamage()
{
    // The guard makes a nested call made during recovery (from its dialogs or its closing
    // activation step) return at once. The damaged() check makes a deferred handler that fires
    // after recovery do nothing.
    if (m_recovering || !m_state.db().damaged())
        return;
    // The rollback sets m_recovering back to false on every return below.
    const QScopedValueRollback<bool> guard(m_recovering, true);
    m_state.msg().beep();
    m_state.msg().Komunikat(startup::damagedWhileWorkingText(m_state.db().filePath(), m_state.settings.DatabaseFolder), 2, 16,
                            kUwaga);
    // The damaged database is closed before any other is opened.
    m_state.db().close();
    // If offerUsersCopy and RunFirst both succeed, the copy is in use. Otherwise a folder must be
    // chosen and opened; failing either ends the program.
    if (!(startup::offerUsersCopy(m_state) && startup::RunFirst(m_state))
        && (pickDatabaseFolder(true) != Pick::Chosen || !openUntilUsable())) {
        endProgram();
        return;
    }
    // This runs while the guard is still set, so damage found again here does not start a second
    // recovery.
    activationStep();
}

void Merolin::recoverFromLostConnection()
{
    if (m_recovering || !m_state.db().connectionLost())
        return;
    // Same guard as for damage, shared through m_recovering, so the two recoveries never run
    // inside each other.
    const QScopedValueRollback<bool> guard(m_recovering, true);
    m_state.msg().beep();
    // Unlike damage recovery, no copy is offered. openUntilUsable may try the server again or turn
    // to a folder.
    m_state.msg().Komunikat(startup::connectionLostText(m_state.db().filePath()), 2, 16, kUwaga);
    m_state.db().close();
    if (!openUntilUsable()) {
        endProgram();
        return;
    }
    activationStep();
}

void Merolin::openDeviceConfiguration()
{
    {
        // The inner block destroys the window before the settings are reread below.
        Glowica window(m_state.db(), m_state.handOver, m_state.settings, this);
        window.exec();
    }
    // Every later reader starts from what is stored; the deviation table is read where it is used
    // (the activation step that follows reselects the gauge and interpolates its deviations).
    m_state.settings.reloadSettings();
}

// Not wrapped here: the menu action that calls this already runs through command().
void Merolin::openRequirementSets()
{
    // The windows that list the sets read them afresh when they open; the activation step that
    // follows this command rereads the register and the selected gauge.
    m_gauges->wymaganiaDlaCzujnikow();
}

void Merolin::showAbout()
{
    m_state.msg().Komunikat(
        QStringLiteral("Sprawdzanie czujników zegarowych o wartości działki elementarnej 0,01 mm") + QLatin1Char('\r')
            + QStringLiteral("według Zarządzenia Nr 53 Prezesa GUM z dnia 18 kwietnia 1996 r.") + QLatin1Char('\r')
            + QStringLiteral("Niepewność pomiaru wyznaczana zgodnie z dokumentem EA-4/02."),
        2, 64, QStringLiteral("Informacje"));
}

void Merolin::storeSettingsAtExit()
{
    // With no database open nothing is written, and the values in memory are lost when the program
    // ends.
    if (!m_state.db().isOpen())
        return;
    // ApplyDeviceDeviations is stored as 1 or 0, not as a bool.
    const std::pair<QString, QVariant> fields[] = {
        {QStringLiteral("Input"), m_state.settings.DataSource},
        {QStringLiteral("Fonty"), m_state.settings.PrintFontName},
        {QStringLiteral("Firma"), m_state.settings.CompanyName},
        {QStringLiteral("CzyOdch"), m_state.settings.ApplyDeviceDeviations ? 1 : 0},
    };
    // Field by field, so that one refused value does not keep the others from being stored.
    QStringList problems;
    for (const auto &f : fields) {
        // Each record carries a single field, so one rejected value fails only its own write.
        Record r;
        r.set(f.first, f.second);
        QString err;
        if (!m_state.settings.writeSettings(r, &err))
            problems << err;
    }
    if (!problems.isEmpty())
        m_state.msg().Komunikat(QStringLiteral("Nie zapisano wszystkich ustawień programu:") + QLatin1Char('\r')
                                    + problems.join(QLatin1Char('\r')),
                                2, 16, kUwaga);
}

void Merolin::closeEvent(QCloseEvent *e)
{
    // Order: settings, then window geometry, then kopie::przyZakonczeniu with the database still
    // open. The close is always accepted.
    storeSettingsAtExit();
    storeWindowGeometry();
    kopie::przyZakonczeniu(m_state.db(), m_state.msg());
    e->accept();
}

void Merolin::storeWindowGeometry()
{
    // Geometry is stored only after the window has been placed by showEvent, so a window that was
    // never shown cannot overwrite what was stored.
    if (m_placed)
        startup::storeWindowGeometry(saveGeometry());
}

void Merolin::showEvent(QShowEvent *e)
{
    // Placed once, when it first appears: where the user left it last time (when that is still on a
    // screen), else centred; after that the user may move it.
    if (!e->spontaneous() && !m_placed) {
        m_placed = true;
        const QByteArray stored = startup::storedWindowGeometry();
        // restoreGeometry returns false for data it cannot use; the window is then centred, as it
        // is when nothing was stored.
        if (stored.isEmpty() || !restoreGeometry(stored))
            centreOnScreen(this);
    }
    QMainWindow::showEvent(e);
}

void Merolin::setUpStretching()
{
    // right moves a widget by the extra width, down by the register's share of the extra height,
    // wider widens it by the extra width. taller 0 keeps its height, 1 adds the register's share,
    // 2 the errors' share.
    struct Rule {
        QWidget *w;
        bool right, down, wider;
        int taller;
    };
    // Looks up a child by object name inside one frame; a name that is not found gives null, and
    // that rule is skipped below.
    auto in = [](QWidget *frame, const char *name) { return frame->findChild<QWidget *>(QLatin1String(name)); };
    // The top row grows by the register's share: the register widens and the two frames to its
    // right move right. The lower row moves down by that share and grows by the errors' share,
    // with the error table widening and the chart moving right. Labels under a grid move down by
    // the growth of their frame.
    const Rule rules[] = {
        {frameRejestr, false, false, true, 1},
        {in(frameRejestr, "frameTitle"), false, false, true, 0},
        {in(frameRejestr, "Shape3"), false, false, true, 1},
        {in(frameRejestr, "Grid1"), false, false, true, 1},
        {in(frameRejestr, "Text4"), false, true, false, 0},
        {in(frameRejestr, "Text3"), false, true, false, 0},
        {in(frameRejestr, "LabelSzukaj"), false, true, false, 0},
        {frameKolejne, true, false, false, 1},
        {in(frameKolejne, "Shape4"), false, false, false, 1},
        {in(frameKolejne, "Grid3"), false, false, false, 1},
        {in(frameKolejne, "Text7"), false, true, false, 0},
        {in(frameKolejne, "SSPanel1"), false, true, false, 0},
        {frameWyniki, true, false, false, 1},
        {in(frameWyniki, "Image3"), false, true, false, 0},
        {in(frameWyniki, "SSCommand10"), false, true, false, 0},
        {frameBledy, false, true, true, 2},
        {in(frameBledy, "frameTitle"), false, false, true, 0},
        {in(frameBledy, "Shape5"), false, false, true, 2},
        {in(frameBledy, "Grid2"), false, false, true, 2},
        {frameWykres, true, true, false, 2},
    };
    for (const Rule &r : rules)
        if (r.w)
            m_stretch.append({r.w, r.w->geometry(), r.right, r.down, r.wider, r.taller});
}

void Merolin::relayout()
{
    const QSize designed(tw(15150), tw(9570));
    const QSize now = centralWidget()->size();
    // qMax keeps the extra size at zero or above, so nothing shrinks below its designed geometry.
    const int dw = qMax(0, now.width() - designed.width());
    const int dh = qMax(0, now.height() - designed.height());
    // Most of the extra height goes to the register's row: more gauges in view is what a larger window is for.
    const int dhRegister = dh * 3 / 5, dhErrors = dh - dhRegister;
    for (const Stretch &s : m_stretch) {
        QRect g = s.designed;
        // Moving down uses only the register's share, because the lower row sits directly under
        // the register row, which grew by exactly that.
        g.translate(s.moveRight ? dw : 0, s.moveDown ? dhRegister : 0);
        g.setWidth(g.width() + (s.wider ? dw : 0));
        g.setHeight(g.height() + (s.taller == 1 ? dhRegister : s.taller == 2 ? dhErrors : 0));
        s.widget->setGeometry(g);
    }
}

bool Merolin::eventFilter(QObject *watched, QEvent *event)
{
    // Only resize events of the central widget trigger a relayout; every event still goes on to
    // the base class.
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        relayout();
    return QMainWindow::eventFilter(watched, event);
}

void Merolin::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        // Closing goes through closeEvent, which stores the settings and geometry. A refusal
        // leaves the program running.
        if (m_state.msg().Pytanie(QStringLiteral("Czy zakończyć program ?"), 2, 16, QStringLiteral("Uwaga !"))
            == Messenger::TAK)
            close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}
