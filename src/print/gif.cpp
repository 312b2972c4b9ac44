/*
 * Writes page pictures as GIF files through giflib and chooses numbered names for them in the
 * database's picture folder. SavePagePicture finds or creates the folder and takes the next number
 * from the existing names via FileNumber and nextNumber. It then checks the path with
 * outputRefusal and calls write. write maps the picture to a palette from paletteFor and streams
 * it line by line into a uniquely named partial file beside the target. After syncing that file,
 * it gives it the target name by a rename that refuses to replace an existing file.
 */
#include "print/gif.h"

#include "store/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <gif_lib.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>
#include <vector>

namespace gif {

qint64 FileNumber(const QString &fileName)
{
    QString rest = fileName;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only the last path component counts, and backslashes separate too: C:\x\DrukR3.GIF gives
    // DrukR3.GIF.
    rest = rest.mid(rest.lastIndexOf(QLatin1Char('/')) + 1);
    qsizetype i = 0;
    // Leading non-digits are skipped; a name with no digit at all yields 0.
    while (i < rest.size() && !(rest[i] >= QLatin1Char('0') && rest[i] <= QLatin1Char('9')))
        ++i;
    qint64 n = 0;
    for (; i < rest.size() && rest[i] >= QLatin1Char('0') && rest[i] <= QLatin1Char('9'); ++i) {
        const int digit = rest[i].unicode() - '0';
        // This checks that n*10+digit stays within qint64 before computing it; a longer run of
        // digits saturates at the maximum.
        if (n > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::numeric_limits<qint64>::max();
        n = n * 10 + digit;
    }
    return n;
}

qint64 nextNumber(const QStringList &fileNames, const QString &name)
{
    qint64 n = 0;
    for (const QString &f : fileNames) {
        if (f.startsWith(name, Qt::CaseInsensitive) && f.endsWith(QStringLiteral(".GIF"), Qt::CaseInsensitive))
            n = std::max(n, FileNumber(f));
    }
    // With no matching name the result is 1. A saturated number stays at the maximum instead of
    // wrapping.
    return n == std::numeric_limits<qint64>::max() ? n : n + 1;
}

namespace {

// colors is the GIF colour table in order. index maps each exact colour to its entry and also
// caches the results of nearest().
struct Palette {
    std::vector<GifColorType> colors;
    QHash<QRgb, GifByteType> index;

    GifByteType nearest(QRgb c)
    {
        auto it = index.constFind(c);
        if (it != index.constEnd())
            return *it;
        int best = 0;
        long bestDist = std::numeric_limits<long>::max();
        for (std::size_t i = 0; i < colors.size(); ++i) {
            const long dr = qRed(c) - colors[i].Red, dg = qGreen(c) - colors[i].Green, db = qBlue(c) - colors[i].Blue;
            // Squared channel differences, weighted 3:4:2 for red, green and blue. Pure red
            // (255,0,0) against black scores 255²·3 = 195075.
            const long dist = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (dist < bestDist) {
                bestDist = dist;
                best = int(i);
            }
        }
        // Caching the match spares later pixels of the same colour another scan of up to 256
        // entries.
        index.insert(c, GifByteType(best));
        return GifByteType(best);
    }
    void add(QRgb c)
    {
        index.insert(c, GifByteType(colors.size()));
        colors.push_back(GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
    }
};

Palette paletteFor(const QImage &img)
{
    Palette p;
    bool fits = true;
    for (int y = 0; fits && y < img.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; fits && x < img.width(); ++x) {
            // Alpha is forced opaque, so pixels that differ only in alpha count as one colour.
            const QRgb c = row[x] | 0xFF000000u;
            if (!p.index.contains(c)) {
                // The 257th distinct colour stops the scan and switches to the fixed palette.
                if (p.colors.size() == 256)
                    fits = false;
                else
                    p.add(c);
            }
        }
    }
    if (fits)
        return p;
    // More colours than a GIF holds (smoothed text, a photograph in the logo): a fixed palette in
    // which white, black and the console colours are exact.
    p = Palette();
    // 24 greys from 0 to 255: g=0 gives black and g=23 gives 255, so both are exact.
    for (int g = 0; g < 24; ++g)
        p.add(qRgb(g * 255 / 23, g * 255 / 23, g * 255 / 23));
    // 24 greys, these 14 colours and the 216-entry cube make 254 entries, within 8 bits.
    for (QRgb c : {0x000080u, 0x008000u, 0x008080u, 0x800000u, 0x800080u, 0x808000u, 0xC0C0C0u, 0x0000FFu,
                   0x00FF00u, 0x00FFFFu, 0xFF0000u, 0xFF00FFu, 0xFFFF00u, 0x7F9DB9u})
        p.add(c | 0xFF000000u);
    // Cube levels 0, 51, 102, 153, 204, 255.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p.add(qRgb(r * 51, g * 51, b * 51));
    // Only the exact colours stay in the lookup; everything else is matched by distance.
    return p;
}

QString gifError(int code)
{
    // If giflib has no text for the code, the numbered fallback is used.
    const char *t = GifErrorString(code);
    return t ? QString::fromLocal8Bit(t) : QStringLiteral("błąd zapisu GIF %1").arg(code);
}

} // namespace

bool write(const QString &path, const QImage &picture, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (picture.isNull())
        return fail(QStringLiteral("pusty obraz"));
    // After RGB32 conversion each scanline is a run of QRgb words, read directly below.
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    Palette pal = paletteFor(img);
    // bits is the smallest value with 2^bits ≥ colours, and at least 1: 2 colours give 1, 3 give
    // 2, 200 give 8. The table is padded with black to that power of two.
    int bits = 1;
    while ((1 << bits) < int(pal.colors.size()))
        ++bits;
    std::vector<GifColorType> colors = pal.colors;
    colors.resize(std::size_t(1) << bits, GifColorType{0, 0, 0});

    // The picture is written under a name of its own and then given its name in one step that
    // never replaces a file: a failure (or a crash) never leaves a half-written picture under it.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return fail(QStringLiteral("plik już istnieje"));
    const QFileInfo target(path);
    QString partial;
    QFile file;
    // NewOnly fails on an existing name, so a leftover partial file makes the next attempt number
    // be tried, up to 100 times.
    for (int attempt = 0; attempt < 100 && !file.isOpen(); ++attempt) {
        partial = target.absoluteDir().filePath(QStringLiteral(".%1.%2-%3.part")
                                                    .arg(target.fileName())
                                                    .arg(QCoreApplication::applicationPid())
                                                    .arg(attempt));
        file.setFileName(partial);
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    if (!file.isOpen())
        return fail(file.errorString());
    // giflib takes the descriptor and closes it in EGifCloseFile. A duplicate leaves QFile's own
    // handle open for flush, fsync and close.
    const int fd = ::dup(file.handle());
    int err = 0;
    GifFileType *gif = fd >= 0 ? EGifOpenFileHandle(fd, &err) : nullptr;
    if (!gif) {
        if (fd >= 0)
            ::close(fd);
        file.remove();
        return fail(fd >= 0 ? gifError(err) : QStringLiteral("nie można otworzyć pliku"));
    }
    ColorMapObject *map = GifMakeMapObject(1 << bits, colors.data());
    bool ok = map && EGifPutScreenDesc(gif, img.width(), img.height(), bits, 0, map) == GIF_OK
              && EGifPutImageDesc(gif, 0, 0, img.width(), img.height(), false, nullptr) == GIF_OK;
    std::vector<GifByteType> line(std::size_t(img.width()));
    for (int y = 0; ok && y < img.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[std::size_t(x)] = pal.nearest(row[x] | 0xFF000000u);
        ok = EGifPutLine(gif, line.data(), img.width()) == GIF_OK;
    }
    // The error is read here because EGifCloseFile frees gif.
    const int writeError = gif->Error;
    if (map)
        GifFreeMapObject(map);
    if (EGifCloseFile(gif, &err) != GIF_OK)
        ok = false;
    // The data reaches the disk before the name appears.
    ok = ok && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    if (!ok || file.error() != QFile::NoError) {
        QFile::remove(partial);
        return fail(gifError(writeError ? writeError : err));
    }
    const QByteArray from = QFile::encodeName(partial), to = QFile::encodeName(target.absoluteFilePath());
    // RENAME_NOREPLACE fails with EEXIST if the target appeared after the earlier check.
    int published = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (published != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without that kind of renaming: a new hard link never replaces a file either.
        published = ::link(from.constData(), to.constData());
        // link leaves both names in place, so the partial name is removed once it succeeds.
        if (published == 0)
            QFile::remove(partial);
    }
    if (published != 0) {
        // errno is saved before QFile::remove can change it.
        const int why = errno;
        QFile::remove(partial);
        return fail(why == EEXIST ? QStringLiteral("plik już istnieje") : QString::fromLocal8Bit(std::strerror(why)));
    }
    return true;
}

QString SavePagePicture(const QString &databaseFolder, const QString &name, const QImage &picture, QString *error)
{
    QDir base(databaseFolder);
    QString folder = base.filePath(QStringLiteral("Obrazy"));
    // An existing picture folder is used whatever the case of its name.
    for (const QFileInfo &fi : base.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (fi.fileName().compare(QStringLiteral("Obrazy"), Qt::CaseInsensitive) == 0) {
            folder = fi.filePath();
            break;
        }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("nie można utworzyć folderu %1").arg(QDir::toNativeSeparators(folder));
        return QString();
    }
    const QDir dir(folder);
    const QStringList existing = dir.entryList(QDir::Files);
    qint64 n = nextNumber(existing, name);
    // Names that differ only in case (DRUKR8.gif beside a new DrukR8.GIF) are taken as used too.
    auto taken = [&](const QString &candidate) {
        for (const QString &f : existing)
            if (f.compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QString fileName = name + QString::number(n) + QStringLiteral(".GIF");
    // Bumps n until the name is free, stopping at the largest qint64.
    while (taken(fileName) && n < std::numeric_limits<qint64>::max())
        fileName = name + QString::number(++n) + QStringLiteral(".GIF");
    const QString path = dir.filePath(fileName);
    QString why = outputRefusal(path, OutputKind::Gif, OwnFiles{databaseFolder, QString()});
    // taken() is checked again for the case where the loop stopped at the maximum with the name
    // still used. why is empty then, so the message reports that no number is free.
    if (!why.isEmpty() || taken(fileName) || !write(path, picture, &why)) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("brak wolnego numeru pliku") : why;
        return QString();
    }
    return path;
}

} // namespace gif
