/*
 * Decides where this run's database lives, opens it and prepares the shared state for work.
 * Per-user settings remember the folder, the server address and the window geometry.
 * chooseDatabase merges them with overrides given for this run into state.settings, and RunFirst
 * reads those fields to open either the server or the file, so it must come after chooseDatabase.
 * Failures become Polish notices through openProblemText. A damaged file leads to offerUsersCopy,
 * and once the copy is back in place RunFirst opens again.
 */
#include "app/startup.h"

#include "app/appstate.h"
#include "measure/portmapping.h"
#include "ui/messages.h"
#include "store/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace startup {

namespace {
// Each call builds a fresh QSettings on the same native per-user store, so the readers and writers
// below share values only through that store.
QSettings userSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VARLO_QMR"),
                     QStringLiteral("VARLO_QMR"));
}
} // namespace

QString storedDatabaseFolder()
{
    return userSettings().value(QStringLiteral("Start/Sciezka")).toString();
}

void storeDatabaseFolder(const QString &folder)
{
    QSettings s = userSettings();
    s.setValue(QStringLiteral("Start/Sciezka"), folder);
    // sync() writes the value to the store at once, so a later read through another QSettings
    // object sees it.
    s.sync();
}

QByteArray storedWindowGeometry()
{
    return userSettings().value(QStringLiteral("Okno/Geometria")).toByteArray();
}

void storeWindowGeometry(const QByteArray &geometry)
{
    QSettings s = userSettings();
    s.setValue(QStringLiteral("Okno/Geometria"), geometry);
    s.sync();
}

QString storedDatabaseServer()
{
    return userSettings().value(QStringLiteral("Start/Serwer")).toString();
}

void storeDatabaseServer(const QString &address)
{
    QSettings s = userSettings();
    // An empty address removes the key instead of storing an empty string, so storedDatabaseServer
    // then returns empty and the file in the folder is used.
    if (address.isEmpty())
        s.remove(QStringLiteral("Start/Serwer"));
    else
        s.setValue(QStringLiteral("Start/Serwer"), address);
    s.sync();
}

void chooseDatabase(AppState &state, const QString &folderOverride, const QString &serverOverride)
{
    const QString storedFolder = storedDatabaseFolder();
    // Folder: a non-empty override wins and is made absolute against the current directory;
    // otherwise the stored folder is used, and the default when none is stored. For example, the
    // override "data" given while in /home/u becomes /home/u/data.
    state.settings.DatabaseFolder = !folderOverride.isEmpty() ? QDir(folderOverride).absolutePath()
                           : storedFolder.isEmpty() ? defaultDatabaseFolder()
                                                    : storedFolder;
    // Server: a non-empty override wins, trimmed. A folder override given alone clears the server,
    // so the file in that folder is used. The remembered server applies only when neither override
    // is given.
    state.settings.DatabaseServer = !serverOverride.isEmpty() ? serverOverride.trimmed()
                           : !folderOverride.isEmpty() ? QString()
                                                       : storedDatabaseServer();
}

QString programFolder() { return QCoreApplication::applicationDirPath(); }

QString defaultDatabaseFolder()
{
    const QString prog = programFolder();
    // A database file already beside the program is used wherever the program is installed.
    const bool hasDatabase = !findFileNoCase(prog, QLatin1String(Database::kFileName)).isEmpty();
    // An installed program (under /usr) never keeps data beside itself, not even when run by root.
    const bool installed = QDir::cleanPath(prog).startsWith(QLatin1String("/usr/"));
    // With no such file, the program folder is used only when it is outside /usr/ and this process
    // may write to it.
    if (hasDatabase || (!installed && QFileInfo(prog).isWritable()))
        return prog;
    // A system-wide install cannot keep the database beside the program.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                         + QStringLiteral("/VARLO_QMR");
    // mkpath creates the data folder together with any missing parents.
    QDir().mkpath(data);
    return data;
}

namespace {
// What the user can do about a damaged file: restore the copy in the folder when there is one,
// else `otherwise`.
QString restoreOrChooseText(const QString &folder, const QString &otherwise)
{
    // An empty result means the folder holds no copy, and then the caller's own text is used.
    const QString copy = Database::usersCopy(folder);
    return copy.isEmpty() ? otherwise
                          : QStringLiteral("Można odtworzyć bazę z kopii „%1” albo wskazać inny folder bazy danych.")
                                .arg(QDir::toNativeSeparators(copy));
}
} // namespace

