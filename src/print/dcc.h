#pragma once
// The certificate of a check as a Digital Calibration Certificate: an XML document of the public DCC
// schema 3.3.0 (https://ptb.de/dcc) with units in D-SI 2.2.1 notation (https://ptb.de/si). It carries
// what the printed certificate carries, with the values as the certificate shows them, plus the
// errors at the measuring points of the first series. No widgets here.
#include "store/files.h"
#include "store/record.h"

#include <QByteArray>
#include <QString>
#include <vector>

class Database;

struct DccData {
    Record check;          // texts Op1..Op9 as printed, the first-series results
    Record gauge;          // Zakres, DzialkaE, Skok, Producent, NumerF, Numer, CzySprawdzAuto, permitted values
    Record settings;       // the measuring device: NazwaP, NumerF, NumerW, DataW
    QString CompanyName;   // the laboratory (Firma)
    QString PrintDate;     // the certificate's date of issue, yyyy-mm-dd
    QString ValueFormat;   // the gauge's number format
    int N = 0;             // LastPointIndex
    std::vector<double> up, down;   // indication errors of the first series at points 0..N (kNull: none)
};

namespace dcc {

// The program's name and version as the document names its software.
QString softwareName();
QString softwareVersion();

// Loads the first series' errors of the check into d.up and d.down (the device deviations applied
// as the results view applies them); false with the reason when the readings cannot be read.
bool loadFirstSeries(Database &db, DccData &d, bool applyDeviations, QString *error = nullptr);

// Why no document can be made of the check (a Polish text), empty when it can: the document needs a
// certificate number and a date of the check and a date of issue that are dates.
QString problem(const DccData &d);

// The program's verdict on the values as shown and printed: true when no result exceeds the gauge's
// permitted value (the results view's badge "Czujnik spełnia wymagania").
bool meetsRequirements(const Record &check, const Record &gauge, const QString &valueFormat);

// A value as the certificate shows it in the format, written as an XML decimal ("2,50" -> "2.50");
// "NaN" for Null.
QString decimal(double value, const QString &format);
// A number as shown (locale's separator, grouping blanks) written as an XML decimal; "NaN" for none.
QString xmlNumber(const QString &shown);

// The document (UTF-8). Call only when problem() is empty.
QByteArray toXml(const DccData &d);

// Writes the document at `path`: the file appears complete or not at all. A path that
// outputRefusal() refuses for a DCC is left as it was (*refused set). False with the reason.
bool save(const DccData &d, const QString &path, const OwnFiles &own, QString *error = nullptr,
          bool *refused = nullptr);

// The proposed file name of the document without extension ("DCC_S-12").
QString fileStem(const Record &check);

} // namespace dcc
