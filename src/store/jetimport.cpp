/*
 * Imports a Jet (Access) database file into the program's own database, either as a new file in a
 * folder or into an empty server database. Source opens and checks the file and lists its tables.
 * For each schema table the file has, TableReader brings its rows as values of the matching schema
 * fields. importTable writes those rows in chunks through copying::RowInserter, reads each chunk
 * back to compare it, then checks the row counts. fill runs every table inside one transaction
 * that also creates the schema, and columns or tables that cannot be carried are noted in the
 * Summary rather than stopping the import.
 */
#include "store/jetimport.h"

#include "store/copy.h"
#include "store/database.h"
#include "store/files.h"
#include "store/schema.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstring>

#include <mdbtools.h>

namespace jetimport {

namespace {

// The longest text (in bytes of UTF-8) a memo may bring; libmdb cuts longer ones, so a text that
// reaches it stops the import rather than arriving shortened.
constexpr size_t kBindSize = size_t(1) << 20;
// Rows written, then read back and compared, at a time.
constexpr int kChunk = 5000;

// Sets *error when one is given and hands back the result, so a refusal takes one return
// statement; refuse serves the functions returning Result, fail below serves those returning bool.
Result refuse(QString *error, Result r, const QString &why)
{
    if (error)
        *error = why;
    return r;
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// Names a Jet column type in Polish for the list of left-out columns; an unknown type shows as
// "typ" followed by its number.
QString jetTypeName(int type)
{
    switch (type) {
    case MDB_BOOL: return QStringLiteral("Tak/Nie");
    case MDB_BYTE: return QStringLiteral("Bajt");
    case MDB_INT: return QStringLiteral("Liczba całkowita");
    case MDB_LONGINT: return QStringLiteral("Liczba całkowita długa");
    case MDB_MONEY: return QStringLiteral("Waluta");
    case MDB_FLOAT: return QStringLiteral("Pojedyncza precyzja");
    case MDB_DOUBLE: return QStringLiteral("Podwójna precyzja");
    case MDB_DATETIME: return QStringLiteral("Data/Godzina");
    case MDB_TEXT: return QStringLiteral("Tekst");
    case MDB_MEMO: return QStringLiteral("Nota");
    case MDB_OLE: return QStringLiteral("Obiekt OLE");
    default: return QStringLiteral("typ %1").arg(type);
    }
}

// Whether every value of the Jet column fits the field exactly.
bool carries(FieldType field, int jetType)
{
    // A wider field accepts narrower Jet integers: Integer takes Byte and yes/no (which value()
    // gives as -1 or 0), and Long takes Integer and Byte. Single takes only Float, so a Double
    // column is left out rather than rounded.
    switch (field) {
    case FieldType::Text:
    case FieldType::Memo: return jetType == MDB_TEXT || jetType == MDB_MEMO;
    case FieldType::Boolean: return jetType == MDB_BOOL;
    case FieldType::Byte: return jetType == MDB_BYTE;
    case FieldType::Integer: return jetType == MDB_INT || jetType == MDB_BYTE || jetType == MDB_BOOL;
    case FieldType::Long: return jetType == MDB_LONGINT || jetType == MDB_INT || jetType == MDB_BYTE;
    case FieldType::Single: return jetType == MDB_FLOAT;
    }
    // Reached only for a FieldType not handled above; such a column is then left out.
    return false;
}

// The Jet file, open for reading only, with its catalog of tables.
class Source {
public:
    Source() = default;
    // Not copyable: the destructor closes the handle, and the catalog entries in m_tables point
    // into it.
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;
    ~Source()
    {
        if (m_mdb)
            mdb_close(m_mdb);
    }

    // Result::Imported here only means the file passed every check and is ready to be read.
    Result open(const QString &path, QString *error);
    MdbHandle *handle() const { return m_mdb; }
    // The file's own tables (not the engine's system tables), as the file spells them.
    QStringList tables() const
    {
        QStringList out;
        for (const auto &t : m_tables)
            out << t.first;
        return out;
    }
    // Looks a name up ignoring case, so the schema's spelling finds the file's; the first match
    // wins, and nullptr means the file has no such table.
    MdbCatalogEntry *table(const QString &name) const
    {
        for (const auto &t : m_tables)
            if (t.first.compare(name, Qt::CaseInsensitive) == 0)
                return t.second;
        return nullptr;
    }

private:
    MdbHandle *m_mdb = nullptr;
    // Each entry pairs the file's spelling of a table name with its catalog entry, taken from
    // m_mdb's catalog; a TableReader made from one must not outlive this Source.
    std::vector<std::pair<QString, MdbCatalogEntry *>> m_tables;
};

// The checks run from cheapest to costliest. The file must exist and be readable, and its first 32
// bytes must look like a Jet or ACE header. libmdb must then open it, and the file must not be
// encrypted. Finally its catalog must read and at least one of the program's three tables must be
// present. Each failure maps to its own Result, so the caller can tell a missing file from a
// foreign or encrypted one.
Result Source::open(const QString &path, QString *error)
{
    if (!QFileInfo(path).isFile())
        return refuse(error, Result::NotFound, QStringLiteral("Nie ma pliku „%1”.").arg(native(path)));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return refuse(error, Result::NotFound,
                      QStringLiteral("Nie można odczytać pliku „%1” (%2).").arg(native(path), f.errorString()));
    // A header shorter than 32 bytes, a nonzero first byte, or neither signature at offset 4
    // counts as not Jet, before libmdb is asked to open the file.
    const QByteArray head = f.read(32);
    f.close();
    const QString notJet = QStringLiteral("Plik „%1” nie jest bazą danych w formacie Jet (Access).").arg(native(path));
    if (head.size() < 32 || head[0] != '\0'
        || (head.mid(4, 15) != "Standard Jet DB" && head.mid(4, 15) != "Standard ACE DB"))
        return refuse(error, Result::NotJet, notJet);
    // The handle is kept even when a later check refuses; the destructor closes it.
    m_mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!m_mdb)
        return refuse(error, Result::NotJet, notJet);
    // A nonzero database key marks an encrypted file, which is refused before anything else is
    // read from it.
    if (m_mdb->f->db_key != 0)
        return refuse(error, Result::Encrypted,
                      QStringLiteral("Baza danych „%1” jest zaszyfrowana i program jej nie odczyta. Odszyfruj ją "
                                     "programem, w którym ją zaszyfrowano, i spróbuj ponownie.")
                          .arg(native(path)));
    // A Jet 3 file keeps 8-bit texts in its code page; one that does not name it was written by the
    // Polish program in Windows-1250 (the library's own guess would be Western European).
    if (IS_JET3(m_mdb) && m_mdb->f->code_page == 0 && !qEnvironmentVariableIsSet("MDB_JET3_CHARSET")) {
        // The variable is set only while the converter is reinitialised and removed at once, and a
        // value already present in the environment is not overridden.
        qputenv("MDB_JET3_CHARSET", "CP1250");
        mdb_iconv_close(m_mdb);
        mdb_iconv_init(m_mdb);
        qunsetenv("MDB_JET3_CHARSET");
    }
    // Texts are bound with room for kBindSize bytes (1,048,576); value() refuses any text that
    // comes near that size.
    mdb_set_bind_size(m_mdb, kBindSize);
    // Yes/no values then arrive as digit text, which value() reads by their first character.
    mdb_set_boolean_fmt_numbers(m_mdb);
    if (!mdb_read_catalog(m_mdb, MDB_TABLE))
        return refuse(error, Result::NotJet,
                      QStringLiteral("Nie można odczytać spisu tablic bazy danych „%1”; plik jest uszkodzony "
                                     "albo nie jest bazą danych w formacie Jet.")
                          .arg(native(path)));
    // Only user tables are kept, with names taken as UTF-8.
    for (unsigned i = 0; i < m_mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(m_mdb->catalog, i));
        if (mdb_is_user_table(entry))
            m_tables.emplace_back(QString::fromUtf8(entry->object_name), entry);
    }
    // A file with none of Baza, Sprawdzenia or Pomiary is refused; one with any of them is
    // accepted, and fill later notes the missing ones as absent.
    if (!table(QStringLiteral("Baza")) && !table(QStringLiteral("Sprawdzenia")) && !table(QStringLiteral("Pomiary")))
        return refuse(error, Result::OtherProgram,
                      QStringLiteral("Plik „%1” jest bazą danych innego programu: nie ma w nim tablic Baza, "
                                     "Sprawdzenia ani Pomiary.")
                          .arg(native(path)));
    return Result::Imported;
}

// The rows of one table of the Jet file, as values of the schema's fields.
class TableReader {
public:
    // Reads the table's definition and binds its columns; a failure to read leaves ok() false.
    // Columns with no schema field, or whose Jet type the field cannot carry, are appended to
    // *leftOut, which must not be null, and skipped.
    TableReader(Source &src, MdbCatalogEntry *entry, const TableDef &t, QStringList *leftOut);
    TableReader(const TableReader &) = delete;
    TableReader &operator=(const TableReader &) = delete;
    ~TableReader()
    {
        if (m_table)
            mdb_free_tabledef(m_table);
    }
    bool ok() const { return m_table != nullptr; }
    // The rows the table's definition counts.
    qint64 declaredRows() const { return m_table ? qint64(m_table->num_rows) : 0; }
    // Only the kept columns, in the file's column order, which is also the order of next()'s
    // values.
    std::vector<const FieldDef *> fields() const
    {
        std::vector<const FieldDef *> out;
        for (const Column &c : m_columns)
            out.push_back(c.field);
        return out;
    }
    // The next row's values in the order of fields(); false at the end, or with *error set when a
    // value cannot be brought across whole.
    bool next(QVariantList &values, QString *error);

private:
    // One kept column: the libmdb column, the schema field it fills, and for bound columns the
    // buffer and length libmdb writes into on each fetch.
    struct Column {
        MdbColumn *column;
        const FieldDef *field;
        QByteArray buffer;   // the text libmdb converts to UTF-8 (texts, memos, yes/no)
        int length = 0;
    };
    QVariant value(const Column &c, QString *error) const;

