#pragma once
// The print preview shared by both printouts: a maximised window with a tool bar (page turning,
// zoom, print all, PDF, picture file, clipboard, caption editor) over one page drawn on a white
// page picture that the scroll bars move. DrukS previews the certificate, DrukR the test report.
#include "print/captions.h"
#include "print/certificate.h"
#include "print/report.h"
#include "print/issuing.h"
#include "print/printout.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>
#include <optional>

class Database;
class HandOver;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QToolButton;
class RunSettings;
class Surface;
struct Selection;

// The zoom of the page picture: steps of 0.1 tested on the accumulated value, "Powiększ" while
// below 2, "Pomniejsz" while above 0.5; a button that reaches its limit is disabled until the next
// zoom change.
struct ZoomSteps {
    double zoom = 1.2;
    bool canZoomIn = true;
    bool canZoomOut = true;
    void zoomIn();
    void zoomOut();
    void one();
};

// The page picture: the drawing of the shown page.
class PagePicture : public QWidget {
    Q_OBJECT
public:
    explicit PagePicture(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QImage m_image;
};

class PrintPreview : public QDialog {
    Q_OBJECT
public:
    ~PrintPreview() override;

    double zoom() const { return m_zoom.zoom; }
    int PageNo = 1;
    // The captions of the window's control file (PrintCaptions).
    virtual CaptionTable &captionTable() = 0;

    // Tool bar (objectName as named here).
    QWidget *SSPanel1 = nullptr;
    QToolButton *SSCommand1 = nullptr;   // "<<"
    QLabel *Label1 = nullptr;            // "n/total"
    QToolButton *SSCommand2 = nullptr;   // ">>"
    QToolButton *SSCommand6 = nullptr;   // "Pomniejsz"
    QToolButton *SSCommand7 = nullptr;   // "Powiększenie 1:1"
    QToolButton *SSCommand5 = nullptr;   // "Powiększ"
    QToolButton *SSCommand3 = nullptr;   // "Drukuj wszystko"
    QToolButton *SSCommand12 = nullptr;  // "Zapisz PDF"
    QToolButton *SSCommand8 = nullptr;   // "Zapisz obraz na dysku"
    QToolButton *SSCommand9 = nullptr;   // "Kopiuj do schowka"
    QToolButton *SSCommand10 = nullptr;  // "Edycja pliku językowego"
    QToolButton *SSCommand13 = nullptr;  // "Numery opisów": each caption's number in place of its text
    QComboBox *Combo2 = nullptr;         // caption language, hidden
    QScrollBar *Pio = nullptr;           // vertical
    QScrollBar *Poz = nullptr;           // horizontal
    PagePicture *Picture1 = nullptr;
    QWidget *Picture2 = nullptr;         // the page's shadow

    // The system's printer; tests replace them. Without a printer "Drukuj wszystko" writes a PDF file.
    std::function<bool()> hasPrinter;
    std::function<std::unique_ptr<Surface>(QString *error)> openPrinter;

    // The tool bar's commands.
    void previousPage();
    void nextPage();
    void zoomOut();
    void zoomOne();
    void zoomIn();
    void printAll();
    void savePdf();
    void savePicture();
    void copyToClipboard();
    void editCaptions();
    void showCaptionNumbers(bool on);
    // The caption drawn at a point of the page picture (pixels); 0 when there is none.
    int captionAt(const QPoint &pos);
    // The caption last clicked on the page: the caption editor opens at its row.
    int clickedCaption = 0;
    // Where the captions of the shown page are drawn at the zoom, in twips of the page picture.
    virtual QVector<CaptionHit> captionHits(double zoom) = 0;

    // Draws the shown page on the page picture again.
    void redraw();

protected:
    PrintPreview(Database &db, HandOver &handOver, RunSettings &settings, const QString &name, const QString &caption, QWidget *parent);
    // Reads the control file and draws the first page; the subclass calls it once its data is ready.
    void start();

