#pragma once
// A printout as a sequence of pages that can be drawn on any surface: the preview picture at its
// zoom, the printer and a PDF file at zoom 1.
#include "store/files.h"

#include <QString>

class Surface;

class Printout {
public:
    virtual ~Printout();
    // Pages of the whole document, in printing order.
    virtual int documentPageCount() const = 0;
    // Draws page `index` (0-based) of the document; `picture` clears the surface first.
    virtual void drawDocumentPage(Surface &s, int index, double zoom, bool picture) = 0;
    // The proposed file name of the document without extension ("Swiadectwo_S-12").
    virtual QString fileStem() const = 0;
};

namespace printout {

// Writes every page into a PDF file (A4, the whole sheet drawable); the file appears complete or not
// at all. A path that outputRefusal() refuses is left as it was (*refused set). False with the reason.
bool writePdf(Printout &p, const QString &path, const OwnFiles &own, QString *error = nullptr,
              bool *refused = nullptr);
// Every page on a document surface (printer, PDF, recording surface). False when it reported a failure.
bool printAll(Printout &p, Surface &document);

// A document number as a part of a file name: characters a file name cannot hold become "-".
QString fileNamePart(const QString &text);

} // namespace printout