    MdbHandle *m_mdb;
    QString m_name;
    MdbTableDef *m_table = nullptr;
    std::vector<Column> m_columns;
    // Rows fetched so far, so messages can name the current row counting from 1.
    qint64 m_row = 0;
};

TableReader::TableReader(Source &src, MdbCatalogEntry *entry, const TableDef &t, QStringList *leftOut)
    : m_mdb(src.handle()), m_name(t.name)
{
    m_table = mdb_read_table(entry);
    if (!m_table)
        return;
    if (!mdb_read_columns(m_table)) {
        mdb_free_tabledef(m_table);
        m_table = nullptr;
        return;
    }
    // Rewinds so that the first next() fetches the table's first row.
    mdb_rewind_table(m_table);
    // The bound lengths are pointed to by libmdb: the vector never moves its columns.
    m_columns.reserve(m_table->num_cols);
    for (unsigned i = 0; i < m_table->num_cols; ++i) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(m_table->columns, i));
        const QString name = QString::fromUtf8(col->name);
        // fieldDef matches the column to the schema by table name and column name.
        const FieldDef *f = fieldDef(t.name, name);
        if (!f) {
            *leftOut << t.name + QLatin1Char('.') + name;
            continue;
        }
        if (!carries(f->type, col->col_type)) {
            *leftOut << QStringLiteral("%1.%2 (typ %3)").arg(t.name, name, jetTypeName(col->col_type));
            continue;
        }
        m_columns.push_back({col, f, {}, 0});
        Column &c = m_columns.back();
        // Numbers are read from the row itself, exactly as stored; texts come converted by libmdb.
        if (col->col_type == MDB_TEXT || col->col_type == MDB_MEMO || col->col_type == MDB_BOOL) {
            // A yes/no needs only a few bytes; a text or memo gets one byte more than kBindSize.
            // libmdb numbers columns from 1, hence i + 1.
            c.buffer = QByteArray(col->col_type == MDB_BOOL ? 16 : int(kBindSize) + 1, '\0');
            mdb_bind_column(m_table, int(i) + 1, c.buffer.data(), &c.length);
        }
    }
}

