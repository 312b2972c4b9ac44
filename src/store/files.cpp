/*
 * Guards the files the program touches outside the database. It finds a file by name regardless of
 * case, decides whether a chosen output path may be overwritten, and checks whether a folder's
 * path is too short-lived for the system's limits. outputRefusal resolves the target through
 * landingPath and compares it with samePath against the laboratory's own files, both those in the
 * database folder and the open database with its journal suffixes. Only then does it inspect an
 * existing file's first bytes to see whether it already holds the same kind of output. Each
 * refusal is returned as a Polish message; an empty string means go ahead.
 */
#include "store/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <climits>
#include <sys/stat.h>

QString findFileNoCase(const QString &folder, const QString &name)
{
    if (name.isEmpty())
        return QString();
    // An empty folder means the current directory.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QFileInfo exact(dir.filePath(name));
    // The exact name is tried first, so when two names differ only in case the one asked for wins.
    if (exact.isFile())
        return exact.filePath();
    // Hidden files are included; the listing is sorted by name, so with several case-insensitive
    // matches the first in that order is returned.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &fi : entries) {
        if (fi.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return fi.filePath();
    }
    return QString();
}

namespace {

// The path a write to `path` lands on: links followed (a dangling one too), the folder canonical.
QString landingPath(const QString &path)
{
    QFileInfo fi(QFileInfo(path).absoluteFilePath());
    // At most 40 links are followed; a target that is itself a link at that point is treated as
    // the file.
    for (int hops = 0; fi.isSymLink() && hops < 40; ++hops)
        fi = QFileInfo(fi.symLinkTarget());
    // A file that does not exist yet cannot be made canonical, so its folder is made canonical and
    // the name appended. When the folder does not exist either, the cleaned absolute path is used.
    if (fi.exists())
        return fi.canonicalFilePath();
    const QString folder = fi.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : QDir(folder).filePath(fi.fileName());
}

bool samePath(const QString &a, const QString &b)
{
    // Letter case is ignored: on a file system that ignores it (a shared Windows folder) the two are
    // one file, and refusing a name that differs only in case loses nothing.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString outputRefusal(const QString &target, OutputKind kind, const OwnFiles &ownFiles)
{
    const QString &databaseFolder = ownFiles.databaseFolder;
    const QString &databaseFile = ownFiles.databaseFile;
    const QString landing = landingPath(target);
    const QString shown = QDir::toNativeSeparators(target);
    const QString what = kind == OutputKind::Pdf   ? QStringLiteral("wydruk PDF")
                         : kind == OutputKind::Gif ? QStringLiteral("obraz GIF")
                                                   : QStringLiteral("świadectwo DCC");
    auto refusal = [&](const QString &role) {
        return QStringLiteral("Plik „%1” to %2; %3 nie może go zastąpić. Plik pozostawiono bez zmian; "
                              "podaj inną nazwę pliku.")
            .arg(shown, role, what);
    };

    const QString journal = QStringLiteral("dziennik bazy danych");
    struct Own {
        const char *name;
        QString role;
    };
    const Own own[] = {
        {"Merolin.mdb", QStringLiteral("baza danych programu")},
        {"Merolin.mdb-journal", journal},
        {"Merolin.mdb-wal", journal},
        {"Merolin.mdb-shm", journal},
        {"KopiaMerolin.MDB", QStringLiteral("kopia bazy danych")},
        {"DrukS.TXT", QStringLiteral("plik sterujący wydrukiem świadectwa")},
        {"DrukR.TXT", QStringLiteral("plik sterujący wydrukiem raportu")},
        {"Logo.jpg", QStringLiteral("logo wydruków")},
    };
    // The names are checked in the database folder as it resolves through links, so a target
    // reached through another path or a link still matches.
    if (!databaseFolder.isEmpty()) {
        const QString folder = landingPath(databaseFolder);
        for (const Own &o : own)
            if (samePath(landing, QDir(folder).filePath(QLatin1String(o.name))))
                return refusal(o.role);
    }
    if (!databaseFile.isEmpty()) {
        const QString db = landingPath(databaseFile);
        if (samePath(landing, db))
            return refusal(own[0].role);
        // The journal files of the open database are refused beside it wherever it lies, not just
        // in the database folder.
        for (const char *suffix : {"-journal", "-wal", "-shm"})
            if (samePath(landing, db + QLatin1String(suffix)))
                return refusal(journal);
    }

    const QFileInfo fi(landing);
    // A target that does not exist, or is an empty file, is never refused by the kind check: there
    // is nothing in it to lose.
    if (!fi.exists())
        return QString();
    // A folder or other non-regular file is refused outright.
    if (!fi.isFile())
        return QStringLiteral("„%1” nie jest zwykłym plikiem; %2 nie może go zastąpić.").arg(shown, what);
    if (fi.size() == 0)
        return QString();
    QFile f(landing);
    QByteArray head;
    // PDF and GIF need only their signature ("%PDF-", or exactly six GIF bytes); a DCC needs
    // enough text to get past the XML declaration and comments to the root element. A file that
    // cannot be opened leaves `head` empty and is therefore refused.
    if (f.open(QIODevice::ReadOnly))
        head = f.read(kind == OutputKind::Dcc ? 4096 : 6);
    bool sameKind = false;
    switch (kind) {
    case OutputKind::Pdf:
        sameKind = head.startsWith("%PDF-");
        break;
    case OutputKind::Gif:
        sameKind = head == QByteArrayLiteral("GIF87a") || head == QByteArrayLiteral("GIF89a");
        break;
    case OutputKind::Dcc: {
        // An XML document whose first element is a DCC: anything else (a text, another XML file)
        // may be the laboratory's.
        const QString text = QString::fromUtf8(head);
        // The first "<" not followed by "?" or "!" skips the declaration, comments and doctype;
        // for "<?xml ...?><dcc:digitalCalibrationCertificate ...>" the root is "<dcc:..." and the
        // match succeeds with or without a namespace prefix.
        const qsizetype root = text.indexOf(QRegularExpression(QStringLiteral("<(?![?!])")));
        sameKind = text.trimmed().startsWith(QLatin1Char('<')) && root >= 0
                   && QRegularExpression(QStringLiteral("^<([A-Za-z_][\\w.-]*:)?digitalCalibrationCertificate[\\s>/]"))
                          .match(text.mid(root))
                          .hasMatch();
        break;
    }
    }
    if (sameKind)
        return QString();
    const QString kindText = kind == OutputKind::Pdf   ? QStringLiteral("plikiem PDF")
                             : kind == OutputKind::Gif ? QStringLiteral("obrazem GIF")
                                                       : QStringLiteral("świadectwem DCC (XML)");
    return QStringLiteral("Plik „%1” już istnieje i nie jest %2; %3 nie może go zastąpić. Plik pozostawiono "
                          "bez zmian; podaj inną nazwę pliku.")
        .arg(shown, kindText, what);
}

QString folderPathProblem(const QString &folder)
{
    // The longest path the database can have there is the folder's plus the file's name.
    const QByteArray path = QFile::encodeName(QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
                                                  .absoluteFilePath(QStringLiteral("KopiaMerolin.MDB-journal")));
    struct stat st;
    errno = 0;
    // Only ENAMETOOLONG counts; any other outcome, including a file that does not exist (ENOENT),
    // means the path is acceptable. errno is cleared first so a stale value is never read.
    if (::stat(path.constData(), &st) == 0 || errno != ENAMETOOLONG)
        return QString();
    return QStringLiteral("Ścieżka folderu bazy danych jest za długa dla systemu plików (cała ścieżka może mieć "
                          "najwyżej %1 bajtów, nazwa jednego folderu najwyżej %2): „%3”. Wskaż folder o krótszej "
                          "ścieżce.")
        .arg(PATH_MAX - 1)
        .arg(NAME_MAX)
        .arg(QDir::toNativeSeparators(folder));
}
