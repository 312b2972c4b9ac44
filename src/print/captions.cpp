/*
 * Reads, writes and checks the printout control files behind CaptionTable. LoadPrintCaptions is
 * the entry point. It clears the table and finds the file by name without regard to letter case.
 * It then either parses the file and tops it up with default captions, or fills defaults and
 * creates the file. parse and serialize are the two directions of the file format, refusal vets a
 * single caption, and write replaces the whole file through QSaveFile.
 */
#include "print/captions.h"

#include "core/cp1250.h"
#include "print/defaultcaptions.h"
#include "store/files.h"
#include "ui/messages.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>

QString CaptionTable::cell(int row, int column) const
{
    // Rows and columns are 1-based here while m_cells is 0-based; both accessors ignore indexes
    // out of range.
    if (row < 1 || row > kRows || column < 1 || column > 3)
        return QString();
    return m_cells[std::size_t(row - 1)][std::size_t(column - 1)];
}

void CaptionTable::setCell(int row, int column, const QString &text)
{
    if (row < 1 || row > kRows || column < 1 || column > 3)
        return;
    m_cells[std::size_t(row - 1)][std::size_t(column - 1)] = text;
}

void CaptionTable::clear()
{
    for (auto &row : m_cells)
        for (QString &c : row)
            c.clear();
    // count is reset too, so serialize writes nothing from a cleared table.
    count = 0;
}

namespace captions {

QString filePath(const QString &folder, const QString &windowName)
{
    const QString name = windowName + QStringLiteral(".TXT");
    const QString found = findFileNoCase(folder, name);
    // When no file matches, the name is built with the upper-case ".TXT" extension inside the
    // given folder.
    return found.isEmpty() ? QDir(folder).filePath(name) : found;
}

void parse(const QByteArray &bytes, CaptionTable &table)
{
    int count = 0;
    qsizetype pos = 0;
    while (pos < bytes.size() && count < CaptionTable::kRows) {
        qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0)
            end = bytes.size();
        QByteArray line = bytes.mid(pos, end - pos);
        // A last line without LF still counts, while a file ending in LF gives no extra empty row.
        pos = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        // Every line, even an empty one, takes a row, so row n always matches line n of the file.
        ++count;
        QString rest = cp1250::decode(line);
        // Example: "7;Data;Date;" sets the cells to "7", "Data" and "Date". "5;Tekst" sets only
        // the key and leaves the two text cells as they were.
        for (int column = 1; column <= 3; ++column) {
            const qsizetype semi = rest.indexOf(QLatin1Char(';'));
            if (semi < 0)
                break;
            table.setCell(count, column, rest.left(semi));
            rest = rest.mid(semi + 1);
        }
    }
    table.count = count;
}

QByteArray serialize(const CaptionTable &table)
{
    QByteArray out;
    for (int i = 1; i <= table.count && i <= CaptionTable::kRows; ++i) {
        // The key written is the row index i, not the Key cell, so a key changed in the table
        // never reaches the file.
        out += QByteArray::number(i) + ';' + cp1250::encode(table.cell(i, CaptionTable::Polish)) + ';'
               + cp1250::encode(table.cell(i, CaptionTable::Other)) + ";\r\n";
    }
    return out;
}

void fillNumbered(CaptionTable &table)
{
    for (int row = 1; row <= CaptionTable::kRows; ++row)
        for (int column = 1; column <= 3; ++column)
            table.setCell(row, column, QString::number(row));
    table.count = CaptionTable::kRows;
}

QString refusal(const QString &text)
{
    if (text.contains(QLatin1Char(';')))
        return QStringLiteral("Tekst wydruku nie może zawierać znaku „;” (rozdziela pola pliku sterującego wydrukiem).");
    const QChar bad = cp1250::firstUnencodable(text);
    // The code point is printed as at least four upper-case hex digits, so code 0x3a9 appears as
    // "03A9".
    if (!bad.isNull())
        return QStringLiteral("Znaku „%1” (U+%2) nie można zapisać w pliku sterującym wydrukiem (strona kodowa Windows-1250).")
            .arg(bad)
            .arg(QString::number(bad.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    return QString();
}

bool write(const QString &path, const CaptionTable &table, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = serialize(table);
    // After a short write or a failed commit the old file stays in place, and cancelWriting
    // discards the temporary copy.
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

void LoadPrintCaptions(const QString &folder, const QString &windowName, CaptionTable &table, Messenger &msg)
{
    // Each printout reads its own file into an empty table, so the other printout's captions never show.
    table.clear();
    const QString path = filePath(folder, windowName);
    QFile f(path);
    if (!f.exists()) {
        // The real path: on this file system an upper-cased one would name another file.
        msg.Komunikat(QStringLiteral("Nie znaleziono pliku ") + QDir::toNativeSeparators(path)
                          + QStringLiteral(" sterującego wydrukiem. Tworzę plik z domyślnymi opisami."),
                      2, 64, QStringLiteral("Info"));
        fillDefaults(windowName, table);
        QString err;
        if (!write(path, table, &err))
            msg.Komunikat(QStringLiteral("Nie można zapisać pliku sterującego wydrukiem ") + QDir::toNativeSeparators(path)
                              + QLatin1Char('\r') + QStringLiteral("(") + err + QStringLiteral(")"),
                          2, 16, QStringLiteral("UWAGA !!!"));
        // The table now holds defaults whether or not the new file could be written.
        return;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        msg.Komunikat(QStringLiteral("Nie można odczytać pliku sterującego wydrukiem ") + QDir::toNativeSeparators(path)
                          + QLatin1Char('\r') + QStringLiteral("(") + f.errorString() + QStringLiteral(")"),
                      2, 16, QStringLiteral("UWAGA !!!"));
        // An unreadable file leaves the table cleared with count 0.
        return;
    }
    parse(f.readAll(), table);
    // Captions the file does not hold yet (a shorter file, or numbers added in a later version)
    // print in the program's wording; the next save writes them into the file.
    const int used = usedCount(windowName);
    // Example: a 40-line file for a printout that uses 44 captions gets rows 41..44. Each has its
    // number as key and the same default text in both language columns, and count becomes 44. A
    // file longer than `used` keeps its own count.
    for (int n = table.count + 1; n <= used; ++n)
        for (int column = CaptionTable::Key; column <= CaptionTable::Other; ++column)
            table.setCell(n, column, column == CaptionTable::Key ? QString::number(n) : defaultCaption(windowName, n));
    table.count = std::max(table.count, used);
}

} // namespace captions