// Bound types are read from the buffer libmdb filled. Numeric types are decoded little-endian from
// the current page buffer at the column's offset. Example: an Integer stored as bytes FE FF gives
// 0xFFFE, which reads as qint16 -2.
QVariant TableReader::value(const Column &c, QString *error) const
{
    const MdbColumn *col = c.column;
    switch (col->col_type) {
    // A yes/no that starts with '1' is true and becomes -1; anything else becomes 0, the form
    // Integer fields hold.
    case MDB_BOOL: return c.buffer.startsWith('1') ? -1 : 0;
    case MDB_TEXT:
    case MDB_MEMO:
        // An empty text stands for Null in the program.
        if (c.length <= 0)
            return QVariant();
        // With kBindSize at 1,048,576, a text of 1,048,572 bytes or more is refused, since one
        // that reached the buffer's size may have been cut. The message goes to *error and Null is
        // returned.
        if (size_t(c.length) >= kBindSize - 4) {
            fail(error, QStringLiteral("Tekst w polu %1 wiersza %2 tablicy %3 jest za długi (ponad %4 bajtów).")
                            .arg(c.field->name)
                            .arg(m_row)
                            .arg(m_name)
                            .arg(kBindSize - 4));
            return QVariant();
        }
        return QString::fromUtf8(c.buffer.constData(), c.length);
    default: break;
    }
    // A zero or negative length means the value is Null in the row.
    if (col->cur_value_len <= 0)
        return QVariant();
    const unsigned char *p = m_mdb->pg_buf + col->cur_value_start;
    switch (col->col_type) {
    case MDB_BYTE: return int(p[0]);
    case MDB_INT: return int(qint16(quint16(p[0] | (p[1] << 8))));
    // Long integers come back as qint64, while Byte and Integer come back as int.
    case MDB_LONGINT: return qint64(qint32(quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24)));
    case MDB_FLOAT: {
        const quint32 bits = quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
        float x;
        std::memcpy(&x, &bits, 4);
        // Widening float to double is exact, so the value is neither rounded nor extended.
        return double(x);
    }
    // Any other type was refused by carries() in the constructor; Null stands for it.
    default: return QVariant();
    }
}

