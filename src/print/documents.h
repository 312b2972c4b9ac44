#pragma once
// Printed documents as drawing surfaces: a PDF file and the system's printer. Pages are drawn
// through the Surface interface; newPage() starts the next sheet and endDocument() finishes the
// document (for a PDF: the file appears complete, or not at all).
#include "print/surface.h"

#include <QString>
#include <memory>

class QPainter;
class QPagedPaintDevice;
class QSaveFile;

class DocumentSurface : public Surface {
public:
    ~DocumentSurface() override;

    // A4 portrait PDF whose drawable area is the whole sheet: page twips map 1:1 onto the sheet.
    // Null with the reason when the file cannot be opened for writing.
    static std::unique_ptr<DocumentSurface> pdf(const QString &path, QString *error = nullptr);
    // The system's default printer, portrait, no dialog; its printable area is the drawable area.
    // Null when there is no printer (or it cannot be started), with the reason.
    static std::unique_ptr<DocumentSurface> printer(QString *error = nullptr);
    // Whether the system has a printer to print on.
    static bool hasPrinter();

    // Why the last newPage() or endDocument() failed.
    QString error() const { return m_error; }

    void setFont(const QFont &font) override;
    QFont font() const override;
    void setTextColor(const QColor &color) override;
    void setPen(const QColor &color, int width = 1, PenStyle style = PenStyle::Solid) override;
    void setBlend(Blend blend) override;
    void drawText(double x, double y, const QString &text, TextAlign align = TextAlign::Left) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawRect(double x, double y, double width, double height) override;
    void fillRect(double x, double y, double width, double height, const QColor &color) override;
    void drawPicture(double x, double y, double width, double height, const QImage &picture) override;
    void clear(const QColor &color = Qt::white) override;
    double textWidth(const QString &text) const override;
    double textHeight(const QString &text = QStringLiteral("1")) const override;
    bool newPage() override;
    bool endDocument() override;

private:
    DocumentSurface();
    bool start(QPagedPaintDevice *device, int dpi);

    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QPagedPaintDevice> m_device;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PainterSurface> m_surface;
    QString m_error;
    bool m_ended = false;
};