// status is an int holding a Database::OpenStatus value and is cast back for the switch. Lines are
// joined with a carriage return, as in every notice in this file.
QString openProblemText(int status, const QString &path, const QString &folder, const QString &detail)
{
    const QString cr = QStringLiteral("\r");
    const QString choose = QStringLiteral("Wskaż folder bazy danych (Ustawienia / Baza danych).");
    // When detail is given, it goes on its own line in parentheses. Only the copy, open, damaged
    // and server-connection failures append it.
    const QString why = detail.isEmpty() ? QString() : cr + QStringLiteral("(") + detail + QStringLiteral(")");
    switch (static_cast<Database::OpenStatus>(status)) {
    case Database::OpenStatus::Opened:
    case Database::OpenStatus::Created:
        return QString();
    case Database::OpenStatus::FolderMissing:
        // When folderPathProblem finds something wrong with the path itself, its own words replace
        // the plain missing-folder text.
        if (const QString problem = folderPathProblem(folder); !problem.isEmpty())
            return problem + cr + choose;
        return QStringLiteral("Folder bazy danych „%1” nie istnieje.").arg(QDir::toNativeSeparators(folder)) + cr + choose;
    case Database::OpenStatus::FolderNotWritable:
        return QStringLiteral("W folderze „%1” nie można utworzyć pliku bazy danych (brak prawa zapisu).")
                   .arg(QDir::toNativeSeparators(folder)) + cr + choose;
    case Database::OpenStatus::NotSqlite:
        return QStringLiteral("Plik „%1” nie jest bazą danych programu.").arg(QDir::toNativeSeparators(path)) + cr
               + QStringLiteral("Plik pozostawiono bez zmian.") + cr + choose;
    case Database::OpenStatus::OldFormat:
        return QStringLiteral("Plik „%1” jest bazą danych w dawnym formacie, którego program nie odczytuje.")
                   .arg(QDir::toNativeSeparators(path)) + cr + QStringLiteral("Plik pozostawiono bez zmian.") + cr
               + QStringLiteral("Dane przenosi do nowego folderu polecenie: merolin --import „%1” --database-folder "
                                "NOWY_FOLDER")
                     .arg(QDir::toNativeSeparators(path))
               + cr + QStringLiteral("albo w programie: Ustawienia / Importuj bazę poprzedniego programu…") + cr + choose;
    case Database::OpenStatus::NotWritable:
        return QStringLiteral("Plik bazy danych „%1” jest tylko do odczytu (lub jego folder).")
                   .arg(QDir::toNativeSeparators(path)) + cr + choose;
    case Database::OpenStatus::CopyFailed:
        return QStringLiteral("Nie można odtworzyć bazy danych z kopii „%1”.")
                   .arg(QDir::toNativeSeparators(QDir(folder).filePath(QLatin1String(Database::kCopyName)))) + why + cr
               + choose;
    case Database::OpenStatus::OpenFailed:
        return QStringLiteral("Nie można otworzyć bazy danych „%1”.").arg(QDir::toNativeSeparators(path)) + why + cr
               + choose;
    case Database::OpenStatus::InUse:
        return QStringLiteral("Z bazy danych „%1” korzysta już inny program (Merolin uruchomiony drugi raz, "
                              "na tym albo na innym stanowisku).")
                   .arg(QDir::toNativeSeparators(path))
               + cr + QStringLiteral("Z jednego pliku bazy danych może naraz korzystać tylko jeden program.") + cr
               + QStringLiteral("Wskaż inny folder bazy danych albo zakończ program i zamknij tamten.");
    case Database::OpenStatus::Damaged:
        return QStringLiteral("Plik bazy danych „%1” jest uszkodzony; program z niego nie korzysta i niczego w nim "
                              "nie zmienia.")
                   .arg(QDir::toNativeSeparators(path))
               + why + cr + restoreOrChooseText(folder, choose);
    // For a bad address, detail holds the parse error and is shown on its own line without
    // parentheses.
    case Database::OpenStatus::BadAddress:
        // The path is the address as ServerAddress::shown() gives it: never what may be a password.
        return (path.isEmpty() ? QStringLiteral("Niepoprawny adres serwera bazy danych.")
                               : QStringLiteral("Niepoprawny adres serwera bazy danych „%1”.").arg(path))
               + cr + detail;
    case Database::OpenStatus::NoServerDriver:
        return QStringLiteral("Brak sterownika bazy danych PostgreSQL (pakiet libqt6sql6-psql); nie można "
                              "połączyć się z serwerem „%1”.")
            .arg(path);
    case Database::OpenStatus::ServerFailed:
        return QStringLiteral("Nie można połączyć się z serwerem bazy danych „%1”.").arg(path) + why + cr
               + QStringLiteral("(Hasło program bierze ze zmiennej PGPASSWORD albo z pliku ~/.pgpass.)");
    }
    // Reached only for a status value that none of the cases above names.
    return QString();
}

