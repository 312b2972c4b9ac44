#pragma once
// One set of store test cases for both engines: the embedded file and the PostgreSQL server (on the
// test program's throw-away cluster).
#include "pgcluster.h"
#include "store/database.h"

#include <QString>
#include <QtTest>

// The data column "backend" with the rows "file" and "server".
void addBackendRows();
// A new, empty place for a database on the back end: a fresh folder, or a fresh database on the
// cluster (its address). Empty with the reason in *why; *skip when the server programs are missing.
QString freshLocation(const QString &backend, bool *skip, QString *why);
// Opens the database at the location (a folder or a server address), without the schema steps.
Database::OpenResult openLocation(Database &db, const QString &location);
// Opens it and runs the three schema steps and the indexes, as start-up does.
bool openWithSchema(Database &db, const QString &location, QString *why = nullptr);

// In a test function with the "backend" column: a fresh location in `var`, skipping the server row
// when the server programs are missing.
#define FRESH_LOCATION(var)                                                                        \
    QString var;                                                                                   \
    do {                                                                                           \
        QFETCH(QString, backend);                                                                  \
        bool skip_ = false;                                                                        \
        QString why_;                                                                              \
        var = freshLocation(backend, &skip_, &why_);                                               \
        if (skip_)                                                                                 \
            QSKIP(PgCluster::skipMessage());                                                       \
        QVERIFY2(!var.isEmpty(), qPrintable(why_));                                                \
    } while (false)

// In a test function of the server alone: a fresh database on the cluster, its address in `var`,
// skipping when the server programs are missing.
#define SERVER_DATABASE(var)                                                                       \
    QString var;                                                                                   \
    do {                                                                                           \
        if (PgCluster::unavailable())                                                              \
            QSKIP(PgCluster::skipMessage());                                                       \
        QString why_;                                                                              \
        PgCluster *cluster_ = PgCluster::get(&why_);                                               \
        QVERIFY2(cluster_, qPrintable(why_));                                                      \
        var = cluster_->newDatabase(&why_);                                                        \
        QVERIFY2(!var.isEmpty(), qPrintable(why_));                                                \
    } while (false)