// m_row is counted before the values are read, so an error names the row being read. Values go
// into `values` in fields() order. The first value that cannot be brought whole returns false with
// *error set, which alone tells it apart from the end of the table.
bool TableReader::next(QVariantList &values, QString *error)
{
    if (!mdb_fetch_row(m_table))
        return false;
    ++m_row;
    values.clear();
    for (const Column &c : m_columns) {
        QString why;
        values << value(c, &why);
        if (!why.isEmpty())
            return fail(error, why);
    }
    return true;
}

// Returns -1 when the count cannot be read, with *error set by selectOne; a result without n also
// gives -1.
qint64 rowCount(Database &db, const QString &table, QString *error)
{
    const auto r = db.selectOne(QStringLiteral("SELECT count(*) AS n FROM %1").arg(quoted(table)), {}, error);
    return r ? r->integer(QStringLiteral("n"), -1) : -1;
}

// Reads back the rows written after `*lastRowid` and compares them with the source's.
bool compareWritten(Database &to, const TableDef &t, const std::vector<const FieldDef *> &fields,
                    const std::vector<QVariantList> &rows, qint64 firstRow, qint64 *lastRowid, QString *error)
{
    QStringList cols;
    for (const FieldDef *f : fields)
        cols << quoted(f->name);
    QSqlQuery q(to.connection());
    q.setForwardOnly(true);
    // Takes the rows after *lastRowid in rowid order, as many as the chunk holds; the query passes
    // through to.sql before it is prepared.
    const QString sql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ? ORDER BY rowid LIMIT %3")
                            .arg(cols.join(QStringLiteral(", ")), quoted(t.name))
                            .arg(rows.size());
    if (!q.prepare(to.sql(sql)))
        return fail(error, QStringLiteral("Nie można porównać tablicy %1.").arg(t.name));
    q.addBindValue(*lastRowid);
    if (!q.exec())
        return fail(error, QStringLiteral("Nie można porównać tablicy %1.").arg(t.name));
    // Each written value is compared with the value read from the file, using copying::sameValue
    // for its field. A missing row or the first difference stops with a message. firstRow counts
    // the rows before the chunk, so with firstRow at 5000 the chunk's third row is reported as row
    // 5003.
    for (size_t r = 0; r < rows.size(); ++r) {
        if (!q.next())
            return fail(error, QStringLiteral("Tablica %1 w nowej bazie ma mniej wierszy niż w pliku.").arg(t.name));
        *lastRowid = q.value(0).toLongLong();
        for (size_t i = 0; i < fields.size(); ++i)
            if (!copying::sameValue(*fields[i], rows[r][int(i)], to.stored(q, int(i) + 1)))
                return fail(error, QStringLiteral("Wartość pola %1 w wierszu %2 tablicy %3 różni się od zapisanej w pliku.")
                                       .arg(fields[i]->name)
                                       .arg(firstRow + qint64(r) + 1)
                                       .arg(t.name));
    }
    return true;
}

