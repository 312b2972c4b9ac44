/*
 * Assembles a Jet database file in memory as a vector of equal-size pages, then writes them out in
 * index order. Writer::write reserves page 0 for the header, page 1 for usage-map rows, page 2 for
 * the catalog definition and one page for each user table's definition. It then builds the
 * MSysObjects catalog, whose rows point at those pages. For each table, row() packs the rows, they
 * are placed on data pages, two usage maps are stored as rows on the map pages, and
 * tableDefinition writes the definition page. memo() shares one long-value page across all tables,
 * and header() runs last because it encrypts part of page 0.
 */
#include "jetwriter.h"

#include "core/cp1250.h"
#include "store/schema.h"

#include <QFile>
#include <cstring>

namespace jetfile {

namespace {

// put16/put32 overwrite bytes at a given offset, and app8..app32 append. Both store little-endian.
// For example, app32 of 0x12345678 appends 78 56 34 12.
void put16(QByteArray &b, int at, quint32 v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}
void put32(QByteArray &b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}
void app8(QByteArray &b, quint32 v) { b.append(char(v & 0xff)); }
void app16(QByteArray &b, quint32 v)
{
    app8(b, v);
    app8(b, v >> 8);
}
void app32(QByteArray &b, quint32 v)
{
    app16(b, v);
    app16(b, v >> 16);
}

// The header page hides its settings under RC4 with a key every reader knows.
void rc4(const QByteArray &key, char *data, int length)
{
    // RC4 transforms the data in place: a 256-byte key schedule, then each byte is XORed with the
    // keystream. Running it twice with the same key restores the data.
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        data[n] = char(static_cast<unsigned char>(data[n]) ^ s[(s[i] + s[j]) & 0xff]);
    }
}

// Text, Memo and Ole go in the row's variable part. Every other type has a slot in the fixed part.
bool isFixed(Type t) { return t != Type::Text && t != Type::Memo && t != Type::Ole; }

int fixedSize(Type t)
{
    switch (t) {
    case Type::Boolean: return 0;   // kept in the row's null mask
    case Type::Byte: return 1;
    case Type::Integer: return 2;
    case Type::Long:
    case Type::Single: return 4;
    case Type::Double:
    case Type::DateTime: return 8;
    default: return 0;
    }
}

struct Layout {
    std::vector<int> fixedAt;    // offset in the fixed part, for fixed columns
    std::vector<int> varIndex;   // place among the variable columns, for the others
    int fixedBytes = 0;
    int varCount = 0;
};

// Fixed columns get running offsets in column order, and variable columns get running indexes. For
// example, Long, Text, Integer, Memo give fixedAt 0,0,4,0, varIndex -1,0,-1,1, fixedBytes 6 and
// varCount 2.
Layout layoutOf(const Table &t)
{
    Layout l;
    for (const Column &c : t.columns) {
        l.fixedAt.push_back(isFixed(c.type) ? l.fixedBytes : 0);
        l.varIndex.push_back(isFixed(c.type) ? -1 : l.varCount);
        if (isFixed(c.type))
            l.fixedBytes += fixedSize(c.type);
        else
            ++l.varCount;
    }
    return l;
}

// A data or long-value page being filled: rows from the end of the page towards its header.
struct RowPage {
    // -1 means no page yet. fits() then fails, so the first row always starts a new page.
    int page = -1;
    int rows = 0;
    // Offset where the lowest row stored so far begins. Rows are copied downward from the page
    // end.
    int rowEnd = 0;
};

class Writer {
public:
    // The Jet4 layout uses 4096-byte pages, a row count at 12 and 64-byte usage maps. The other
    // layout uses 2048 bytes, 8 and 128.
    explicit Writer(const Options &o)
        : m_o(o), m_jet4(o.version == Version::Jet4), m_pageSize(m_jet4 ? 4096 : 2048),
          m_rowCountAt(m_jet4 ? 12 : 8), m_mapBytes(m_jet4 ? 64 : 128)
    {
    }

