#pragma once
// The database layout as data: one table drives both the creation of missing tables and the
// upgrade of older databases, so the two can never disagree.
#include <QString>
#include <vector>

enum class FieldType { Text, Integer, Long, Single, Byte, Boolean, Memo };

struct FieldDef {
    QString name;
    FieldType type;
    int size = 0;     // characters, for Text only
};

struct TableDef {
    QString name;
    int kind;                          // 0 Baza ... 6 InnePomiary
    std::vector<FieldDef> create;      // ID first, IDTemp last, as a new table is made
    std::vector<FieldDef> upgrade;     // fields added at the end when missing, in this order
};

// The seven tables in the order they are checked: Baza, Glowica, Odchylki, Pomiary, Sprawdzenia,
// Wymagania, InnePomiary.
const std::vector<TableDef> &schemaTables();
// Table by name, letters compared without regard to case; nullptr when unknown.
const TableDef *tableDef(const QString &name);
// Field of a table (case-insensitive), searching the creation and upgrade lists; nullptr when unknown.
const FieldDef *fieldDef(const QString &table, const QString &field);
// Column type declared in SQLite: VARCHAR(n), SMALLINT, INTEGER, REAL or TEXT.
QString sqlType(const FieldDef &f);
// An identifier quoted for SQL ([2BladPg]); names come from the schema only.
QString quoted(const QString &identifier);