// Adds rows to the running count and reports done against the total set by fill; when report is
// empty, only the count moves.
struct Progressing {
    // A reference to the caller's callback, so the Progressing must not outlive it.
    const Progress &report;
    qint64 done = 0;
    qint64 total = 0;
    void add(qint64 rows)
    {
        done += rows;
        if (report)
            report(done, total);
    }
};

// Reads a table in chunks of kChunk rows, inserting each row and keeping a copy. Each full chunk,
// and the partial last one, is flushed, read back and compared before progress moves. Example:
// 12,000 rows are checked as 5,000, 5,000 and 2,000. At the end, the rows read must equal the
// file's declared count, the rows in the target and the inserter's written count.
bool importTable(Source &src, MdbCatalogEntry *entry, const TableDef &t, Database &to, Summary &s,
                 Progressing &progress, QString *error)
{
    TableReader reader(src, entry, t, &s.leftOut);
    if (!reader.ok())
        return fail(error, QStringLiteral("Nie można odczytać definicji tablicy %1 w pliku.").arg(t.name));
    const std::vector<const FieldDef *> fields = reader.fields();
    qint64 read = 0;
    if (fields.empty()) {
        // Nothing of the table can be brought: its rows are counted only.
        QVariantList values;
        while (reader.next(values, error))
            ++read;
        s.tables.push_back({t.name, 0});
        // The table is still listed with 0 rows, and it appears in leftOut with the number of rows
        // it had.
        s.leftOut << QStringLiteral("%1 (wierszy: %2, żadne pole nie pasuje)").arg(t.name).arg(read);
        progress.add(read);
        return true;
    }
    copying::RowInserter out(to, t.name, fields);
    std::vector<QVariantList> chunk;
    chunk.reserve(kChunk);
    // Starting at -1, the first read-back takes rows from the table's start.
    qint64 lastRowid = -1;
    QVariantList values;
    for (;;) {
        QString why;
        // An empty why with more false is the end of the table; a non-empty why is a value that
        // cannot be brought whole.
        const bool more = reader.next(values, &why);
        if (!why.isEmpty())
            return fail(error, why);
        if (more) {
            if (!out.add(values, error))
                return false;
            chunk.push_back(values);
            ++read;
        }
        // When more is false the loop passes here once more to flush a partial chunk, then leaves;
        // an empty table flushes nothing.
        if (chunk.size() == size_t(kChunk) || (!more && !chunk.empty())) {
            if (!out.flush(error) || !compareWritten(to, t, fields, chunk, read - qint64(chunk.size()), &lastRowid, error))
                return false;
            progress.add(qint64(chunk.size()));
            chunk.clear();
        }
        if (!more)
            break;
    }
    const qint64 there = rowCount(to, t.name, error);
    if (there < 0)
        return false;
    // A shortfall anywhere fails the whole import, whether a row libmdb did not fetch or a row not
    // written. The message gives the declared count, the rows read and the rows in the target.
    if (read != reader.declaredRows() || there != read || out.written() != read)
        return fail(error, QStringLiteral("Tablica %1: w pliku wierszy %2, odczytano %3, w nowej bazie %4.")
                               .arg(t.name)
                               .arg(reader.declaredRows())
                               .arg(read)
                               .arg(there));
    s.tables.push_back({t.name, read});
    return true;
}