    bool write(const QString &path, const std::vector<Table> &userTables, QString *error);

private:
    int newPage()
    {
        m_pages.emplace_back(m_pageSize, '\0');
        return int(m_pages.size()) - 1;
    }
    // The page starts with type bytes 01 01 and the owner at offset 4. The owner is the table's
    // definition page, the long-value tag, or 0 for map pages. The free space is set for zero rows
    // at once.
    RowPage startRowPage(quint32 owner)
    {
        RowPage rp;
        rp.page = newPage();
        rp.rowEnd = m_pageSize;
        QByteArray &p = m_pages[size_t(rp.page)];
        p[0] = 0x01;
        p[1] = 0x01;
        put32(p, 4, owner);
        finishRowPage(rp);
        return rp;
    }
    bool fits(const RowPage &rp, int length) const
    {
        // A row needs an existing page, fewer than 255 rows (the pointer holds the row number in
        // one byte), and room for its bytes plus one more 2-byte offset entry. For example, with
        // Jet4, 0 rows and length 100: 3996 >= 16, so it fits.
        return rp.page >= 0 && rp.rows < 255 && rp.rowEnd - length >= m_rowCountAt + 2 + 2 * (rp.rows + 1);
    }
    void finishRowPage(const RowPage &rp)
    {
        QByteArray &p = m_pages[size_t(rp.page)];
        put16(p, m_rowCountAt, quint32(rp.rows));
        // Free space at offset 2 is the gap between the end of the offset table and the lowest
        // row.
        put16(p, 2, quint32(rp.rowEnd - (m_rowCountAt + 2 + 2 * rp.rows)));
    }
    // The row's pointer: page in the upper three bytes, row number in the lowest.
    quint32 addRow(RowPage &rp, const QByteArray &row)
    {
        QByteArray &p = m_pages[size_t(rp.page)];
        rp.rowEnd -= row.size();
        std::memcpy(p.data() + rp.rowEnd, row.constData(), size_t(row.size()));
        put16(p, m_rowCountAt + 2 + 2 * rp.rows, quint32(rp.rowEnd));
        ++rp.rows;
        finishRowPage(rp);
        // For example, the first row on page 5 gives 0x500.
        return (quint32(rp.page) << 8) | quint32(rp.rows - 1);
    }
    // The most a row can take on an empty page.
    int rowRoom() const { return m_pageSize - (m_rowCountAt + 4); }

    QByteArray text(const QString &s) const;
    QByteArray name(const QString &s) const;
    QByteArray memo(const QByteArray &data);
    QByteArray row(const Table &t, const Layout &l, const QVariantList &values);
    QByteArray usageMap(const std::vector<int> &pages);
    bool tableDefinition(int page, const Table &t, const Layout &l, quint32 rows, quint32 map, quint32 freeMap,
                         bool system, QString *error);
    void header();

    Options m_o;
    bool m_jet4;
    int m_pageSize;
    int m_rowCountAt;
    int m_mapBytes;
    std::vector<QByteArray> m_pages;
    RowPage m_longValues;
};

QByteArray Writer::text(const QString &s) const
{
    // Outside Jet4, text is 8-bit: Latin-1 when the code page is 1252, otherwise cp1250::encode.
    if (!m_jet4)
        return m_o.codePage == 1252 ? s.toLatin1() : cp1250::encode(s);
    // Compression needs the option on, a non-empty string, and every character in 1..0xff. The
    // output is FF FE followed by one byte per character, so "Ab" becomes FF FE 41 62. Otherwise
    // each UTF-16 unit takes two bytes.
    bool compressible = m_o.compressText && !s.isEmpty();
    for (const QChar c : s)
        if (c.unicode() == 0 || c.unicode() > 0xff)
            compressible = false;
    QByteArray b;
    if (compressible) {
        b.append("\xff\xfe", 2);
        b.append(s.toLatin1());
        return b;
    }
    for (const QChar c : s)
        app16(b, c.unicode());
    return b;
}

QByteArray Writer::name(const QString &s) const
{
    // Names are never compressed, and outside Jet4 they use cp1250 whatever the code page is.
    if (!m_jet4)
        return cp1250::encode(s);
    QByteArray b;
    for (const QChar c : s)
        app16(b, c.unicode());
    return b;
}

// The twelve bytes a memo keeps in its row: the length with the kind of storage in its top bits,
// the pointer to its long-value row, four bytes unused; a short memo follows them in the row.
QByteArray Writer::memo(const QByteArray &data)
{
    QByteArray f(12, '\0');
    const quint32 length = quint32(data.size());
    // Up to 64 bytes, the data sits inline after the twelve bytes, with the top bit set in the
    // length and no pointer.
    if (data.size() <= 64) {
        put32(f, 0, length | 0x80000000u);
        f.append(data);
        return f;
    }
    // Data that fits on one page becomes a row on the shared long-value page. A new page starts
    // when the current one is full.
    if (data.size() <= rowRoom()) {
        if (!fits(m_longValues, data.size())) {
            if (m_longValues.page >= 0)
                finishRowPage(m_longValues);
            m_longValues = startRowPage(0x4c41564cu);   // "LVAL"
        }
        put32(f, 0, length | 0x40000000u);
        put32(f, 4, addRow(m_longValues, data));
        return f;
    }
    // Longer than a page: a chain of rows, each starting with the pointer to the next, on pages of their own.
    const int chunk = rowRoom() - 4;
    std::vector<QByteArray> parts;
    for (int at = 0; at < data.size(); at += chunk)
        parts.push_back(data.mid(at, chunk));
    quint32 next = 0;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        RowPage rp = startRowPage(0x4c41564cu);
        QByteArray r;
        app32(r, next);
        r.append(*it);
        next = addRow(rp, r);
    }
    put32(f, 0, length);
    put32(f, 4, next);
    return f;
}