    virtual Printout &printout() = 0;
    // Draws the shown page (PageNo) on the picture at the zoom.
    virtual void drawShownPage(Surface &s, double zoom) = 0;
    virtual void turnPage(bool forward) = 0;
    virtual QString pageLabel() const = 0;
    virtual void setCaptionNumbers(bool on) = 0;
    // The printout as the document that printing or saving issues (see print/issuing.h).
    virtual std::optional<issuing::Document> issuedDocument() = 0;
    // The page shows what printing it now would issue: the issue's print date and issue line.
    void refreshIssue();
    // The print date chosen before the preview opened: the date of a new issue.
    QString m_chosenPrintDate;

    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    Database &m_db;
    HandOver &m_handOver;
    RunSettings &m_settings;

private:
    void buildWidgets();
    void layoutWindow();
    void placePicture();
    // The zoom buttons follow the zoom's limits; the page is drawn again at the new zoom.
    void zoomChanged();
    bool writePdfWithNotice(const QString &path);
    QString askPdfPath(const QString &title);

    ZoomSteps m_zoom;
    QWidget *m_area = nullptr;
};

// The certificate on its two pages.
class CertificatePrintout : public Printout {
public:
    explicit CertificatePrintout(CertificateData &data) : m_data(data) {}
    int documentPageCount() const override;
    void drawDocumentPage(Surface &s, int index, double zoom, bool picture) override;
    QString fileStem() const override;

private:
    CertificateData &m_data;
};

// DrukS, "Podgląd wydruku wzoru karty badań": pages 1/2 and 2/2 of the certificate.
class DrukS : public PrintPreview {
    Q_OBJECT
public:
    // The data's captions are read from DrukS.TXT when the window opens.
    DrukS(Database &db, HandOver &handOver, RunSettings &settings, Selection &sel, CertificateData &data, QWidget *parent = nullptr);

    CaptionTable &captionTable() override;
    QVector<CaptionHit> captionHits(double zoom) override;

    QToolButton *SSCommandDcc = nullptr;   // "Zapisz DCC"
    // "Zapisz DCC": the certificate as a DCC document in a file the user names.
    void saveDcc();

protected:
    Printout &printout() override { return m_printout; }
    void drawShownPage(Surface &s, double zoom) override;
    void turnPage(bool forward) override;
    QString pageLabel() const override;
    void setCaptionNumbers(bool on) override { m_data.captionNumbers = on; }
    std::optional<issuing::Document> issuedDocument() override;

private:
    Selection &m_sel;
    CertificateData &m_data;
    CertificatePrintout m_printout;
    int m_sheet = 0;   // the sheet shown, over both pages
};

// The test report: the pages of the sequence in order.
class ReportPrintout : public Printout {
public:
    explicit ReportPrintout(ReportData &data) : m_data(data) {}
    int documentPageCount() const override;
    void drawDocumentPage(Surface &s, int index, double zoom, bool picture) override;
    QString fileStem() const override;

private:
    ReportData &m_data;
};

// DrukR, "Podgląd wydruku": the test report, with the switch between the two series of a check that has them.
class DrukR : public PrintPreview {
    Q_OBJECT
public:
    // The first series is loaded from the database when the window opens.
    DrukR(Database &db, HandOver &handOver, RunSettings &settings, ReportData &data, QWidget *parent = nullptr);

    CaptionTable &captionTable() override;
    QVector<CaptionHit> captionHits(double zoom) override;
    ReportPager &pager() { return m_pager; }
    const ReportData &data() const { return m_data; }

    // "Drugie sprawdzenie" / "Pierwsze sprawdzenie".
    void switchSeries();
    QPushButton *SSCommand11 = nullptr;

protected:
    Printout &printout() override { return m_printout; }
    void drawShownPage(Surface &s, double zoom) override;
    void turnPage(bool forward) override;
    QString pageLabel() const override;
    void setCaptionNumbers(bool on) override { m_data.captionNumbers = on; }
    std::optional<issuing::Document> issuedDocument() override;

private:
    ReportData &m_data;
    ReportPrintout m_printout;
    ReportPager m_pager;
    int m_sheet = 0;     // the sheet of the shown page
    int m_index = 0;     // the shown sheet in the whole report
    QString m_label;     // "k/n" over every sheet
};
