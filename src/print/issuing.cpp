/*
 * Decides whether printing a document is a new issue and carries the output out on that basis.
 * plan() reads the check's issues, fingerprints the document and picks the number, print date and
 * issue line; apply() writes these into the document's data. The private issue() runs both steps.
 * It then either reloads and verifies the stored PDF of an unchanged issue, or renders a new PDF
 * and records it. toPdf() and toSurface() wrap issue() for files and for printed surfaces.
 */
#include "print/issuing.h"

#include "print/documents.h"
#include "print/printout.h"
#include "print/surface.h"
#include "store/database.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <functional>

namespace issuing {

namespace {

// Rounded to one decimal: 12.34 and 12.31 both hash as 12.3.
QString num(double v) { return QString::number(v, 'f', 1); }

// One drawing call as a line of text: everything that shows on the page.
QByteArray describe(const RecordingSurface::Op &op)
{
    QStringList parts{QString::number(int(op.kind)), num(op.x1), num(op.y1), num(op.x2), num(op.y2), op.text,
                      QString::number(int(op.align)), op.color.name(QColor::HexArgb), QString::number(op.width),
                      QString::number(int(op.style)), QString::number(int(op.blend)), op.font.family(),
                      num(op.font.pointSizeF()), QString::number(int(op.font.bold())),
                      QString::number(op.pictureSize.width()), QString::number(op.pictureSize.height())};
    // One tab-separated line per drawing call.
    return parts.join(QLatin1Char('\t')).toUtf8() + '\n';
}

// The date of an issue as documents show it: its print date, or the day it was issued.
QString issueDate(const issued::Issue &i)
{
    // Falls back to the issue time's local date when no print date was stored.
    return !i.printDate.isEmpty() ? i.printDate : i.time.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QString issueLineText(int number, const QString &replacedDate)
{
    if (number <= 1)
        return QString();
    return QStringLiteral("Wydanie %1 – zastępuje wydanie z dnia %2").arg(number).arg(replacedDate);
}

QString fingerprint(Document &doc)
{
    // The date and line are saved and cleared, so the hash ignores them. They are restored
    // afterwards, so the caller's data comes back unchanged.
    const QString date = doc.printDate;
    const QString line = doc.issueLine ? *doc.issueLine : QString();
    doc.printDate.clear();
    if (doc.issueLine)
        doc.issueLine->clear();
    QCryptographicHash h(QCryptographicHash::Sha256);
    const int pages = doc.printout.documentPageCount();
    for (int i = 0; i < pages; ++i) {
        RecordingSurface r;
        // RecordingSurface keeps the drawing calls in r.ops, which are hashed below.
        doc.printout.drawDocumentPage(r, i, 1.0, false);
        // A marker per page means moving a call onto another page changes the hash.
        h.addData(QByteArrayLiteral("page\n"));
        for (const RecordingSurface::Op &op : r.ops)
            h.addData(describe(op));
    }
    if (!doc.logo.isNull()) {
        const QImage img = doc.logo.convertToFormat(QImage::Format_ARGB32);
        // The size is hashed too, so the same pixel bytes in a different shape differ.
        h.addData(QByteArray::number(img.width()) + 'x' + QByteArray::number(img.height()));
        h.addData(QByteArrayView(reinterpret_cast<const char *>(img.constBits()), img.sizeInBytes()));
    }
    doc.printDate = date;
    if (doc.issueLine)
        *doc.issueLine = line;
    return QString::fromLatin1(h.result().toHex());
}

std::optional<Plan> plan(Database &db, Document &doc, QString *error)
{
    const std::optional<QVector<issued::Issue>> all = issued::issuesOf(db, doc.IDid, error);
    if (!all)
        return std::nullopt;
    Plan p;
    p.fingerprint = fingerprint(doc);
    auto byNumber = [&](int n) -> const issued::Issue * {
        for (const issued::Issue &i : *all)
            if (i.kind == doc.kind && i.number == n)
                return &i;
        return nullptr;
    };
    // last becomes the highest-numbered issue of this kind; issues of other kinds are ignored.
    for (const issued::Issue &i : *all)
        if (i.kind == doc.kind && (!p.last || i.number > p.last->number))
            p.last = i;
    p.isNew = !p.last || p.last->fingerprint != p.fingerprint;
    if (p.isNew) {
        // After issue 2, the new one is 3 with the line "Wydanie 3 – zastępuje wydanie z dnia
        // <issue 2's date>".
        p.number = p.last ? p.last->number + 1 : 1;
        p.printDate = doc.chosenPrintDate;
        p.issueLine = p.last ? issueLineText(p.number, issueDate(*p.last)) : QString();
    } else {
        // An unchanged document keeps its stored print date, and its line names the issue before
        // it. Reprinting issue 3 names issue 2; issue 1 carries no line.
        p.number = p.last->number;
        p.printDate = p.last->printDate;
        const issued::Issue *replaced = byNumber(p.number - 1);
        p.issueLine = replaced ? issueLineText(p.number, issueDate(*replaced)) : QString();
    }
    return p;
}

void apply(Document &doc, const Plan &plan)
{
    doc.printDate = plan.printDate;
    if (doc.issueLine)
        *doc.issueLine = plan.issueLine;
}

QByteArray pdfBytes(Printout &printout, QString *error)
{
    // The temporary directory and the PDF in it are removed when dir goes out of scope, after the
    // bytes have been read.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        if (error)
            *error = dir.errorString();
        return QByteArray();
    }
    const QString path = dir.filePath(QStringLiteral("wydanie.pdf"));
    if (!printout::writePdf(printout, path, OwnFiles{}, error))
        return QByteArray();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return QByteArray();
    }
    return f.readAll();
}

namespace {

// The file written but not yet in place; commit() puts it there.
bool startFile(QSaveFile &file, const QByteArray &bytes, QString *error)
{
    // A short write counts as failure, and the partial file is discarded.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

QString recordFailure(const QString &why)
{
    return QStringLiteral("nie zapisano wydania dokumentu w bazie danych: ") + why;
}

// The plan applied and, for a new issue, its PDF made and recorded; `bytes` then holds what was
// issued (for an unchanged document: the stored bytes). `beforeRecord` runs just before recording
// and may refuse it.
bool issue(Database &db, Document &doc, Outcome &o, QByteArray *bytes, const std::function<bool()> &beforeRecord)
{
    QString err;
    const std::optional<Plan> p = plan(db, doc, &err);
    if (!p) {
        o.error = QStringLiteral("nie można odczytać wydań dokumentu z bazy danych: ") + err;
        return false;
    }
    // The planned date and line go into the data before any PDF is made, so the pages carry them.
    apply(doc, *p);
    o.newIssue = p->isNew;
    o.number = p->number;
    if (!p->isNew) {
        // Without a bytes target, the stored PDF is not needed.
        if (!bytes)
            return true;
        const std::optional<QByteArray> stored = issued::document(db, p->last->id, &err);
        if (!stored) {
            o.error = QStringLiteral("nie można odczytać wydanego dokumentu z bazy danych: ") + err;
            return false;
        }
        // The stored PDF must match its recorded SHA-256 before it is handed out.
        if (issued::sha256Hex(*stored) != p->last->digest) {
            o.error = QStringLiteral("wydany dokument zapisany w bazie danych nie zgadza się ze swoim skrótem");
            return false;
        }
        *bytes = *stored;
        return true;
    }
    QByteArray made = pdfBytes(doc.printout, &err);
    if (made.isEmpty()) {
        o.error = err;
        return false;
    }
    if (bytes)
        *bytes = made;
    // On refusal, the callback has set the reason.
    if (beforeRecord && !beforeRecord())
        return false;
    issued::NewIssue n;
    n.IDid = doc.IDid;
    n.kind = doc.kind;
    n.number = p->number;
    n.pdf = made;
    n.fingerprint = p->fingerprint;
    n.printDate = p->printDate;
    if (!issued::recordIssue(db, n, &err)) {
        o.error = recordFailure(err);
        return false;
    }
    return true;
}

} // namespace

bool writeFile(const QString &path, const QByteArray &bytes, const OwnFiles &own, QString *error, bool *refused)
{
    const QString refusal = outputRefusal(path, OutputKind::Pdf, own);
    if (refused)
        *refused = !refusal.isEmpty();
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    QSaveFile file(path);
    if (!startFile(file, bytes, error))
        return false;
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

Outcome toPdf(Database &db, Document &doc, const QString &path, const OwnFiles &own)
{
    Outcome o;
    // The refusal check comes before plan(), so a refused target changes no data and records
    // nothing.
    const QString refusal = outputRefusal(path, OutputKind::Pdf, own);
    if (!refusal.isEmpty()) {
        o.refused = true;
        o.error = refusal;
        return o;
    }
    QSaveFile file(path);
    QByteArray bytes;
    // A new issue is recorded only once its file is written, waiting to be put in place.
    const bool issued = issue(db, doc, o, &bytes, [&] { return startFile(file, bytes, &o.error); });
    if (!issued) {
        file.cancelWriting();
        return o;
    }
    // For an unchanged issue the callback never ran, so the file is started here.
    if (!file.isOpen() && !startFile(file, bytes, &o.error))
        return o;
    if (!file.commit()) {
        o.error = file.errorString();
        return o;
    }
    o.ok = true;
    return o;
}

Outcome toSurface(Database &db, Document &doc, Surface &document)
{
    Outcome o;
    // No bytes and no callback: a new issue is recorded before anything prints.
    if (!issue(db, doc, o, nullptr, {}))
        return o;
    if (!printout::printAll(doc.printout, document)) {
        // Only a DocumentSurface has an error() reason to pass on; any other surface gets the
        // general message.
        auto *d = dynamic_cast<DocumentSurface *>(&document);
        o.error = d && !d->error().isEmpty() ? d->error() : QStringLiteral("wydruk nie powiódł się");
        return o;
    }
    o.ok = true;
    return o;
}

} // namespace issuing
