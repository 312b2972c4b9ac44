#pragma once
// Pictures of printout pages as GIF files in the folder Obrazy under the database folder, named
// after the preview window and numbered: DrukR1.GIF, DrukR2.GIF, ...
#include <QImage>
#include <QString>
#include <QStringList>

namespace gif {

// The number a picture file's name carries: the digits that follow the first run of non-digits of
// the name (DrukR12.GIF gives 12, DrukS.GIF 0). Numbers beyond 64 bits count as the largest one.
qint64 FileNumber(const QString &fileName);

// The number of the next picture: the largest number among the names that start with `name` and
// end with ".GIF" (letters compared without regard to case), plus one.
qint64 nextNumber(const QStringList &fileNames, const QString &name);

// Writes the picture as a GIF file; the palette holds the picture's own colours when they are at
// most 256 (white stays white), otherwise a fixed palette of greys, console colours and a colour
// cube. An existing file is never replaced. False with the reason.
bool write(const QString &path, const QImage &picture, QString *error = nullptr);

// SavePagePicture: the picture as `folder`/Obrazy/<name><n>.GIF, the folder created when missing.
// Returns the path written; empty with the reason on failure.
QString SavePagePicture(const QString &databaseFolder, const QString &name, const QImage &picture,
                        QString *error = nullptr);

} // namespace gif