// The whole import into an open, empty database, in one transaction.
Result fill(Source &src, Database &to, Summary &s, QString *error, const Progress &report)
{
    // Tables of the file that the schema does not know are noted as left out and never read.
    for (const QString &name : src.tables())
        if (!tableDef(name))
            s.leftOut << name;
    Progressing progress{report};
    // The progress total is the declared rows of every schema table the file has, read before the
    // transaction so the first report can give it.
    for (const TableDef &t : schemaTables())
        if (MdbCatalogEntry *entry = src.table(t.name))
            if (MdbTableDef *def = mdb_read_table(entry)) {
                progress.total += def->num_rows;
                mdb_free_tabledef(def);
            }
    // Reports 0 of the total before any writing.
    if (report)
        report(0, progress.total);

    // Everything below runs in this transaction, and each failure returns before the commit.
    Transaction tx(to);
    if (!tx.active())
        return refuse(error, Result::Failed, to.lastError());
    // The schema steps inside the transaction: an import that fails leaves not even the tables.
    if (!to.SprawdzenieTablic(error) || !to.SprawdzeniePol(error))
        return Result::Failed;
    for (const TableDef &t : schemaTables()) {
        MdbCatalogEntry *entry = src.table(t.name);
        if (!entry) {
            // A schema table the file lacks is noted as absent and the import goes on.
            s.absent << t.name;
            continue;
        }
        if (!importTable(src, entry, t, to, s, progress, error))
            return Result::Failed;
    }
    // Indexes are built after the rows are in, still inside the transaction.
    to.ensureIndexes();
    if (!tx.commit(error))
        return Result::Failed;
    // Statistics are refreshed only after the commit has succeeded.
    to.refreshStatistics();
    return Result::Imported;
}

} // namespace

// Runs every check Source::open makes and closes the file again; Result::Imported means an import
// could start.
Result examine(const QString &jetFile, QString *error)
{
    Source src;
    return src.open(jetFile, error);
}

// The folder must exist and hold no database file under any capitalisation of Database::kFileName.
// The database is built in a temporary folder inside it, then closed. It is renamed into place
// only after a second check for a file that appeared meanwhile. The temporary folder is removed
// with `work` on every return.
Result importToFolder(const QString &jetFile, const QString &folder, Summary *summary, QString *error,
                      const Progress &progress)
{
    QElapsedTimer timer;
    timer.start();
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return refuse(error, Result::TargetFailed, QStringLiteral("Folder „%1” nie istnieje.").arg(native(folder)));
    const QString existing = findFileNoCase(folder, QLatin1String(Database::kFileName));
    if (!existing.isEmpty())
        return refuse(error, Result::TargetExists,
                      QStringLiteral("W folderze „%1” jest już baza danych %2.")
                          .arg(native(folder), QFileInfo(existing).fileName()));
    Source src;
    const Result opened = src.open(jetFile, error);
    if (opened != Result::Imported)
        return opened;

    // Written beside its place under another name, and put in place only when whole.
    QTemporaryDir work(dir.filePath(QStringLiteral(".Merolin-import-XXXXXX")));
    if (!work.isValid())
        return refuse(error, Result::TargetFailed,
                      QStringLiteral("W folderze „%1” nie można utworzyć bazy danych (%2).")
                          .arg(native(folder), work.errorString()));
    // Filled by fill, and handed to *summary only on success.
    Summary s;
    {
        // The inner scope ends the Database before the file is renamed; it is also closed
        // explicitly right after fill.
        Database db;
        // Opening on the temporary folder's path puts the new database file there, which is where
        // the rename later takes it from.
        const Database::OpenResult o = db.OpenBaza(work.path());
        if (!o.ok())
            return refuse(error, Result::TargetFailed,
                          QStringLiteral("W folderze „%1” nie można utworzyć bazy danych (%2).")
                              .arg(native(folder), o.detail));
        const Result r = fill(src, db, s, error, progress);
        db.close();
        if (r != Result::Imported)
            return r;
    }
    const QString target = dir.filePath(QLatin1String(Database::kFileName));
    // Checked again because another process may have put a database in the folder while the import
    // ran; no rename is attempted then.
    if (!findFileNoCase(folder, QLatin1String(Database::kFileName)).isEmpty())
        return refuse(error, Result::TargetExists,
                      QStringLiteral("W folderze „%1” powstała w międzyczasie baza danych %2.")
                          .arg(native(folder), QLatin1String(Database::kFileName)));
    // The file is moved out of the temporary folder before that folder is removed.
    if (!QFile::rename(work.filePath(QLatin1String(Database::kFileName)), target))
        return refuse(error, Result::TargetFailed, QStringLiteral("Nie można zapisać pliku „%1”.").arg(native(target)));
    s.target = target;
    // The time covers the checks, the import and the rename.
    s.milliseconds = timer.elapsed();
    if (summary)
        *summary = s;
    return Result::Imported;
}

