// Benchmark of the import of the previous program's Jet database.
//
// Writes a Jet file (Jet 4 unless --jet3) of a laboratory with N reading rows (Pomiary, 24 fields each)
// and a few hundred gauges and checks, then measures (median of R runs):
//   (a) the import into a new database file in a fresh folder (reading, writing, reading back and
//       comparing every value, putting the file in place);
//   (b) libmdb alone reading every row of every table of the program in the same file, each column
//       bound, as its own tools read a table; and, for reference, fetching the rows without binding.
// Prints both and "ratio" = (a) / (b); the goal is at most 3.
//
//   bench_jetimport [--readings N] [--runs R] [--jet3]
#include "jetwriter.h"
#include "benchtiming.h"
#include "store/jetimport.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <mdbtools.h>

namespace {

std::vector<jetfile::Table> laboratory(int readings)
{
    std::vector<jetfile::Table> tables;
    for (const TableDef &d : schemaTables())
        tables.push_back(jetfile::programTable(d.name));
    auto add = [](jetfile::Table &t, const std::function<QVariant(const QString &)> &value) {
        QVariantList row;
        for (const jetfile::Column &c : t.columns)
            row << value(c.name);
        t.rows.push_back(row);
    };
    const int gauges = qMax(1, readings / 400), checks = qMax(1, readings / 20);
    for (int g = 1; g <= gauges; ++g)
        add(tables[0], [&](const QString &f) -> QVariant {
            if (f == QLatin1String("ID"))
                return g;
            if (f == QLatin1String("NumerF"))
                return QStringLiteral("Ł-%1").arg(g);
            if (f == QLatin1String("Producent"))
                return QStringLiteral("Łódź");
            if (f == QLatin1String("CzySprawdzAuto"))
                return -1;
            return f == QLatin1String("Zakres") ? QVariant(10.0) : QVariant();
        });
    add(tables[1], [](const QString &f) -> QVariant {
        return f == QLatin1String("Firma") ? QVariant(QStringLiteral("Zakład Pomiarów Długości")) : QVariant();
    });
    for (int i = 0; i < readings; ++i)
        add(tables[3], [&](const QString &f) -> QVariant {
            if (f == QLatin1String("ID"))
                return 1 + i / 400;
            if (f == QLatin1String("IDP"))
                return i + 1;
            if (f == QLatin1String("IDid"))
                return 1 + i / 20;
            if (f == QLatin1String("NrSpr"))
                return 1;
            if (f.startsWith(QLatin1Char('P')) || f.startsWith(QLatin1Char('D')))
                return ((i * 7 + f.at(1).unicode()) % 401) / 10.0 - 20.0;
            return QVariant();
        });
    for (int c = 1; c <= checks; ++c)
        add(tables[4], [&](const QString &f) -> QVariant {
            if (f == QLatin1String("ID"))
                return 1 + c / 20;
            if (f == QLatin1String("IDid"))
                return c;
            if (f == QLatin1String("Data"))
                return QStringLiteral("2024-01-02");
            if (f == QLatin1String("Nazwisko"))
                return QStringLiteral("Żółkiewski");
            if (f == QLatin1String("Op1"))
                return QStringLiteral("Świadectwo wzorcowania czujnika zegarowego nr %1, zgodne z wymaganiami.").arg(c);
            if (f.startsWith(QLatin1String("Blad")) || f == QLatin1String("Histereza"))
                return 1.5;
            return QVariant();
        });
    return tables;
}

// Every row of every table of the program, read by libmdb with each column bound.
qint64 readAll(const QString &file, bool bind)
{
    qint64 rows = 0;
    MdbHandle *mdb = mdb_open(QFile::encodeName(file).constData(), MDB_NOFLAGS);
    if (!mdb)
        return -1;
    mdb_set_bind_size(mdb, 1 << 20);
    mdb_read_catalog(mdb, MDB_TABLE);
    std::vector<QByteArray> buffers;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (!mdb_is_user_table(entry) || !tableDef(QString::fromUtf8(entry->object_name)))
            continue;
        MdbTableDef *t = mdb_read_table(entry);
        mdb_read_columns(t);
        mdb_rewind_table(t);
        buffers.assign(t->num_cols, QByteArray());
        if (bind)
            for (unsigned c = 0; c < t->num_cols; ++c) {
                buffers[c] = QByteArray((1 << 20) + 1, '\0');
                mdb_bind_column(t, int(c) + 1, buffers[c].data(), nullptr);
            }
        while (mdb_fetch_row(t))
            ++rows;
        mdb_free_tabledef(t);
    }
    mdb_close(mdb);
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int readings = 200000, runs = 3;
    jetfile::Options o;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--readings") && i + 1 < args.size())
            readings = args[++i].toInt();
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = qMax(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--jet3"))
            o.version = jetfile::Version::Jet3;
    }
    QTemporaryDir dir;
    const QString jet = dir.filePath(QStringLiteral("stara.mdb"));
    QString why;
    if (!jetfile::write(jet, laboratory(readings), o, &why)) {
        std::fprintf(stderr, "cannot write the Jet file: %s\n", qPrintable(why));
        return 1;
    }
    std::printf("Jet %d file, %d reading rows, %.1f MB\n", o.version == jetfile::Version::Jet3 ? 3 : 4, readings,
                QFile(jet).size() / 1e6);

    qint64 rows = 0;
    const double bound = medianMs(runs, [&] { rows = readAll(jet, true); });
    const double fetched = medianMs(runs, [&] { readAll(jet, false); });
    int n = 0;
    bool ok = true;
    const double imported = medianMs(runs, [&] {
        const QString folder = dir.filePath(QStringLiteral("nowa%1").arg(n++));
        QDir().mkpath(folder);
        jetimport::Summary s;
        ok = ok && jetimport::importToFolder(jet, folder, &s, &why) == jetimport::Result::Imported;
    });
    if (!ok) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(why));
        return 1;
    }
    std::printf("libmdb reading all %lld rows, every column bound: %.0f ms (fetching without binding: %.0f ms)\n",
                static_cast<long long>(rows), bound, fetched);
    std::printf("import into a new database file, compared value by value: %.0f ms\n", imported);
    std::printf("ratio import / libmdb read: %.2f (goal <= 3; against fetching without binding: %.2f)\n",
                imported / bound, imported / fetched);
    return 0;
}
