/*
 * Drives a Printout across whole-document surfaces. printAll gives page::printPages the page count
 * and a callback that draws each page at zoom 1 without clearing it. writePdf asks outputRefusal
 * about the path before any PDF surface is created, and fileNamePart turns a document number into
 * part of a file name.
 */
#include "print/printout.h"

#include "print/documents.h"
#include "print/page.h"

Printout::~Printout() = default;

namespace printout {

bool printAll(Printout &p, Surface &document)
{
    return page::printPages(document, p.documentPageCount(),
                            [&](int i) { p.drawDocumentPage(document, i, 1.0, false); });
}

bool writePdf(Printout &p, const QString &path, const OwnFiles &own, QString *error, bool *refused)
{
    const QString refusal = outputRefusal(path, OutputKind::Pdf, own);
    // Refusal is reported apart from error so the caller can tell a refused path from a failed
    // write.
    if (refused)
        *refused = !refusal.isEmpty();
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    std::unique_ptr<DocumentSurface> pdf = DocumentSurface::pdf(path, error);
    if (!pdf)
        return false;
    if (!printAll(p, *pdf)) {
        if (error)
            *error = pdf->error();
        return false;
    }
    return true;
}

QString fileNamePart(const QString &text)
{
    QString out;
    // Edge spaces are trimmed first; each other character except letters, digits, '-', '_' and '.'
    // becomes '-', so "S 12/3" gives "S-12-3" and empty text gives an empty string.
    for (const QChar c : text.trimmed())
        out += (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.'))
                   ? c
                   : QLatin1Char('-');
    return out;
}

} // namespace printout