QString connectionLostText(const QString &address)
{
    return QStringLiteral("Połączenie z serwerem bazy danych „%1” zostało przerwane.").arg(address)
           + QStringLiteral("\r")
           + QStringLiteral("Zmiana, która była w toku, nie została zapisana (serwer ją wycofał). Program połączy się "
                            "z serwerem ponownie.");
}

QString damagedWhileWorkingText(const QString &path, const QString &folder)
{
    return QStringLiteral("Plik bazy danych „%1” okazał się uszkodzony. Program przestał z niego korzystać: "
                          "od tej chwili nic w nim nie zapisano.")
               .arg(QDir::toNativeSeparators(path))
           + QStringLiteral("\r") + restoreOrChooseText(folder, QStringLiteral("Wskaż inny folder bazy danych."));
}

// Returns true only when the copy exists, the user answers TAK and the restore succeeds. A
// declined offer returns false without any further notice.
bool offerUsersCopy(AppState &state)
{
    const QString copy = Database::usersCopy(state.settings.DatabaseFolder);
    if (copy.isEmpty())
        return false;
    state.msg().beep();
    if (state.msg().Pytanie(QStringLiteral("Czy odtworzyć bazę danych z kopii „%1” ?").arg(QDir::toNativeSeparators(copy))
                                + QStringLiteral("\r")
                                + QStringLiteral("Uszkodzony plik zostanie zachowany pod zmienioną nazwą."),
                            2, 32, QStringLiteral("UWAGA !!!"))
        != Messenger::TAK)
        return false;
    QString aside, err;
    // On success, aside receives the name the damaged file was moved to. On failure, err holds the
    // reason shown to the user.
    if (!Database::restoreUsersCopy(state.settings.DatabaseFolder, &aside, &err)) {
        state.msg().Komunikat(QStringLiteral("Nie udało się odtworzyć bazy danych z kopii.") + QStringLiteral("\r(")
                                  + err + QStringLiteral(")"),
                              2, 16, QStringLiteral("UWAGA !!!"));
        return false;
    }
    state.msg().Komunikat(QStringLiteral("Bazę danych odtworzono z kopii „%1”.").arg(QDir::toNativeSeparators(copy))
                              + QStringLiteral("\r")
                              + QStringLiteral("Uszkodzony plik zachowano jako „%1”.")
                                    .arg(QDir::toNativeSeparators(aside)),
                          2, 64, QStringLiteral("UWAGA !!!"));
    return true;
}

