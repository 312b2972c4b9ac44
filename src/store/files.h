#pragma once
#include <QString>

// The path of the file `name` in `folder`, matched without regard to case (an exact match is
// preferred); empty when there is none. The database is looked up as "Merolin.MDB" but created
// as "Merolin.mdb", and this file system tells the two apart.
QString findFileNoCase(const QString &folder, const QString &name);

// What an output of the program (a printout as PDF, a picture of a page as GIF, a certificate as a
// DCC document in XML) may be written over.
enum class OutputKind { Pdf, Gif, Dcc };

// The laboratory's files that no output may replace: those of the database folder and the open
// database file (empty when the database is on a server).
struct OwnFiles {
    QString databaseFolder;
    QString databaseFile;
};

// Why the program must not write an output of `kind` at `target`, as a Polish text for the user;
// empty when it may. Refused: the laboratory's own files of the database folder (the database
// Merolin.mdb and its journal, KopiaMerolin.MDB, DrukS.TXT, DrukR.TXT, Logo.jpg), the open
// database file and its journal wherever it lies, and any existing file that is not of the kind
// being written (its first bytes tell: an XML document whose root is a DCC for a DCC; an empty file
// holds nothing to lose). Links are followed
// and names compared without regard to letter case before anything is compared.
QString outputRefusal(const QString &target, OutputKind kind, const OwnFiles &own);

// What keeps `folder` from holding the database at all, as a Polish text; empty when nothing does.
// Today: a path too long for the system (the whole path, or one folder's name).
QString folderPathProblem(const QString &folder);
