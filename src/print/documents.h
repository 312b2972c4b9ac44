#pragma once
// Printed documents as drawing surfaces: a PDF file and the system's printer. Pages are drawn
// through the Surface interface; newPage() starts the next sheet and endDocument() finishes the
// document (for a PDF: the file appears complete, or not at all).
#include "print/surface.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <memory>

// What a document surface owns besides its drawing: the file, the device and its painter.
struct DocumentParts {
    std::unique_ptr<QSaveFile> file;
    std::unique_ptr<QPagedPaintDevice> device;
    QPainter painter;
};

class DocumentSurface : private DocumentParts, public PainterSurface {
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

    // A sheet of paper starts white.
    void clear(const QColor &color = Qt::white) override;
    bool newPage() override;
    bool endDocument() override;

private:
    DocumentSurface(std::unique_ptr<QSaveFile> file, std::unique_ptr<QPagedPaintDevice> device, int dpi);
    bool begin();

    QString m_error;
    bool m_ended = false;
};
