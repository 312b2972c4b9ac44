/*
 * Shows a printout in a maximised modal preview: a tool panel, the current sheet rendered into an
 * image at the chosen zoom, and scroll bars that move that image and its shadow inside a grey
 * area. PrintPreview holds the window, zoom, print, PDF, picture, clipboard and caption-editing
 * actions; DrukS for the certificate and DrukR for the report supply captionTable, issuedDocument,
 * drawShownPage, captionHits, turnPage and pageLabel. Each subclass constructor calls start after
 * setting its own members. Printing and PDF switch caption numbers off for their run, then restore
 * the button's state. A click finds its caption by laying out the shown sheet again on a recording
 * surface.
 */
#include "print/preview.h"

#include "print/dcc.h"
#include "print/printcommands.h"

#include "store/database.h"
#include "state/handover.h"
#include "state/runsettings.h"
#include "state/selection.h"
#include "print/captionwindows.h"
#include "print/certificate.h"
#include "print/documents.h"
#include "print/gif.h"
#include "print/page.h"
#include "ui/dialogwindow.h"
#include "ui/twips.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

// Title of the error messages below.
const QString kUwaga = QStringLiteral("UWAGA !!!");

// The tool bar, with a dark grey line along its lower edge.
class ToolPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(page::consoleColor(8));
        // The line is drawn tw(15) above the last pixel row, not on the bottom edge itself.
        const int y = height() - 1 - tw(15);
        p.drawLine(0, y, width(), y);
    }
};

enum class Icon { ZoomOut, ZoomOne, ZoomIn, Print, Pdf, Picture, Clipboard, Edit };

QIcon toolIcon(Icon kind)
{
    // Every icon is painted by hand on a transparent 24 by 24 pixmap with antialiasing.
    const int s = 24;
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 40);
    p.setPen(QPen(ink, 1.6));
    switch (kind) {
    case Icon::ZoomOut:
    // Zoom out and zoom in share the magnifier and its minus stroke; zoom in adds the vertical
    // stroke that turns it into a plus.
    case Icon::ZoomIn:
        p.drawEllipse(QRectF(3, 3, 13, 13));
        p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(15, 15), QPointF(21, 21));
        p.setPen(QPen(ink, 1.8));
        p.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
        if (kind == Icon::ZoomIn)
            p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
        break;
    case Icon::ZoomOne: {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, s, s), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    }
    case Icon::Print:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 2.5, 10, 7));
        p.setBrush(QColor(190, 190, 190));
        p.drawRoundedRect(QRectF(2.5, 9.5, 19, 8), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 14.5, 10, 7));
        break;
    case Icon::Pdf: {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 2.5, 15, 19));
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(190, 20, 20));
        p.drawText(QRect(4, 8, 16, 10), Qt::AlignCenter, QStringLiteral("PDF"));
        break;
    }
    case Icon::Picture:
        p.setBrush(QColor(70, 110, 190));
        p.drawRect(QRectF(3.5, 3.5, 17, 17));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7.5, 3.5, 9, 6));
        p.drawRect(QRectF(6.5, 13.5, 11, 7));
        break;
    case Icon::Clipboard:
        p.setBrush(QColor(200, 160, 100));
        p.drawRoundedRect(QRectF(4.5, 4.5, 15, 17), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7.5, 8.5, 9, 11));
        p.setBrush(QColor(120, 120, 120));
        p.drawRect(QRectF(9, 2.5, 6, 4));
        break;
    case Icon::Edit: {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, s, s), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Aa"));
        p.setPen(QPen(QColor(190, 120, 20), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 21), QPointF(21, 10));
        break;
    }
    }
    return QIcon(pm);
}

} // namespace

// --- ZoomSteps ---

void ZoomSteps::zoomIn()
{
    // Both flags are re-enabled on every step, so moving away from one limit enables the other
    // button again.
    canZoomIn = canZoomOut = true;
    // The limit is tested before stepping: the press that finds the zoom already at 2 or above
    // changes nothing and only disables zooming in.
    if (zoom < 2)
        zoom += 0.1;
    else
        canZoomIn = false;
}

void ZoomSteps::zoomOut()
{
    canZoomIn = canZoomOut = true;
    // The same rule at the lower limit of 0.5.
    if (zoom > 0.5)
        zoom -= 0.1;
    else
        canZoomOut = false;
}

void ZoomSteps::one()
{
    canZoomIn = canZoomOut = true;
    // Resets to 1 and re-enables both directions, whichever limit was reached before.
    zoom = 1;
}

// --- PagePicture ---

PagePicture::PagePicture(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    // Strong focus lets the picture take keys, which the preview's event filter hands to its own
    // key handling.
    setFocusPolicy(Qt::StrongFocus);
}