QByteArray Writer::row(const Table &t, const Layout &l, const QVariantList &values)
{
    const int n = int(t.columns.size());
    QByteArray fixed(l.fixedBytes, '\0');
    // The mask has one bit per column, so 9 columns take 2 bytes.
    QByteArray mask((n + 7) / 8, '\0');
    std::vector<QByteArray> var(size_t(l.varCount));
    for (int i = 0; i < n; ++i) {
        const Column &c = t.columns[size_t(i)];
        // Columns past the end of `values` are null.
        const QVariant v = i < values.size() ? values[i] : QVariant();
        const bool null = !v.isValid() || v.isNull();
        auto present = [&] { mask[i / 8] = char(mask[i / 8] | (1 << (i % 8))); };
        // A Boolean lives only in its mask bit. Null and false both leave the bit clear.
        if (c.type == Type::Boolean) {
            if (!null && v.toLongLong() != 0)
                present();
            continue;
        }
        if (null)
            continue;
        present();
        const int at = l.fixedAt[size_t(i)];
        switch (c.type) {
        case Type::Byte: fixed[at] = char(v.toUInt() & 0xff); break;
        case Type::Integer: put16(fixed, at, quint32(quint16(qint16(v.toInt())))); break;
        case Type::Long: put32(fixed, at, quint32(qint32(v.toLongLong()))); break;
        case Type::Single: {
            const float x = v.toFloat();
            std::memcpy(fixed.data() + at, &x, 4);
            break;
        }
        case Type::Double:
        case Type::DateTime: {
            const double x = v.toDouble();
            std::memcpy(fixed.data() + at, &x, 8);
            break;
        }
        case Type::Text: var[size_t(l.varIndex[size_t(i)])] = text(v.toString()); break;
        case Type::Memo: var[size_t(l.varIndex[size_t(i)])] = memo(text(v.toString())); break;
        case Type::Ole: var[size_t(l.varIndex[size_t(i)])] = memo(v.toByteArray()); break;
        default: break;
        }
    }
    QByteArray r;
    // The row starts with the column count (2 bytes for Jet4, otherwise 1), followed by the fixed
    // part.
    if (m_jet4)
        app16(r, quint32(n));
    else
        app8(r, quint32(n));
    r.append(fixed);
    // Without variable columns, the mask follows the fixed part directly and no offsets are
    // written.
    if (l.varCount == 0) {
        r.append(mask);
        return r;
    }
    // Offsets are measured from the row start, plus the end of data. A null variable value is
    // empty, so its offset equals the next one.
    std::vector<int> offsets;
    for (const QByteArray &v : var) {
        offsets.push_back(r.size());
        r.append(v);
    }
    const int eod = r.size();
    offsets.push_back(eod);
    if (m_jet4) {
        // The offsets are written last-first, including the end of data, then the variable count,
        // then the mask.
        for (int k = l.varCount; k >= 0; --k)
            app16(r, quint32(offsets[size_t(k)]));
        app16(r, quint32(l.varCount));
        r.append(mask);
        return r;
    }
    // Jet 3 offsets take one byte; a jump table names the first offset past each 256 bytes of the row.
    const int trailer = 1 + l.varCount + 1 + mask.size();
    int jumps = 0;
    for (;;) {
        const int need = (eod + trailer + jumps - 1) / 256;
        if (need == jumps)
            break;
        jumps = need;
    }
    for (int k = l.varCount; k >= 0; --k)
        app8(r, quint32(offsets[size_t(k)]));
    std::vector<int> table;
    for (int k = 0; k < jumps; ++k) {
        int first = 0xff;   // a jump past the end of the data is a placeholder
        // For jump k this is the first variable index whose offset reaches (k+1)*256. It is looked
        // up only while k < eod/256.
        if (k < eod / 256)
            for (int i = 0; i <= l.varCount; ++i)
                if (offsets[size_t(i)] >= (k + 1) * 256) {
                    first = i;
                    break;
                }
        table.push_back(first);
    }
    // The jump table goes in reverse, between the offsets and the count byte.
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        app8(r, quint32(*it));
    app8(r, quint32(l.varCount));
    r.append(mask);
    return r;
}

