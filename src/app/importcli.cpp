/*
 * Imports a database file of the previous program either to a server at the given address or into
 * a folder, then prints a summary. When an address is given it wins over the folder. Only a folder
 * import copies the printout files found beside the source file. Every import result is turned
 * into the process exit code by exitCode.
 */
#include "app/importcli.h"

#include "app/startup.h"
#include "store/database.h"
#include "store/jetimport.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

namespace importcli {

namespace {

int exitCode(jetimport::Result r)
{
    // NotFound and NotJet share code 2, and TargetExists and TargetNotEmpty share code 4. A value
    // the switch does not list falls through to 5, like Failed.
    switch (r) {
    case jetimport::Result::Imported: return 0;
    case jetimport::Result::NotFound:
    case jetimport::Result::NotJet: return 2;
    case jetimport::Result::TargetFailed: return 3;
    case jetimport::Result::TargetExists:
    case jetimport::Result::TargetNotEmpty: return 4;
    case jetimport::Result::Failed: return 5;
    case jetimport::Result::Encrypted: return 6;
    case jetimport::Result::OtherProgram: return 7;
    }
    return 5;
}

} // namespace

int run(const QString &jetFile, const QString &folder, const QString &address, QTextStream &out, QTextStream &err)
{
    const QString source = QDir::toNativeSeparators(jetFile);
    jetimport::Summary summary;
    QString why;
    jetimport::Result r;
    QStringList printoutFiles;
    if (!address.isEmpty()) {
        Database to;
        const Database::OpenResult target = to.OpenServer(address);
        if (!target.ok()) {
            // The '\r' line breaks of openProblemText become '\n' for the terminal.
            err << startup::openProblemText(static_cast<int>(target.status), target.path, QString(), target.detail)
                       .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                << Qt::endl;
            // A bad address exits with 1, as wrong options would. Any other failure to open the
            // server exits with 3, like TargetFailed.
            return target.status == Database::OpenStatus::BadAddress ? 1 : 3;
        }
        r = jetimport::importToServer(jetFile, to, &summary, &why);
    } else {
        // A given folder is made absolute. Otherwise the stored folder is used, and the default
        // folder is used when the stored one is empty.
        QString dir = folder.isEmpty() ? startup::storedDatabaseFolder() : QDir(folder).absolutePath();
        if (dir.isEmpty())
            dir = startup::defaultDatabaseFolder();
        r = jetimport::importToFolder(jetFile, dir, &summary, &why);
        // Printout files are copied only after a successful import. A file that cannot be copied
        // is reported on err, but the run still exits with 0.
        if (r == jetimport::Result::Imported) {
            QStringList failed;
            printoutFiles = jetimport::copyPrintoutFiles(QFileInfo(jetFile).absolutePath(), dir, &failed);
            for (const QString &f : failed)
                err << "Nie skopiowano " << f << " do folderu " << QDir::toNativeSeparators(dir) << "." << Qt::endl;
        }
    }
    // Any result other than Imported ends here with its exit code, before any summary is printed.
    if (r != jetimport::Result::Imported) {
        err << "Nie zaimportowano bazy danych " << source << "; niczego nie utworzono." << Qt::endl
            << why << Qt::endl;
        return exitCode(r);
    }
    out << "Zaimportowano bazę danych poprzedniego programu " << source << " do "
        << (address.isEmpty() ? QDir::toNativeSeparators(summary.target) : summary.target) << ":" << Qt::endl;
    for (const jetimport::ImportedTable &t : summary.tables)
        out << "  " << qSetFieldWidth(12) << Qt::left << t.table << qSetFieldWidth(0) << " wierszy: " << t.rows
            << Qt::endl;
    out << "Liczby wierszy i wszystkie wartości zgodne z plikiem źródłowym." << Qt::endl;
    if (!summary.leftOut.isEmpty())
        out << "Pominięto (spoza tablic programu): " << summary.leftOut.join(QStringLiteral(", ")) << Qt::endl;
    if (!summary.absent.isEmpty())
        out << "Brak w pliku (tablice utworzone puste): " << summary.absent.join(QStringLiteral(", ")) << Qt::endl;
    if (!printoutFiles.isEmpty())
        out << "Skopiowano pliki wydruków: " << printoutFiles.join(QStringLiteral(", ")) << Qt::endl;
    // Milliseconds are divided by 1000 and shown with one decimal in the current locale: 2345 ms
    // gives 2.3, written with a comma in locales that use one.
    out << "Czas: " << QLocale().toString(summary.milliseconds / 1000.0, 'f', 1) << " s" << Qt::endl;
    return 0;
}

} // namespace importcli
