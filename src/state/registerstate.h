#pragma once
// The register's filters, orders and current rows, kept across the windows that reload it.
#include <QString>

// A filter of a list: rows whose field contains the text; an empty field means no filter.
struct ListFilter {
    QString field;
    QString text;
    bool isEmpty() const { return field.isEmpty(); }
    void clear() { field.clear(); text.clear(); }
};

struct RegisterState {
    ListFilter GaugeFilter;
    QString GaugeOrder = QStringLiteral("ID");
    ListFilter CheckFilter;
    QString CheckOrder = QStringLiteral("ID, IDid");
    int GaugeRow = 1;
    int CheckRow = 1;
    bool SkipActivateRefresh = false;
};