// The pages of a table: a bitmap in the row itself while it reaches, else pointers to map pages.
QByteArray Writer::usageMap(const std::vector<int> &pages)
{
    QByteArray m(m_mapBytes, '\0');
    // No pages gives an all-zero map.
    if (pages.empty())
        return m;
    const int first = pages.front(), last = pages.back();
    // The inline map (type 0) holds the first page at 1 and bits from offset 5. With 64 bytes, it
    // covers spans where last - first <= 471. The pages are expected in ascending order, as
    // write() collects them.
    if (5 + (last - first) / 8 + 1 <= m_mapBytes) {
        put32(m, 1, quint32(first));
        for (int p : pages)
            m[5 + (p - first) / 8] = char(m[5 + (p - first) / 8] | (1 << ((p - first) % 8)));
        return m;
    }
    // Type 1 holds a 4-byte pointer per map page from offset 1. Slot k covers absolute pages
    // k*perPage onward (32736 per map page for Jet4), and unused slots stay 0. Map pages are
    // appended after the data pages.
    m[0] = 0x01;
    const int perPage = (m_pageSize - 4) * 8;
    std::vector<int> mapPages;
    for (int p : pages) {
        const int k = p / perPage;
        while (int(mapPages.size()) <= k)
            mapPages.push_back(-1);
        if (mapPages[size_t(k)] < 0) {
            mapPages[size_t(k)] = newPage();
            QByteArray &mp = m_pages[size_t(mapPages[size_t(k)])];
            mp[0] = 0x05;
            mp[1] = 0x01;
        }
        QByteArray &mp = m_pages[size_t(mapPages[size_t(k)])];
        const int bit = p % perPage;
        mp[4 + bit / 8] = char(mp[4 + bit / 8] | (1 << (bit % 8)));
    }
    for (size_t k = 0; k < mapPages.size(); ++k)
        if (mapPages[k] >= 0)
            put32(m, 1 + 4 * int(k), quint32(mapPages[k]));
    return m;
}