void PagePicture::setImage(const QImage &image)
{
    m_image = image;
    // The widget always has the picture's size, which layoutWindow uses for the scroll ranges.
    resize(image.size());
    update();
}

void PagePicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}

// --- PrintPreview ---

PrintPreview::PrintPreview(Database &db, HandOver &handOver, RunSettings &settings, const QString &name, const QString &caption, QWidget *parent)
    : QDialog(parent, dialogFlags(true) | Qt::WindowMaximizeButtonHint), m_db(db), m_handOver(handOver),
      m_settings(settings)
{
    // A dialog like every other modal window, opened over the whole screen; it keeps a maximise
    // button (and no minimise button) so that a page can be looked at in a smaller window too.
    guardModalWindow(this);
    // The object name later keys the caption file and the saved picture (start, savePicture,
    // editCaptions).
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    // Printer access goes through these function members, so they can be replaced; printAll treats
    // an empty hasPrinter as no printer and an empty openPrinter as a failed print.
    hasPrinter = [] { return DocumentSurface::hasPrinter(); };
    openPrinter = [](QString *error) -> std::unique_ptr<Surface> { return DocumentSurface::printer(error); };
    buildWidgets();
    setWindowState(Qt::WindowMaximized);
}

PrintPreview::~PrintPreview() = default;

