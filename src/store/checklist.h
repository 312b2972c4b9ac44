#pragma once
// The checks of the whole register chosen for output in bulk (the command line's --list and the
// batch forms): by identity, certificate number, dates and gauge.
#include "store/database.h"
#include "store/record.h"

#include <QString>
#include <QVector>
#include <optional>

namespace checklist {

struct Selection {
    QVector<qint64> ids;   // IDid; empty: any
    QString number;        // NumerS; empty: any
    QString from, to;      // yyyy-mm-dd, both ends included; empty: open
    QString gauge;         // the gauge's NumerF or Numer; empty: any
};

// One line of the list: IDid, NumerS, Data, Nazwisko of the check; NumerF and Numer of its gauge
// (the first gauge row with its ID, as the printouts take it).
struct Entry {
    qint64 idid = 0;
    QString number, date, person, gaugeNumberF, gaugeNumber;
};

// The chosen checks in the order of their dates, then identities; nullopt with the reason when the
// database refused the query.
std::optional<QVector<Entry>> select(Database &db, const Selection &s, QString *error = nullptr);

} // namespace checklist