bool Writer::tableDefinition(int page, const Table &t, const Layout &l, quint32 rows, quint32 map,
                             quint32 freeMap, bool system, QString *error)
{
    QByteArray p;
    const int n = int(t.columns.size());
    // The fixed head is 63 or 43 bytes: row count, a type byte chosen by `system`, the column
    // count written twice, the variable count, and both map pointers.
    if (m_jet4) {
        p = QByteArray(63, '\0');
        put32(p, 16, rows);
        p[40] = char(system ? 0x53 : 0x4e);
        put16(p, 41, quint32(n));
        put16(p, 43, quint32(l.varCount));
        put16(p, 45, quint32(n));
        put32(p, 55, map);
        put32(p, 59, freeMap);
    } else {
        p = QByteArray(43, '\0');
        p[2] = 'V';
        p[3] = 'C';
        put32(p, 12, rows);
        p[20] = char(system ? 0x53 : 0x4e);
        put16(p, 21, quint32(n));
        put16(p, 23, quint32(l.varCount));
        put16(p, 25, quint32(n));
        put32(p, 35, map);
        put32(p, 39, freeMap);
    }
    p[0] = 0x02;
    p[1] = 0x01;
    for (int i = 0; i < n; ++i) {
        const Column &c = t.columns[size_t(i)];
        const bool textual = c.type == Type::Text || c.type == Type::Memo;
        const int fixedFlag = isFixed(c.type) ? 0x01 : 0x00;
        // Text length is in bytes, so Jet4 doubles the character count. Other types use their
        // fixed size.
        const int length = c.type == Type::Text ? (m_jet4 ? 2 * c.size : c.size) : fixedSize(c.type);
        const int var = l.varIndex[size_t(i)] < 0 ? 0 : l.varIndex[size_t(i)];
        QByteArray e(m_jet4 ? 25 : 18, '\0');
        e[0] = char(c.type);
        if (m_jet4) {
            put16(e, 5, quint32(i));
            put16(e, 7, quint32(var));
            put16(e, 9, quint32(i));
            if (textual)
                put16(e, 11, 0x0415);   // Polish sort order
            e[15] = char(fixedFlag | 0x02);
            e[16] = char(textual && m_o.compressText ? 0x01 : 0x00);
            put16(e, 21, quint32(l.fixedAt[size_t(i)]));
            put16(e, 23, quint32(length));
        } else {
            put16(e, 1, quint32(i));
            put16(e, 3, quint32(var));
            put16(e, 5, quint32(i));
            if (textual) {
                put16(e, 7, 0x0415);
                put16(e, 9, m_o.codePage);
            }
            e[13] = char(fixedFlag | 0x02);
            put16(e, 14, quint32(l.fixedAt[size_t(i)]));
            put16(e, 16, quint32(length));
        }
        p.append(e);
    }
    // Names follow all descriptors, each behind its byte length (2 bytes for Jet4, otherwise 1).
    for (const Column &c : t.columns) {
        const QByteArray nm = name(c.name);
        if (m_jet4)
            app16(p, quint32(nm.size()));
        else
            app8(p, quint32(nm.size()));
        p.append(nm);
    }
    app16(p, 0xffff);   // no per-column usage maps follow
    // Checked before padding. On failure the reserved page stays zeros and write() stops.
    if (p.size() > m_pageSize) {
        if (error)
            *error = QStringLiteral("definition of %1 does not fit in one page").arg(t.name);
        return false;
    }
    // Offset 8 holds the definition's length minus its first 8 bytes.
    put32(p, 8, quint32(p.size() - 8));
    if (m_jet4)
        put16(p, 2, quint32(m_pageSize - p.size()));
    p.append(QByteArray(m_pageSize - p.size(), '\0'));
    m_pages[size_t(page)] = p;
    return true;
}

void Writer::header()
{
    // Every field set here at 0x3a..0x6e lies inside the range rc4 encrypts from 0x18, so the
    // encryption must come last. The 16 copied bytes include the string's terminating zero.
    QByteArray &h = m_pages[0];
    h[1] = 0x01;
    std::memcpy(h.data() + 4, "Standard Jet DB", 16);
    put32(h, 0x14, m_jet4 ? 1 : 0);
    if (!m_jet4)
        put16(h, 0x3a, 0x0415);
    else
        put16(h, 0x6e, 0x0415);
    put16(h, 0x3c, m_o.codePage);
    put32(h, 0x3e, m_o.encryptionKey);
    const QByteArray key("\xc7\xda\x39\x6b", 4);
    rc4(key, h.data() + 0x18, m_jet4 ? 128 : 126);
}

