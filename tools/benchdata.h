/*
 * Fills the Wymagania, Baza, Sprawdzenia and Pomiary tables with generated rows in one
 * transaction, each bulk insert driven by a recursive counter seq. generate runs one statement per
 * table in order, and run prints any failed statement with its error on stderr. The && chain stops
 * at the first failure. Order matters, because checks come from joining Baza with seq and readings
 * from joining Sprawdzenia with seq, so each table multiplies the rows of the one before.
 */
#pragma once
// A large laboratory database for the benchmarks, made by the engine itself in one transaction:
// gauges of three ranges, their checks and their reading rows.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>

namespace benchdata {

inline bool run(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "generation failed: %s\n%s\n", qPrintable(q.lastError().text()), qPrintable(sql));
        return false;
    }
    return true;
}

// IDs stay unique and dense: a check's IDid is (gauge ID − 1)·checksPerGauge + n, so with 5 checks
// per gauge, gauge 3 and n 2 give 12. Readings number IDP the same way from IDid and rowsPerCheck.
inline bool generate(QSqlDatabase db, int gauges, int checksPerGauge, int rowsPerCheck)
{
    // seq yields 1..N for N put in %1. Because the anchor always emits 1, a count of 0 or less
    // still gives one row.
    const QString seq = QStringLiteral("WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < %1) ");
    QStringList p, d, pv, dv;
    // Ten P columns get random values (abs(random()) % 200 − 100) / 10.0, from −10.0 to 9.9, and
    // ten D columns get 0.0.
    for (int i = 0; i < 10; ++i) {
        p << QStringLiteral("[P%1]").arg(i);
        d << QStringLiteral("[D%1]").arg(i);
        pv << QStringLiteral("(abs(random()) % 200 - 100) / 10.0");
        dv << QStringLiteral("0.0");
    }
    db.transaction();
    const bool ok =
        run(db, QStringLiteral("INSERT INTO Wymagania (Zakres, NaciskMin, NaciskMax, Histereza, BladP, Blad2, Blad1, "
                               "Blad05, Blad01, GranO, CzySprawdzAuto) VALUES (0.01, 0.4, 1.5, 3, 12, 8, 6, 5, 3, 10, -1)"))
        && run(db, seq.arg(gauges)
                       + QStringLiteral(
                           "INSERT INTO Baza (ID, NumerF, Numer, Zakres, DzialkaE, Producent, NaciskMax, NaciskMin, "
                           "Histereza, BladP, Blad2, Blad1, Blad05, Blad01, Skok, GranO, CzySprawdzAuto, FormatDanych, "
                           "SnaO, CzyO) SELECT n, printf('F%06d', n), printf('EW/%d/%02d', n, n % 97), "
                           "CASE n % 3 WHEN 0 THEN 10 WHEN 1 THEN 5 ELSE 0.8 END, 0.01, "
                           "CASE n % 4 WHEN 0 THEN 'Mitutoyo' WHEN 1 THEN 'Tesa' WHEN 2 THEN 'Łódź ZPM' ELSE 'Käfer' END, "
                           "1.5, 0.4, 3, 12, 8, 6, 5, 3, CASE n % 3 WHEN 2 THEN 20 ELSE 100 END, 10, -1, n % 3, 100, 0 "
                           "FROM seq"))
        && run(db, seq.arg(checksPerGauge)
                       + QStringLiteral(
                           "INSERT INTO Sprawdzenia (ID, IDid, NumerS, Data, Nazwisko, IleSpr, Histereza, BladPg, "
                           "BladPd, BladP, Blad2, Blad1, Blad05, Blad01) SELECT b.ID, (b.ID - 1) * %1 + seq.n, "
                           "printf('S/%d', (b.ID - 1) * %1 + seq.n), '2026-12-01', 'Kowalski', 1, 2.5, 7, 8, 9, 6, 5, 4, 2 "
                           "FROM Baza b, seq")
                             .arg(checksPerGauge))
        && run(db, seq.arg(rowsPerCheck)
                       + QStringLiteral("INSERT INTO Pomiary (ID, IDP, NrSpr, IDid, %1, %2) SELECT s.ID, "
                                        "(s.IDid - 1) * %5 + seq.n, 1, s.IDid, %3, %4 FROM Sprawdzenia s, seq")
                             .arg(p.join(QStringLiteral(", ")), d.join(QStringLiteral(", ")),
                                  pv.join(QStringLiteral(", ")), dv.join(QStringLiteral(", ")),
                                  QString::number(rowsPerCheck)));
    // Rolling back leaves no partial tables. On success the commit's own result is returned.
    if (!ok) {
        db.rollback();
        return false;
    }
    return db.commit();
}

} // namespace benchdata
