#pragma once
// The printout captions: the caption table and the two control files (DrukR.TXT for the test
// report, DrukS.TXT for the certificate) that the laboratory keeps beside the database.
//
// A control file is text in the Windows-1250 code page, one line per caption ended by CR LF (a
// plain LF is read too), no byte-order mark. A line holds three fields each ended by ";": the
// caption's number, its Polish text and its text in another language. Files written here always
// carry the line number as the key.
#include <QByteArray>
#include <QString>
#include <array>

class Messenger;

class CaptionTable {
public:
    static constexpr int kRows = 100;
    enum Column { Key = 1, Polish = 2, Other = 3 };

    // Rows 1..100, columns 1..3; anything else reads empty and is not stored.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    // Caption n as printed: the column of the language index (0 Polish, 1 the other language).
    QString caption(int n, int languageIndex = 0) const { return cell(n, Polish + languageIndex); }

    int count = 0;   // CaptionCount: rows read from the last control file, at most 100

    void clear();

private:
    std::array<std::array<QString, 3>, kRows> m_cells;
};

namespace captions {

// The file's path: `folder`/`windowName`.TXT, an existing file matched without regard to letter case.
QString filePath(const QString &folder, const QString &windowName);

// Reads the file's bytes into the table: line n fills row n (lines after the hundredth are ignored);
// a field without its ";" leaves its cell unchanged. count = the lines read.
void parse(const QByteArray &bytes, CaptionTable &table);
// The file's bytes for the rows 1..count: n;Polish;other; with CR LF.
QByteArray serialize(const CaptionTable &table);
// The numbered table of a missing file: every cell of rows 1..100 holds its row number, count 100.
void fillNumbered(CaptionTable &table);

// Why the text cannot be a caption: a ";" would cut it on the next reading, and the file holds only
// characters of its code page. Empty when it can.
QString refusal(const QString &text);

// Writes the table into the file as a whole (a temporary file renamed over it); false with the reason.
bool write(const QString &path, const CaptionTable &table, QString *error = nullptr);

// LoadPrintCaptions: the table is cleared and filled from `folder`/`windowName`.TXT; captions the
// printout uses beyond the file's last line take the program's wording (count grows to cover them).
// When the file is missing the user is told, the table gets the program's wording and the file is
// created; a file that cannot be read or created is a notice as well.
void LoadPrintCaptions(const QString &folder, const QString &windowName, CaptionTable &table, Messenger &msg);

} // namespace captions