// Copies the printout templates and the logo, then the Obrazy folder with everything under it.
// Names are matched without regard to case, and nothing the target already has is replaced. Names
// copied are returned, and names that could not be copied go to *failed when it is given.
QStringList copyPrintoutFiles(const QString &fromFolder, const QString &toFolder, QStringList *failed)
{
    QStringList copied;
    const QDir from(fromFolder), to(toFolder);
    // Nothing is copied into the same folder; when neither folder exists, both canonical paths are
    // empty and nothing is copied either.
    if (from.canonicalPath() == to.canonicalPath())
        return copied;
    for (const char *name : {"DrukS.TXT", "DrukR.TXT", "Logo.jpg"}) {
        const QString source = findFileNoCase(fromFolder, QLatin1String(name));
        if (source.isEmpty() || !findFileNoCase(toFolder, QLatin1String(name)).isEmpty())
            continue;
        // The copy keeps the source's spelling of the name.
        const QString fileName = QFileInfo(source).fileName();
        if (QFile::copy(source, to.filePath(fileName)))
            copied << fileName;
        else if (failed)
            *failed << fileName;
    }
    // Finds a subfolder whose name matches ignoring case and returns its actual spelling, or an
    // empty string.
    auto folderNamed = [](const QDir &dir, const QString &name) {
        for (const QString &entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return entry;
        return QString();
    };
    const QString pictures = folderNamed(from, QStringLiteral("Obrazy"));
    if (!pictures.isEmpty() && folderNamed(to, QStringLiteral("Obrazy")).isEmpty()) {
        // The folder copy stops at the first failure, including a failed mkdir, and the folder is
        // then reported as failed; whatever was already copied stays.
        bool whole = to.mkdir(pictures);
        const QDir source(from.filePath(pictures)), target(to.filePath(pictures));
        QDirIterator it(source.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (whole && it.hasNext()) {
            const QString path = it.next();
            const QString relative = source.relativeFilePath(path);
            // Subfolders are recreated with mkpath and files are copied to the same relative path;
            // hidden entries are included.
            whole = it.fileInfo().isDir() ? target.mkpath(relative) : QFile::copy(path, target.filePath(relative));
        }
        if (whole)
            copied << pictures;
        else if (failed)
            *failed << pictures;
    }
    return copied;
}

// The Jet file is checked before the server is asked anything. The server database must hold no
// data; otherwise TargetNotEmpty names what it holds. fill then creates the schema and imports
// inside a transaction on the server, and the Summary's target is the server's filePath.
Result importToServer(const QString &jetFile, Database &server, Summary *summary, QString *error,
                      const Progress &progress)
{
    QElapsedTimer timer;
    timer.start();
    Source src;
    const Result opened = src.open(jetFile, error);
    if (opened != Result::Imported)
        return opened;
    QString which;
    // nullopt means the check itself failed, with *error set by holdsData.
    const std::optional<bool> holds = copying::holdsData(server, &which, error);
    if (!holds)
        return Result::Failed;
    if (*holds)
        return refuse(error, Result::TargetNotEmpty,
                      QStringLiteral("Baza danych na serwerze nie jest pusta: %1.").arg(which));
    Summary s;
    const Result r = fill(src, server, s, error, progress);
    if (r != Result::Imported)
        return r;
    s.target = server.filePath();
    s.milliseconds = timer.elapsed();
    if (summary)
        *summary = s;
    return Result::Imported;
}

} // namespace jetimport
