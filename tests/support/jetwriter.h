#pragma once
// A small writer of Jet database files (Jet 3 as Access 97 writes them, Jet 4 as Access 2000 does) for
// the tests of the import: header page, the system catalog MSysObjects, table definitions, data pages,
// usage maps (kept in the definition's row, or in map pages for large tables) and long-value pages for
// memos. No indexes, no properties, no relations. Written from the published notes on the file format.
#include <QString>
#include <QVariant>
#include <vector>

namespace jetfile {

enum class Version { Jet3, Jet4 };

// The format's own codes of the column types.
enum class Type : unsigned char {
    Boolean = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    Long = 0x04,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,   // days since 1899-12-30 as a double
    Text = 0x0a,
    Ole = 0x0b,        // long binary data (a QByteArray)
    Memo = 0x0c
};

struct Column {
    QString name;
    Type type;
    int size = 0;   // characters, for Text
};

struct Table {
    QString name;
    std::vector<Column> columns;
    std::vector<QVariantList> rows;   // one value per column; a null QVariant is Null
};

struct Options {
    Version version = Version::Jet4;
    // The code page the header names for 8-bit texts (Jet 3); texts are written in Windows-1250
    // unless it names 1252 (0: the header names none).
    quint16 codePage = 1250;
    quint32 encryptionKey = 0;   // non-zero marks the file as encrypted (its pages are left plain)
    // Jet 4 keeps texts of only Latin-1 letters "compressed" (one byte a letter) where the writer
    // chooses to; other texts always take two bytes a letter.
    bool compressText = true;
};

// Writes the file (replacing one that is there). False with the reason in *error when a table
// definition does not fit in one page or the file cannot be written.
bool write(const QString &path, const std::vector<Table> &tables, const Options &options = {},
           QString *error = nullptr);

// The program's table of that name as a Jet table without rows: its fields as a new table gets them
// (ID first, IDTemp last), then, with `upgraded`, the fields the upgrade adds to it.
Table programTable(const QString &name, bool upgraded = true);

} // namespace jetfile
