/*
 * Copies a database file from a folder into an empty server database from the command line. run
 * first installs a message filter that lasts for its scope. It then resolves the folder, checks
 * that the file exists, and opens both ends. After that it calls copying::copyDatabase and prints
 * the per-table report. Each stage that can fail has its own exit code, given in the header.
 */
#include "app/copycli.h"

#include "app/startup.h"
#include "store/copy.h"
#include "store/database.h"
#include "store/files.h"

#include <QDir>
#include <QTextStream>

namespace copycli {

namespace {

// Holds the handler that was replaced, for forwarding and for restoring.
QtMessageHandler previousHandler = nullptr;

// The SQL driver's own warnings ("QPSQLResult: Unable to free statement: …") only echo a failure
// that the copy explains itself, naming the table, field and row; on the command line they are noise.
void withoutDriverWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Only warnings with these prefixes are dropped; every other message and type passes on.
    if (type == QtWarningMsg
        && (text.startsWith(QLatin1String("QPSQL")) || text.startsWith(QLatin1String("QSQLITE"))
            || text.startsWith(QLatin1String("Unable to free statement"))))
        return;
    // With no earlier handler recorded, the message goes nowhere.
    if (previousHandler)
        previousHandler(type, context, text);
}

// Restores the earlier handler on destruction, so the filter covers only the scope of one run.
struct DriverWarningsOff {
    DriverWarningsOff() { previousHandler = qInstallMessageHandler(withoutDriverWarnings); }
    ~DriverWarningsOff() { qInstallMessageHandler(previousHandler); }
};

} // namespace

int run(const QString &folder, const QString &address, QTextStream &out, QTextStream &err)
{
    // Constructed first, so warnings raised while opening either database are filtered as well.
    const DriverWarningsOff quiet;
    // Falls back in order: a given folder (made absolute), then the stored folder, then the
    // default one.
    QString dir = folder.isEmpty() ? startup::storedDatabaseFolder() : QDir(folder).absolutePath();
    if (dir.isEmpty())
        dir = startup::defaultDatabaseFolder();
    if (const QString problem = folderPathProblem(dir); !problem.isEmpty()) {
        err << problem << Qt::endl;
        return 2;
    }
    // Only an existing database is copied: a missing file is never made for it.
    if (findFileNoCase(dir, QLatin1String(Database::kFileName)).isEmpty()) {
        err << "Brak bazy danych " << Database::kFileName << " w folderze " << QDir::toNativeSeparators(dir) << "."
            << Qt::endl;
        return 2;
    }
    // The opening problem text breaks its lines with '\r'; on a terminal these become '\n'.
    auto explain = [&](const Database::OpenResult &r) {
        err << startup::openProblemText(static_cast<int>(r.status), r.path, dir, r.detail)
                   .replace(QLatin1Char('\r'), QLatin1Char('\n'))
            << Qt::endl;
    };
    Database from;
    const Database::OpenResult source = from.OpenBaza(dir);
    if (!source.ok()) {
        explain(source);
        return 2;
    }
    Database to;
    const Database::OpenResult target = to.OpenServer(address);
    if (!target.ok()) {
        explain(target);
        // An address that cannot be read gives 1; any other failure to open the server gives 3.
        return target.status == Database::OpenStatus::BadAddress ? 1 : 3;
    }
    copying::Report report;
    QString why;
    bool notEmpty = false;
    if (!copying::copyDatabase(from, to, &report, &why, &notEmpty)) {
        err << "Nie skopiowano bazy danych " << QDir::toNativeSeparators(source.path) << " na serwer "
            << target.path << "." << Qt::endl
            << why << Qt::endl;
        // A target that already holds data gives 4; any other copy failure gives 5.
        return notEmpty ? 4 : 5;
    }
    out << "Skopiowano bazę danych " << QDir::toNativeSeparators(source.path) << " na serwer " << target.path << ":"
        << Qt::endl;
    for (const copying::CopiedTable &t : report.tables)
        out << "  " << qSetFieldWidth(12) << Qt::left << t.table << qSetFieldWidth(0) << " wierszy: " << t.rows
            << Qt::endl;
    out << "  " << qSetFieldWidth(12) << Qt::left << "Historia" << qSetFieldWidth(0) << " wpisów: " << report.historyEntries
        << Qt::endl;
    out << "Liczby wierszy i wszystkie wartości na serwerze zgodne z plikiem." << Qt::endl;
    if (!report.leftOut.isEmpty())
        out << "Pominięto (spoza tablic programu): " << report.leftOut.join(QStringLiteral(", ")) << Qt::endl;
    return 0;
}

} // namespace copycli
