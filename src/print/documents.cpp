#include "print/documents.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

DocumentSurface::DocumentSurface() = default;

DocumentSurface::~DocumentSurface()
{
    // A document never finished leaves no file behind.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    if (m_file)
        m_file->cancelWriting();
}

bool DocumentSurface::start(QPagedPaintDevice *device, int dpi)
{
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(device))
        return false;
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    m_surface = std::make_unique<PainterSurface>(*m_painter, dpi / 1440.0);
    return true;
}

std::unique_ptr<DocumentSurface> DocumentSurface::pdf(const QString &path, QString *error)
{
    std::unique_ptr<DocumentSurface> d(new DocumentSurface);
    d->m_file = std::make_unique<QSaveFile>(path);
    if (!d->m_file->open(QIODevice::WriteOnly)) {
        if (error)
            *error = d->m_file->errorString();
        return nullptr;
    }
    auto *writer = new QPdfWriter(d->m_file.get());
    d->m_device.reset(writer);
    constexpr int kDpi = 1200;
    writer->setResolution(kDpi);
    writer->setCreator(QStringLiteral("Merolin"));
    writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    if (!d->start(writer, kDpi)) {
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
    std::unique_ptr<DocumentSurface> d(new DocumentSurface);
    auto *printer = new QPrinter(info, QPrinter::HighResolution);
    d->m_device.reset(printer);
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setDocName(QStringLiteral("Merolin"));
    if (!d->start(printer, printer->resolution())) {
        if (error)
            *error = QStringLiteral("drukarka „%1” nie przyjmuje wydruku").arg(info.printerName());
        return nullptr;
    }
    return d;
}

void DocumentSurface::setFont(const QFont &font) { m_surface->setFont(font); }
QFont DocumentSurface::font() const { return m_surface->font(); }
void DocumentSurface::setTextColor(const QColor &color) { m_surface->setTextColor(color); }
void DocumentSurface::setPen(const QColor &color, int width, PenStyle style) { m_surface->setPen(color, width, style); }
void DocumentSurface::setBlend(Blend blend) { m_surface->setBlend(blend); }
void DocumentSurface::drawText(double x, double y, const QString &text, TextAlign align)
{
    m_surface->drawText(x, y, text, align);
}
void DocumentSurface::drawLine(double x1, double y1, double x2, double y2) { m_surface->drawLine(x1, y1, x2, y2); }
void DocumentSurface::drawRect(double x, double y, double w, double h) { m_surface->drawRect(x, y, w, h); }
void DocumentSurface::fillRect(double x, double y, double w, double h, const QColor &c) { m_surface->fillRect(x, y, w, h, c); }
void DocumentSurface::drawPicture(double x, double y, double w, double h, const QImage &p)
{
    m_surface->drawPicture(x, y, w, h, p);
}
// A sheet of paper starts white; nothing to clear.
void DocumentSurface::clear(const QColor &) {}
double DocumentSurface::textWidth(const QString &text) const { return m_surface->textWidth(text); }
double DocumentSurface::textHeight(const QString &text) const { return m_surface->textHeight(text); }

bool DocumentSurface::newPage()
{
    if (m_device->newPage())
        return true;
    m_error = QStringLiteral("nie można rozpocząć nowej strony");
    return false;
}

bool DocumentSurface::endDocument()
{
    if (m_ended)
        return m_error.isEmpty();
    m_ended = true;
    if (!m_painter->end())
        m_error = QStringLiteral("nie można zakończyć dokumentu");
    if (m_file && m_error.isEmpty() && !m_file->commit())
        m_error = m_file->errorString();
    return m_error.isEmpty();
}