// mayRetry may be null. It is set first from the opening result, and set again if the connection
// drops during the schema checks.
bool RunFirst(AppState &state, bool *mayRetry)
{
    Database &db = state.db();
    const bool server = !state.settings.DatabaseServer.isEmpty();
    // The whole file is checked beside the first window, not before it (a large file takes a while):
    // nothing is written until the check has passed, and damage it finds is handled as damage found
    // while working.
    Database::OpenResult res = server ? db.OpenServer(state.settings.DatabaseServer)
                                      : db.OpenBaza(state.settings.DatabaseFolder, Database::IntegrityCheck::Deferred);
    // Only a server that could not be reached counts as worth retrying; every other failed status
    // is final.
    if (mayRetry)
        *mayRetry = res.status == Database::OpenStatus::ServerFailed;
    auto report = [&] {
        state.msg().beep();
        state.msg().Komunikat(openProblemText(static_cast<int>(res.status), res.path, state.settings.DatabaseFolder, res.detail),
                              2, 16, QStringLiteral("UWAGA !!!"));
    };
    if (!res.ok()) {
        report();
        // Only a damaged file leads on from here. With no copy, or with the user declining, the
        // start ends. After a restore the folder is opened once more, and a second failure is
        // reported and ends the start.
        if (res.status != Database::OpenStatus::Damaged || !offerUsersCopy(state))
            return false;
        res = db.OpenBaza(state.settings.DatabaseFolder, Database::IntegrityCheck::Deferred);
        if (!res.ok()) {
            report();
            return false;
        }
    }

    QString err;
    // All three checks run even after an earlier one has failed, because each call comes before &&
    // schemaOk and is never skipped. err is shared by all of them.
    bool schemaOk = db.SprawdzenieTablic(&err);
    schemaOk = db.SprawdzeniePol(&err) && schemaOk;
    schemaOk = db.SprawdzStart(&err) && schemaOk;
    db.ensureIndexes();
    // Damage found during the checks outranks a schema failure. The database is closed and
    // reported, and after a restore RunFirst starts over from the open, with mayRetry not passed
    // on.
    if (db.damaged()) {
        res.status = Database::OpenStatus::Damaged;
        res.detail = err;
        db.close();
        report();
        return offerUsersCopy(state) && RunFirst(state);
    }
    // A connection lost during the checks is reported as a server failure and marked as worth
    // retrying.
    if (db.connectionLost()) {
        res.status = Database::OpenStatus::ServerFailed;
        res.detail = err;
        db.close();
        report();
        if (mayRetry)
            *mayRetry = true;
        return false;
    }
    // A schema that could not be brought up to date is reported, but the start still goes on.
    if (!schemaOk) {
        state.msg().Komunikat(QStringLiteral("Nie udało się uaktualnić struktury bazy danych „%1”.")
                                  .arg(QDir::toNativeSeparators(db.filePath()))
                                  + QStringLiteral("\r(") + err + QStringLiteral(")"),
                              2, 16, QStringLiteral("UWAGA !!!"));
    }

    // Register positions, sort orders, filters and the selection are reset to fixed start values,
    // so a repeated call always starts from the same state.
    state.reg.GaugeRow = 1;
    state.reg.CheckRow = 1;
    state.settings.DateFormat = QStringLiteral("yyyy-MM-dd");
    state.reg.GaugeOrder = QStringLiteral("ID");
    state.reg.CheckOrder = QStringLiteral("ID, IDid");
    state.reg.GaugeFilter.clear();
    state.reg.CheckFilter.clear();
    state.sel.currentGauge.reset();
    state.sel.currentGaugeRow = 0;
    state.sel.currentCheck.reset();

    // Settings are reloaded only after the database has been opened and checked.
    state.settings.reloadSettings();
    state.settings.applySettingsGlobals();
    state.settings.DeviceMenuEnabled = true;

    if (state.settings.DataSource == 1 && state.settings.portTester) {
        // A rejected port number is reported, and the opening is still attempted (and reported).
        const bool validNumber = state.settings.PortNumber >= 1 && state.settings.PortNumber <= 255;
        auto fail = [&](const QString &why) {
            state.msg().beep();
            state.msg().Komunikat(portmapping::unavailableText(state.settings.PortNumber, why), 2, 16,
                                  QStringLiteral("UWAGA !!!"));
            // A failure switches DataSource to 2 and disables the device menu. An invalid number
            // and a failed test each call fail, so both notices can appear.
            state.settings.DataSource = 2;
            state.settings.DeviceMenuEnabled = false;
        };
        if (!validNumber)
            fail(QString());
        QString portError;
        if (!state.settings.portTester(state.settings.PortNumber, &portError))
            fail(portError);
    }
    // Emitted on every successful start, after DataSource and DeviceMenuEnabled have their final
    // values.
    emit state.settings.menusChanged();
    return true;
}

} // namespace startup