bool Writer::write(const QString &path, const std::vector<Table> &userTables, QString *error)
{
    // Page numbers follow creation order, so the catalog definition always lands on page 2.
    newPage();                                   // 0: header
    RowPage maps = startRowPage(0);              // 1: usage maps
    const int catalogPage = newPage();           // 2: the catalog's definition, where readers look for it
    std::vector<int> definitionPages;
    for (size_t i = 0; i < userTables.size(); ++i)
        definitionPages.push_back(newPage());

    Table catalog{QStringLiteral("MSysObjects"),
                  {{QStringLiteral("Id"), Type::Long},
                   {QStringLiteral("ParentId"), Type::Long},
                   {QStringLiteral("Name"), Type::Text, 128},
                   {QStringLiteral("Type"), Type::Integer},
                   {QStringLiteral("Flags"), Type::Long},
                   {QStringLiteral("LvProp"), Type::Ole}},
                  {}};
    // Values follow the column order: Id is the definition page, Name is the table, Type is 1.
    // LvProp is absent and so null. User tables get Flags 0.
    catalog.rows.push_back({catalogPage, 0x0f000001, catalog.name, 1, qint64(0x80000002)});
    for (size_t i = 0; i < userTables.size(); ++i)
        catalog.rows.push_back({definitionPages[i], 0x0f000001, userTables[i].name, 1, 0});

    std::vector<const Table *> all{&catalog};
    std::vector<int> allPages{catalogPage};
    for (size_t i = 0; i < userTables.size(); ++i) {
        all.push_back(&userTables[i]);
        allPages.push_back(definitionPages[i]);
    }
    // The catalog is first, so only k == 0 is written as the system table.
    for (size_t k = 0; k < all.size(); ++k) {
        const Table &t = *all[k];
        const Layout l = layoutOf(t);
        std::vector<int> dataPages;
        // A table without rows gets no data pages and an empty usage map.
        RowPage rp;
        for (const QVariantList &values : t.rows) {
            const QByteArray r = row(t, l, values);
            if (r.size() > rowRoom()) {
                if (error)
                    *error = QStringLiteral("a row of %1 does not fit in a page").arg(t.name);
                return false;
            }
            if (!fits(rp, r.size())) {
                // The page being left needs no finishing, because addRow updates the count and
                // free space on every row.
                rp = startRowPage(quint32(allPages[k]));
                dataPages.push_back(rp.page);
            }
            addRow(rp, r);
        }
        auto mapRow = [&](const QByteArray &m) {
            if (!fits(maps, m.size()))
                maps = startRowPage(0);
            return addRow(maps, m);
        };
        // Both maps become rows on the map pages, and their pointers go into the definition.
        const quint32 used = mapRow(usageMap(dataPages));
        const quint32 free = mapRow(usageMap({}));
        if (!tableDefinition(allPages[k], t, l, quint32(t.rows.size()), used, free, k == 0, error))
            return false;
    }
    header();

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // Pages are written in index order, so a page number times the page size gives its file
    // offset.
    for (const QByteArray &p : m_pages)
        if (f.write(p) != p.size()) {
            if (error)
                *error = f.errorString();
            return false;
        }
    return true;
}

Type typeOf(FieldType t)
{
    switch (t) {
    case FieldType::Text: return Type::Text;
    case FieldType::Integer: return Type::Integer;
    case FieldType::Long: return Type::Long;
    case FieldType::Single: return Type::Single;
    case FieldType::Byte: return Type::Byte;
    case FieldType::Boolean: return Type::Boolean;
    case FieldType::Memo: return Type::Memo;
    }
    // Any value not handled falls back to Long.
    return Type::Long;
}

} // namespace

bool write(const QString &path, const std::vector<Table> &tables, const Options &options, QString *error)
{
    Writer w(options);
    return w.write(path, tables, error);
}

Table programTable(const QString &name, bool upgraded)
{
    Table t;
    const TableDef *d = tableDef(name);
    // An unknown name gives an empty Table with no name.
    if (!d)
        return t;
    t.name = d->name;
    for (const FieldDef &f : d->create)
        t.columns.push_back({f.name, typeOf(f.type), f.size});
    if (upgraded)
        for (const FieldDef &f : d->upgrade) {
            // An upgrade field is added only if no column already has its name, compared without
            // regard to case.
            bool there = false;
            for (const Column &c : t.columns)
                there = there || c.name.compare(f.name, Qt::CaseInsensitive) == 0;
            if (!there)
                t.columns.push_back({f.name, typeOf(f.type), f.size});
        }
    return t;
}

} // namespace jetfile
