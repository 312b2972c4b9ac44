#pragma once
// From launch to an open database with its settings copied into the shared state, and the
// per-user setting that remembers the database folder.
#include <QByteArray>
#include <QString>

class AppState;

namespace startup {

// Application, section and key of the per-user setting holding the database folder.
QString storedDatabaseFolder();
void storeDatabaseFolder(const QString &folder);

// The per-user setting "Okno/Geometria": the main window's size, position and maximised state as
// the window saves them; empty when none is stored.
QByteArray storedWindowGeometry();
void storeWindowGeometry(const QByteArray &geometry);

// The per-user setting "Start/Serwer": the address of the database server in use; empty when the
// database is the file in the folder above.
QString storedDatabaseServer();
void storeDatabaseServer(const QString &address);
// Where this run's database is: the server address given for this run, else the folder given for
// this run (the file), else the remembered server, else the remembered folder, else the default
// folder. Sets DatabaseServer and DatabaseFolder (which keeps the printouts' files either way).
void chooseDatabase(AppState &state, const QString &folderOverride, const QString &serverOverride);

// The folder the program is installed in.
QString programFolder();
// The folder used when no setting names one: the program folder when a database can live there,
// otherwise a per-user data folder (created when missing).
QString defaultDatabaseFolder();

// Everything after the database folder is known: open or create the database, bring the schema up
// to date, copy the settings into the state and test the serial port when the device is the data
// source. Returns false, with a notice already shown, when the database could not be opened; a
// failure that trying again may mend (a server that cannot be reached) sets *mayRetry.
bool RunFirst(AppState &state, bool *mayRetry = nullptr);

// The Polish notice for a database that could not be opened (empty when it opened).
QString openProblemText(int status, const QString &path, const QString &folder, const QString &detail);

// The notice for a connection to the database server lost while the program worked on it.
QString connectionLostText(const QString &address);

// The notice for a database file found damaged while the program worked on it.
QString damagedWhileWorkingText(const QString &path, const QString &folder);

// Offers to put the user's copy of the database (in DatabaseFolder) in place of a damaged file;
// true when the copy now stands in its place. Nothing is asked when there is no copy.
bool offerUsersCopy(AppState &state);

} // namespace startup
