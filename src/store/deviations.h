#pragma once
// The device deviation table (`Odchylki`): the device's own deviation at given dimensions, as the
// configuration window edits it. The table has no key; a row is named by its SQLite rowid, which
// stays put while the window is open.
#include <QString>
#include <optional>
#include <vector>

class Database;

namespace deviations {

struct Row {
    qint64 rowId = 0;
    double Wymiar = 0;      // mm (Null reads as kNull)
    double Odchylka = 0;    // µm (Null reads as kNull)
};

// Every row, ascending `Wymiar`.
std::vector<Row> load(Database &db, QString *error = nullptr);
// Adds a row; its rowid, or nothing with the reason in *error.
std::optional<qint64> add(Database &db, double wymiar, double odchylka, QString *error = nullptr);
// Changes the row; false with the reason when the database refuses or the row is gone.
bool change(Database &db, qint64 rowId, double wymiar, double odchylka, QString *error = nullptr);
bool remove(Database &db, qint64 rowId, QString *error = nullptr);

} // namespace deviations
