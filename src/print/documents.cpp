/*
 * Builds drawing surfaces over a PDF writer or the system's default printer. Each surface owns its
 * device and a QPainter, and the painter is begun once, at creation. The factories pdf() and
 * printer() set up the device and build the surface; if the painter cannot begin, they return null
 * with a reason. Callers then draw, call newPage() between sheets and endDocument() once at the
 * end. A PDF goes through a QSaveFile that is committed only when the painter ends without error.
 */
#include "print/documents.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

// DocumentParts is the first base, so its painter exists before PainterSurface is handed a
// reference to it. dpi/1440 gives device dots per twip (1440 twips to the inch): 1200 dpi gives
// 0.8333.
DocumentSurface::DocumentSurface(std::unique_ptr<QSaveFile> file, std::unique_ptr<QPagedPaintDevice> device, int dpi)
    : DocumentParts{std::move(file), std::move(device), {}}, PainterSurface(painter, dpi / 1440.0)
{
}

DocumentSurface::~DocumentSurface()
{
    // A document never finished leaves no file behind.
    if (painter.isActive())
        painter.end();
    // The printer surface has no file. For a PDF, cancelWriting() drops the temporary file, so the
    // path keeps what it held before.
    if (file)
        file->cancelWriting();
}

bool DocumentSurface::begin()
{
    if (!painter.begin(device.get()))
        return false;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    return true;
}

std::unique_ptr<DocumentSurface> DocumentSurface::pdf(const QString &path, QString *error)
{
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        if (error)
            *error = file->errorString();
        return nullptr;
    }
    // At 1200 dots per inch the zero-margin A4 sheet is about 9921 × 14031 dots.
    constexpr int kDpi = 1200;
    // The writer draws into the QSaveFile, which must outlive it. DocumentParts declares the file
    // before the device, so the device is destroyed first.
    auto writer = std::make_unique<QPdfWriter>(file.get());
    writer->setResolution(kDpi);
    writer->setCreator(QStringLiteral("Merolin"));
    writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<DocumentSurface> d(new DocumentSurface(std::move(file), std::move(writer), kDpi));
    // A failed begin destroys d, whose destructor cancels the file.
    if (!d->begin()) {
        if (error)
            *error = QStringLiteral("nie można rozpocząć dokumentu PDF");
        return nullptr;
    }
    return d;
}

bool DocumentSurface::hasPrinter() { return !QPrinterInfo::defaultPrinter().isNull(); }

std::unique_ptr<DocumentSurface> DocumentSurface::printer(QString *error)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        if (error)
            *error = QStringLiteral("brak drukarki w systemie");
        return nullptr;
    }
    // HighResolution uses the printer's own resolution, which is read back for the twip scale.
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setDocName(QStringLiteral("Merolin"));
    const int dpi = printer->resolution();
    std::unique_ptr<DocumentSurface> d(new DocumentSurface(nullptr, std::move(printer), dpi));
    if (!d->begin()) {
        if (error)
            *error = QStringLiteral("drukarka „%1” nie przyjmuje wydruku").arg(info.printerName());
        return nullptr;
    }
    return d;
}

void DocumentSurface::clear(const QColor &) {}

bool DocumentSurface::newPage()
{
    if (device->newPage())
        return true;
    m_error = QStringLiteral("nie można rozpocząć nowej strony");
    return false;
}

bool DocumentSurface::endDocument()
{
    // A repeated call only reports the first call's result.
    if (m_ended)
        return m_error.isEmpty();
    m_ended = true;
    if (!painter.end())
        m_error = QStringLiteral("nie można zakończyć dokumentu");
    // The file is committed only when the painter ended cleanly; otherwise the destructor cancels
    // it.
    if (file && m_error.isEmpty() && !file->commit())
        m_error = file->errorString();
    return m_error.isEmpty();
}