void PrintPreview::buildWidgets()
{
    SSPanel1 = new ToolPanel(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    // Each tool button is made the same way: a child of the panel with a fixed geometry,
    // auto-raise and a common icon size.
    auto tool = [this](const char *name, const QString &tip, double left, double width) {
        auto *b = new QToolButton(SSPanel1);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setGeometry(twRect(left, 30, width, 345));
        b->setAutoRaise(true);
        b->setIconSize(QSize(tw(300), tw(300)));
        return b;
    };
    SSCommand1 = tool("SSCommand1", QStringLiteral("Poprzednia strona"), 60, 375);
    SSCommand1->setText(QStringLiteral("<<"));
    // A placeholder until redraw sets the text from pageLabel().
    Label1 = new QLabel(QStringLiteral("1/2"), SSPanel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont lf(QStringLiteral("Microsoft Sans Serif"));
    lf.setPointSizeF(9.75);
    lf.setBold(true);
    Label1->setFont(lf);
    Label1->setGeometry(twRect(450, 60, 900, 285));
    SSCommand2 = tool("SSCommand2", QStringLiteral("Następna strona"), 1365, 375);
    SSCommand2->setText(QStringLiteral(">>"));
    SSCommand6 = tool("SSCommand6", QStringLiteral("Pomniejsz"), 1950, 375);
    SSCommand6->setIcon(toolIcon(Icon::ZoomOut));
    SSCommand7 = tool("SSCommand7", QStringLiteral("Powiększenie 1:1"), 2340, 375);
    SSCommand7->setIcon(toolIcon(Icon::ZoomOne));
    SSCommand5 = tool("SSCommand5", QStringLiteral("Powiększ"), 2730, 375);
    SSCommand5->setIcon(toolIcon(Icon::ZoomIn));
    SSCommand3 = tool("SSCommand3", QStringLiteral("Drukuj wszystko"), 3300, 375);
    SSCommand3->setIcon(toolIcon(Icon::Print));
    SSCommand12 = tool("SSCommand12", QStringLiteral("Zapisz jako PDF"), 3690, 1800);
    SSCommand12->setIcon(toolIcon(Icon::Pdf));
    SSCommand12->setText(QStringLiteral("Zapisz PDF"));
    SSCommand12->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SSCommand8 = tool("SSCommand8", QStringLiteral("Zapisz obraz na dysku"), 5550, 375);
    SSCommand8->setIcon(toolIcon(Icon::Picture));
    SSCommand9 = tool("SSCommand9", QStringLiteral("Kopiuj do schowka"), 5940, 375);
    SSCommand9->setIcon(toolIcon(Icon::Clipboard));
    SSCommand10 = tool("SSCommand10", QStringLiteral("Edycja pliku językowego"), 6510, 375);
    SSCommand10->setIcon(toolIcon(Icon::Edit));
    SSCommand13 = tool("SSCommand13", QStringLiteral("Pokaż numery opisów zamiast ich tekstów"), 9150, 1700);
    SSCommand13->setText(QStringLiteral("Numery opisów"));
    SSCommand13->setCheckable(true);
    SSCommand13->setAutoRaise(false);
    Combo2 = new QComboBox(SSPanel1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->addItems({QStringLiteral("Polski"), QStringLiteral("Inny")});
    // Combo2 stays hidden; start only resets it to its first entry.
    Combo2->hide();

    connect(SSCommand1, &QToolButton::clicked, this, &PrintPreview::previousPage);
    connect(SSCommand2, &QToolButton::clicked, this, &PrintPreview::nextPage);
    connect(SSCommand6, &QToolButton::clicked, this, &PrintPreview::zoomOut);
    connect(SSCommand7, &QToolButton::clicked, this, &PrintPreview::zoomOne);
    connect(SSCommand5, &QToolButton::clicked, this, &PrintPreview::zoomIn);
    connect(SSCommand3, &QToolButton::clicked, this, &PrintPreview::printAll);
    connect(SSCommand12, &QToolButton::clicked, this, &PrintPreview::savePdf);
    connect(SSCommand8, &QToolButton::clicked, this, &PrintPreview::savePicture);
    connect(SSCommand9, &QToolButton::clicked, this, &PrintPreview::copyToClipboard);
    connect(SSCommand10, &QToolButton::clicked, this, &PrintPreview::editCaptions);
    // The numbers button is checkable and reacts to toggled, so switching on and switching off
    // both redraw.
    connect(SSCommand13, &QToolButton::toggled, this, &PrintPreview::showCaptionNumbers);

    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("pageArea"));
    m_area->setAutoFillBackground(true);
    QPalette pal = m_area->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    m_area->setPalette(pal);
    // The filters on the area and the picture send wheel turns to the vertical bar and catch
    // clicks and keys on the picture.
    m_area->installEventFilter(this);
    // Picture2 is created before Picture1, so as the earlier sibling it lies beneath the page
    // picture and shows as its shadow.
    Picture2 = new QWidget(m_area);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setAutoFillBackground(true);
    pal.setColor(QPalette::Window, Qt::black);
    Picture2->setPalette(pal);
    Picture1 = new PagePicture(m_area);
    Picture1->installEventFilter(this);

    Pio = new QScrollBar(Qt::Vertical, this);
    Pio->setObjectName(QStringLiteral("Pio"));
    Poz = new QScrollBar(Qt::Horizontal, this);
    Poz->setObjectName(QStringLiteral("Poz"));
    for (QScrollBar *b : {Pio, Poz}) {
        b->setSingleStep(tw(100));
        b->setPageStep(tw(1000));
        // A scroll bar move only repositions the picture; nothing is redrawn.
        connect(b, &QScrollBar::valueChanged, this, &PrintPreview::placePicture);
    }
}

void PrintPreview::start()
{
    Combo2->setCurrentIndex(0);
    // Captions are loaded before the first draw, since drawing and issue planning read
    // captionTable().
    captions::LoadPrintCaptions(m_settings.DatabaseFolder, objectName(), captionTable(), m_handOver.msg());
    if (std::optional<issuing::Document> doc = issuedDocument())
        m_chosenPrintDate = doc->printDate;
    refreshIssue();
    redraw();
    // Laid out after redraw, because the scroll ranges depend on the new picture's size.
    layoutWindow();
}

void PrintPreview::refreshIssue()
{
    std::optional<issuing::Document> doc = issuedDocument();
    if (!doc)
        return;
    // Decided on the captions' texts, as paper carries them.
    setCaptionNumbers(false);
    // Unreadable issues leave the page as it is: printing itself then reports why.
    if (const std::optional<issuing::Plan> plan = issuing::plan(m_db, *doc))
        issuing::apply(*doc, *plan);
    // Back to the view the numbers button asks for.
    setCaptionNumbers(SSCommand13->isChecked());
}

void PrintPreview::redraw()
{
    const double z = m_zoom.zoom;
    // The image covers a whole A4 sheet at the zoom, and is at least 1 by 1 pixel however small
    // the zoom.
    QImage img(std::max(1, tw(z * page::kSheetWidth)), std::max(1, tw(z * page::kSheetHeight)),
               QImage::Format_RGB32);
    // Dots per metre are dots per inch divided by 0.0254 metres per inch: 96 dpi gives
    // lround(3779.5) = 3780.
    const int dpm = int(std::lround(twipsDpi() / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    {
        QPainter painter(&img);
        // Crisp rules and boxes, smooth letters.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        PainterSurface s(painter);
        drawShownPage(s, z);
    }
    Picture1->setImage(img);
    // The shadow takes the picture's size; placePicture puts it in place.
    Picture2->resize(img.size());
    Label1->setText(pageLabel());
    placePicture();
}

void PrintPreview::layoutWindow()
{
    const int panelH = tw(435);
    SSPanel1->setGeometry(0, 0, width(), panelH);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The vertical bar runs down the right edge below the panel, the horizontal one along the
    // bottom, and the page area takes the rest; max(0, …) keeps sizes from going negative in a
    // very small window.
    Pio->setGeometry(width() - bar, panelH, bar, std::max(0, height() - panelH - bar));
    Poz->setGeometry(0, height() - bar, std::max(0, width() - bar), bar);
    m_area->setGeometry(0, panelH, std::max(0, width() - bar), std::max(0, height() - panelH - bar));
    // The whole page and its shadow can be scrolled into view, with the margin it starts with.
    const int margin = tw(330);
    // Room for the picture plus a margin on both sides: a 800-pixel picture with 22-pixel margins
    // in a 700-pixel area can scroll 800 + 44 - 700 = 144 pixels.
    Poz->setMaximum(std::max(0, Picture1->width() + 2 * margin - m_area->width()));
    // Above the picture only tw(135) is needed, while below it the full margin is kept, matching
    // the offsets in placePicture.
    Pio->setMaximum(std::max(0, Picture1->height() + tw(135) + margin - m_area->height()));
    placePicture();
}

void PrintPreview::placePicture()
{
    // At scroll value 0 the picture sits tw(330) from the left and tw(135) from the top of the
    // area; scrolling moves it up and left.
    Picture1->move(tw(330) - Poz->value(), tw(135) - Pio->value());
    // The shadow trails the picture by tw(60) in both directions.
    Picture2->move(Picture1->x() + tw(60), Picture1->y() + tw(60));
}

void PrintPreview::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // Geometry and scroll ranges follow the new window size; the page itself is not redrawn.
    layoutWindow();
}

void PrintPreview::keyPressEvent(QKeyEvent *e)
{
    // Escape closes, Page Down and Page Up turn sheets, the arrow keys scroll by one step; other
    // keys go on to QDialog.
    switch (e->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_PageDown:
        nextPage();
        return;
    case Qt::Key_PageUp:
        previousPage();
        return;
    case Qt::Key_Down:
        Pio->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return;
    case Qt::Key_Up:
        Pio->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

bool PrintPreview::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_area || watched == Picture1) && event->type() == QEvent::Wheel) {
        // Wheel turns over the area or the picture always scroll vertically and are consumed here.
        QApplication::sendEvent(Pio, event);
        return true;
    }
    if (watched == Picture1 && event->type() == QEvent::MouseButtonPress) {
        // Only remembers the caption under the pointer (0 when none) for editCaptions; returning
        // false lets the picture still receive the press.
        clickedCaption = captionAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        return false;
    }
    if (watched == Picture1 && event->type() == QEvent::MouseButtonDblClick) {
        clickedCaption = captionAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        // A double click opens the editor only when it lands on a caption, and is consumed either
        // way.
        if (clickedCaption > 0)
            editCaptions();
        return true;
    }
    if (watched == Picture1 && event->type() == QEvent::KeyPress) {
        // Keys reaching the focused picture go through the dialog's own key handling.
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PrintPreview::previousPage()
{
    // turnPage only moves the page position; redraw shows it and updates the label.
    turnPage(false);
    redraw();
}

void PrintPreview::nextPage()
{
    turnPage(true);
    redraw();
}

void PrintPreview::zoomOut()
{
    m_zoom.zoomOut();
    // zoomChanged updates the buttons and redraws at the new zoom.
    zoomChanged();
}

void PrintPreview::zoomOne()
{
    m_zoom.one();
    zoomChanged();
}

void PrintPreview::zoomIn()
{
    m_zoom.zoomIn();
    zoomChanged();
}

void PrintPreview::zoomChanged()
{
    // Each button is enabled from the flag the last step left.
    SSCommand6->setEnabled(m_zoom.canZoomOut);
    SSCommand5->setEnabled(m_zoom.canZoomIn);
    redraw();
    // redraw comes first, so layoutWindow computes the scroll ranges from the new image size.
    layoutWindow();
}

QString PrintPreview::askPdfPath(const QString &title)
{
    // The suggested name is the printout's fileStem, offered in the database folder.
    QString path = m_handOver.msg().chooseSaveFile(title, QStringLiteral("Dokument PDF (*.pdf)"), m_settings.DatabaseFolder,
                                                printout().fileStem() + QStringLiteral(".pdf"));
    // An empty path means the dialog was cancelled and is returned as it is; a name typed without
    // an extension gets .pdf.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    return path;
}

bool PrintPreview::writePdfWithNotice(const QString &path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString err;
    bool refused = false;
    // Remembered so the preview returns to the numbers view after writing.
    const bool numbers = SSCommand13->isChecked();
    // The numbers are a view of the preview; paper and PDF carry the captions' texts.
    setCaptionNumbers(false);
    bool ok = false;
    // With an issued document the PDF is written through issuing, otherwise straight from the
    // printout.
    if (std::optional<issuing::Document> doc = issuedDocument()) {
        const issuing::Outcome issue = issuing::toPdf(m_db, *doc, path, m_settings.ownFiles());
        ok = issue.ok;
        refused = issue.refused;
        err = issue.error;
    } else {
        ok = printout::writePdf(printout(), path, m_settings.ownFiles(), &err, &refused);
    }
    setCaptionNumbers(numbers);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        m_handOver.msg().beep();
        // A refused write shows its error text alone; other failures name the path and put the
        // error in brackets on a new line.
        m_handOver.msg().Komunikat(refused ? err
                                        : QStringLiteral("Nie można zapisać pliku ") + QDir::toNativeSeparators(path)
                                              + QLatin1Char('\r') + QStringLiteral("(") + err + QStringLiteral(")"),
                                2, 16, kUwaga);
        return false;
    }
    m_handOver.msg().Komunikat(QStringLiteral("Zapisano wydruk w pliku PDF:") + m_settings.NewLine
                                + QDir::toNativeSeparators(path),
                            2, 64, QStringLiteral("Info"));
    return true;
}

void PrintPreview::printAll()
{
    // An empty hasPrinter counts as no printer.
    if (!hasPrinter || !hasPrinter()) {
        // Nothing to print on: the pages go into a PDF file that the user names.
        const QString path = askPdfPath(QStringLiteral("Brak drukarki – zapisz wydruk jako PDF"));
        if (!path.isEmpty())
            writePdfWithNotice(path);
        return;
    }
    QString err;
    // Without openPrinter, or when it returns nothing, ok stays false and err holds whatever
    // openPrinter reported.
    std::unique_ptr<Surface> printer = openPrinter ? openPrinter(&err) : nullptr;
    bool ok = printer != nullptr;
    if (printer) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool numbers = SSCommand13->isChecked();
        setCaptionNumbers(false);
        if (std::optional<issuing::Document> doc = issuedDocument()) {
            // The issued path prints through issuing onto the printer surface and takes its error
            // text from the outcome.
            const issuing::Outcome issue = issuing::toSurface(m_db, *doc, *printer);
            ok = issue.ok;
            err = issue.error;
        } else {
            ok = printout::printAll(printout(), *printer);
            // Other printouts get an error text only when the surface is a DocumentSurface.
            if (!ok)
                if (auto *d = dynamic_cast<DocumentSurface *>(printer.get()))
                    err = d->error();
        }
        setCaptionNumbers(numbers);
        QApplication::restoreOverrideCursor();
    }
    // A successful print shows no message; only a failure beeps and reports.
    if (!ok) {
        m_handOver.msg().beep();
        m_handOver.msg().Komunikat(QStringLiteral("Wydruk nie powiódł się.") + QLatin1Char('\r') + QStringLiteral("(")
                                    + err + QStringLiteral(")"),
                                2, 16, kUwaga);
    }
}

void PrintPreview::savePdf()
{
    const QString path = askPdfPath(QStringLiteral("Zapisz jako PDF"));
    if (!path.isEmpty())
        writePdfWithNotice(path);
}

void PrintPreview::savePicture()
{
    QString err;
    // An empty path signals failure, with err saying why.
    const QString path = gif::SavePagePicture(m_settings.DatabaseFolder, objectName(), Picture1->image(), &err);
    if (path.isEmpty()) {
        m_handOver.msg().beep();
        m_handOver.msg().Komunikat(QStringLiteral("Nie zapisano obrazu strony.") + QLatin1Char('\r') + QStringLiteral("(")
                                    + err + QStringLiteral(")"),
                                2, 16, kUwaga);
        return;
    }
    m_handOver.msg().Komunikat(QStringLiteral("Zapisano obraz jako : ") + m_settings.NewLine + QDir::toNativeSeparators(path),
                            2, 64, QStringLiteral("Info"));
}

void PrintPreview::copyToClipboard()
{
    QClipboard *cb = QApplication::clipboard();
    cb->clear();
    // The image copied is the shown sheet at the current zoom.
    cb->setImage(Picture1->image());
    m_handOver.msg().Komunikat(QStringLiteral("Skopiowano do schowka"), 2, 64, QStringLiteral("Info"));
}

int PrintPreview::captionAt(const QPoint &pos)
{
    // Pixels per twip at the screen resolution: at 96 dpi this is 96 / 1440 ≈ 0.0667, so a click
    // 150 pixels right of the picture's corner lies 2250 twips in.
    const double perTwip = twipsDpi() / 1440.0;
    const QPointF at(pos.x() / perTwip, pos.y() / perTwip);
    // The boxes come from a fresh layout at the current zoom; each is widened by 15 twips on every
    // side so that points just outside a caption's text still count, and the first box containing
    // the point wins.
    for (const CaptionHit &h : captionHits(m_zoom.zoom))
        if (h.box.adjusted(-15, -15, 15, 15).contains(at))
            return h.caption;
    return 0;
}

void PrintPreview::editCaptions()
{
    CaptionTable &table = captionTable();
    {
        // The editor opens on the caption last clicked; its scope ends before the page is
        // refreshed.
        OpisDruk editor(m_handOver, table, this, objectName());
        editor.selectCaption(clickedCaption);
        editor.exec();
        // The caption file is written only when the dialog was accepted; a failed write is
        // reported with the path and the error.
        if (m_handOver.DialogAccepted) {
            const QString path = captions::filePath(m_settings.DatabaseFolder, objectName());
            QString err;
            if (!captions::write(path, table, &err)) {
                m_handOver.msg().beep();
                m_handOver.msg().Komunikat(QStringLiteral("Nie zapisano pliku sterującego wydrukiem ")
                                            + QDir::toNativeSeparators(path) + QLatin1Char('\r')
                                            + QStringLiteral("(") + err + QStringLiteral(")"),
                                        2, 16, kUwaga);
            }
        }
    }
    // Whether or not the dialog was accepted, the issue is planned again and zoomOne resets the
    // zoom to 1, redraws and lays out the window.
    refreshIssue();
    zoomOne();
}

// --- The certificate ---

int CertificatePrintout::documentPageCount() const { return certificate::documentPageCount(m_data); }

void CertificatePrintout::drawDocumentPage(Surface &s, int index, double zoom, bool picture)
{
    certificate::drawDocumentPage(s, zoom, index, m_data, picture);
}

QString CertificatePrintout::fileStem() const
{
    // A fixed prefix plus the file-name part of the check's NumerS text.
    return QStringLiteral("Swiadectwo_") + printout::fileNamePart(m_data.check.text(QStringLiteral("NumerS")));
}

DrukS::DrukS(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, CertificateData &data,
             QWidget *parent)
    : PrintPreview(db, handOver, settings, QStringLiteral("DrukS"), QStringLiteral("Podgląd wydruku wzoru karty badań"), parent),
      m_sel(sel), m_data(data), m_printout(data)
{
    // PageNo is set before start, which draws through drawShownPage and reads it.
    PageNo = 1;
    SSCommandDcc = new QToolButton(SSPanel1);
    SSCommandDcc->setObjectName(QStringLiteral("SSCommandDcc"));
    SSCommandDcc->setToolTip(QStringLiteral("Zapisz świadectwo jako DCC (XML)"));
    SSCommandDcc->setGeometry(twRect(6950, 30, 1800, 345));
    SSCommandDcc->setAutoRaise(true);
    SSCommandDcc->setText(QStringLiteral("Zapisz DCC"));
    connect(SSCommandDcc, &QToolButton::clicked, this, &DrukS::saveDcc);
    // Called last, once the DCC button and the members drawShownPage needs are in place.
    start();
}

void DrukS::saveDcc()
{
    // The document carries what this preview shows: its check, gauge and date of issue.
    DccData d = printing::dccData(m_db, m_handOver, m_settings, m_sel);
    d.check = m_data.check;
    d.gauge = m_data.gauge;
    d.PrintDate = m_data.PrintDate;
    d.ValueFormat = m_data.ValueFormat;
    // A non-empty problem text stops the save before any file dialog is shown.
    if (const QString why = dcc::problem(d); !why.isEmpty()) {
        m_handOver.msg().beep();
        m_handOver.msg().Komunikat(why, 2, 16, kUwaga);
        return;
    }
    QString path = m_handOver.msg().chooseSaveFile(QStringLiteral("Zapisz świadectwo DCC"),
                                                 QStringLiteral("Świadectwo DCC (*.xml)"), m_settings.DatabaseFolder,
                                                 dcc::fileStem(d.check) + QStringLiteral(".xml"));
    if (path.isEmpty())
        return;
    // The same extension rule as for PDF: .xml is added only when none was typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xml");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString err;
    bool refused = false;
    const bool ok = dcc::save(d, path, m_settings.ownFiles(), &err, &refused);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        m_handOver.msg().beep();
        // A refused save shows its error text alone; other failures name the path.
        m_handOver.msg().Komunikat(refused ? err
                                        : QStringLiteral("Nie można zapisać pliku ") + QDir::toNativeSeparators(path)
                                              + QLatin1Char('\r') + QStringLiteral("(") + err + QStringLiteral(")"),
                                2, 16, kUwaga);
        return;
    }
    m_handOver.msg().Komunikat(QStringLiteral("Zapisano świadectwo DCC w pliku:") + m_settings.NewLine
                                + QDir::toNativeSeparators(path),
                            2, 64, QStringLiteral("Info"));
}

CaptionTable &DrukS::captionTable() { return m_data.captions; }

std::optional<issuing::Document> DrukS::issuedDocument()
{
    // Always returns a document, so the certificate's printing and PDF go through issuing;
    // m_chosenPrintDate carries the date taken in start.
    return issuing::Document{m_printout, issued::Kind::Certificate, m_data.check.integer(QStringLiteral("IDid")),
                             m_data.PrintDate, &m_data.issueLine, m_data.logo, m_chosenPrintDate};
}

void DrukS::drawShownPage(Surface &s, double zoom)
{
    // The sheet shown stays within the document when texts or captions changed its length, and
    // follows PageNo when that was set to the other page.
    const int first = certificate::sheetCount(m_data, 1);
    // Brings m_sheet back into range when the document has become shorter.
    m_sheet = std::clamp(m_sheet, 0, certificate::documentPageCount(m_data) - 1);
    // Example: if page 1 takes two of three sheets (first = 2), sheet 1 belongs to page 1; with
    // PageNo 2 the shown sheet jumps to sheet 2, where page 2 starts.
    if (PageNo != (m_sheet < first ? 1 : 2))
        m_sheet = PageNo == 1 ? 0 : first;
    certificate::drawDocumentPage(s, zoom, m_sheet, m_data, true);
}

QVector<CaptionHit> DrukS::captionHits(double zoom)
{
    QVector<CaptionHit> hits;
    RecordingSurface r;
    // Pointing the data at a local vector makes drawing record caption boxes; it is reset
    // afterwards so ordinary drawing collects nothing. The layout runs on a RecordingSurface with
    // picture false, so the preview image is left alone.
    m_data.captionHits = &hits;
    certificate::drawDocumentPage(r, zoom, m_sheet, m_data, false);
    m_data.captionHits = nullptr;
    return hits;
}

void DrukS::turnPage(bool forward)
{
    const int count = certificate::documentPageCount(m_data);
    // The step is clamped, so turning past either end keeps the first or last sheet.
    m_sheet = std::clamp(m_sheet + (forward ? 1 : -1), 0, count - 1);
    // PageNo follows from which page the new sheet falls on.
    PageNo = m_sheet < certificate::sheetCount(m_data, 1) ? 1 : 2;
}

QString DrukS::pageLabel() const
{
    // The label counts sheets, not pages.
    return QStringLiteral("%1/%2").arg(m_sheet + 1).arg(certificate::documentPageCount(m_data));
}

// --- The test report ---

int ReportPrintout::documentPageCount() const { return int(report::sheets(m_data).size()); }

void ReportPrintout::drawDocumentPage(Surface &s, int index, double zoom, bool picture)
{
    report::drawSheet(s, zoom, report::sheets(m_data), index, m_data, picture);
}

QString ReportPrintout::fileStem() const
{
    // Named like the certificate, with its own prefix.
    return QStringLiteral("Raport_") + printout::fileNamePart(m_data.check.text(QStringLiteral("NumerS")));
}

DrukR::DrukR(Database &db, HandOver &handOver, RunSettings &settings, ReportData &data, QWidget *parent)
    : PrintPreview(db, handOver, settings, QStringLiteral("DrukR"), QStringLiteral("Podgląd wydruku"), parent), m_data(data),
      m_printout(data)
{
    SSCommand11 = new QPushButton(QStringLiteral("Drugie sprawdzenie"), SSPanel1);
    SSCommand11->setObjectName(QStringLiteral("SSCommand11"));
    SSCommand11->setGeometry(twRect(7200, 30, 1845, 345));
    // The second-check button is shown only when IleSpr is 2.
    SSCommand11->setVisible(m_data.check.integer(QStringLiteral("IleSpr")) == 2);
    connect(SSCommand11, &QPushButton::clicked, this, &DrukR::switchSeries);

    // Table and chart show the first series, as its results do.
    report::WypTablica(m_db, m_data, 1, m_data.applyDeviations);
    // The pager takes the page counts from the data once the first series' table has been built.
    m_pager.MainPageCount = m_data.mainPageCount();
    m_pager.ExtraPageCount = m_data.extraPageCount();
    // Set before start, which draws the first page.
    PageNo = 1;
    start();
}

CaptionTable &DrukR::captionTable() { return m_data.captions; }

std::optional<issuing::Document> DrukR::issuedDocument()
{
    return issuing::Document{m_printout, issued::Kind::Report, m_data.check.integer(QStringLiteral("IDid")),
                             m_data.PrintDate, &m_data.issueLine, m_data.logo, m_chosenPrintDate};
}

void DrukR::drawShownPage(Surface &s, double zoom)
{
    // Page 2 is shown as page 3 when mainPageCount is 2; PageNo itself changes, so the pager is
    // told page 3.
    if (PageNo == 2 && m_data.mainPageCount() == 2)
        PageNo = 3;
    m_pager.PageNo = PageNo;
    const QVector<report::Sheet> all = report::sheets(m_data);
    // indexOf with sheet 0 finds the page's first sheet; the loop then moves forward as far as
    // m_sheet allows.
    int index = report::indexOf(all, PageNo, m_pager.ExtraPageIndex, 0);
    // A continuation sheet of the page, while the page still has it.
    while (index + 1 < all.size() && all[index + 1].pageNo == PageNo
           && all[index + 1].extraPageIndex == m_pager.ExtraPageIndex && all[index + 1].sheet <= m_sheet)
        ++index;
    // m_sheet takes the sheet actually found, so a value past the page's end shrinks to its last
    // sheet: with sheets 0 and 1 and m_sheet 3, the loop stops on sheet 1. An empty sheet list
    // gives 0.
    m_sheet = all.isEmpty() ? 0 : all[index].sheet;
    // The entry captionHits lays out again.
    m_index = index;
    report::drawSheet(s, zoom, all, index, m_data, true);
    // The label counts every sheet of the whole report, for example 4/9.
    m_label = QStringLiteral("%1/%2").arg(index + 1).arg(all.size());
    // Focus goes to the picture so that its keys reach the event filter.
    Picture1->setFocus();
}

QVector<CaptionHit> DrukR::captionHits(double zoom)
{
    QVector<CaptionHit> hits;
    RecordingSurface r;
    m_data.captionHits = &hits;
    // Uses m_index from the last drawShownPage, so the boxes belong to the sheet on screen.
    report::drawSheet(r, zoom, report::sheets(m_data), m_index, m_data, false);
    m_data.captionHits = nullptr;
    return hits;
}

void DrukR::turnPage(bool forward)
{
    m_pager.PageNo = PageNo;
    const QVector<report::Sheet> all = report::sheets(m_data);
    // The same 2-to-3 mapping as in drawShownPage, but looking up the current sheet m_sheet.
    const int index = report::indexOf(all, PageNo == 2 && m_data.mainPageCount() == 2 ? 3 : PageNo,
                                      m_pager.ExtraPageIndex, m_sheet);
    // Sheets of one page first, then the pages of the sequence.
    if (forward && index + 1 < all.size() && all[index + 1].sheet > 0) {
        ++m_sheet;
        return;
    }
    // Going back first steps through the earlier sheets of the same page.
    if (!forward && m_sheet > 0) {
        --m_sheet;
        return;
    }
    // The pager's position before the move, to tell whether next or previous actually moved it.
    const int before = m_pager.PageNo, beforeIndex = m_pager.ExtraPageIndex;
    if (forward)
        m_pager.next();
    else
        m_pager.previous();
    PageNo = m_pager.PageNo;
    const bool moved = before != m_pager.PageNo || beforeIndex != m_pager.ExtraPageIndex;
    if (!moved)
        return;   // the last (or first) page of the sequence: the sheet shown stays
    // A page reached going forward starts on its first sheet.
    m_sheet = 0;
    if (!forward) {
        // Back onto the last sheet of the previous page.
        const int p = PageNo == 2 && m_data.mainPageCount() == 2 ? 3 : PageNo;
        // Going back, the largest sheet number with that page and extra-page index is its last
        // sheet, for example 2 for a page on sheets 0, 1 and 2.
        for (const report::Sheet &sh : all)
            if (sh.pageNo == p && sh.extraPageIndex == m_pager.ExtraPageIndex)
                m_sheet = std::max(m_sheet, sh.sheet);
    }
}

// Before the first draw m_label is empty and the pager's own label is used.
QString DrukR::pageLabel() const { return m_label.isEmpty() ? m_pager.label() : m_label; }

void DrukR::switchSeries()
{
    // Picks the series other than ShownSeries; the button text is set to name the series other
    // than the one chosen here.
    const int series = m_data.ShownSeries == 1 ? 2 : 1;
    SSCommand11->setText(series == 2 ? QStringLiteral("Pierwsze sprawdzenie") : QStringLiteral("Drugie sprawdzenie"));
    report::WypTablica(m_db, m_data, series, m_data.applyDeviations);
    // The issue is planned again and the page redrawn from the new series' table.
    refreshIssue();
    redraw();
}

void PrintPreview::showCaptionNumbers(bool on)
{
    // Caption numbers only change the view: redraw shows them, while printing and PDF switch them
    // off for their run.
    setCaptionNumbers(on);
    redraw();
}
