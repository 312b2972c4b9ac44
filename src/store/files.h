#pragma once
#include <QString>

// The path of the file `name` in `folder`, matched without regard to case (an exact match is
// preferred); empty when there is none. The database is looked up as "Merolin.MDB" but created
// as "Merolin.mdb", and this file system tells the two apart.
QString findFileNoCase(const QString &folder, const QString &name);
