/*
 * Builds and drives the results part of the window: the list of checks for the selected gauge, the
 * eleven result boxes, the error table with its in-place editor, and the chart. gaugeSelected()
 * rebuilds the list through WypG2() and shows the current row. showCheck() is the single path that
 * clears everything, loads the selected series, evaluates and stores it when the gauge's points
 * are known, and then fills the table, chart and boxes. List moves, the date box, the series
 * button and the deviation box all end in showCheck(). m_quiet keeps programmatic row changes from
 * re-entering it. Edits to a reading are written straight to the database, without re-evaluation
 * until the next showCheck().
 */
#include "checks/resultsview.h"

#include "checks/correctionreason.h"
#include "checks/errorgrid.h"
#include "checks/export.h"
#include "core/numbers.h"
#include "core/resultboxes.h"
#include "requirements/rozw.h"
#include "state/gaugedata.h"
#include "state/handover.h"
#include "state/registerstate.h"
#include "state/runsettings.h"
#include "state/selection.h"
#include "store/database.h"
#include "store/history.h"
#include "ui/komuwagafrm.h"
#include "ui/titledframe.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <cmath>

static void initPictures()
{
    // The function-local static runs its initializer once, so the resource registration happens
    // once however many views are built.
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)done;
}

namespace {

const QString kUwaga = QStringLiteral("UWAGA !!!");

QFont gridFont(const QWidget *w)
{
    QFont f = w->font();
    f.setPointSizeF(8);
    return f;
}

QString errorTableTitle(int series)
{
    return series == 2 ? QStringLiteral("Błędy wskazań [µm] dla drugiego sprawdzenia")
                       : QStringLiteral("Błędy wskazań [µm] dla pierwszego sprawdzenia");
}

// Margin of a value on either side in its cell of Grid2, in pixels: a minus sign never touches the
// grid line before it.
constexpr int kValueMargin = 2;

// The grid font, made smaller where the screen's resolution would not let the widest value the
// formats give ("-88,88") stand whole in a value column.
QFont errorGridFont(const QWidget *w)
{
    // Shrinks the font in quarter points until "-88,88" fits the column minus both margins. It
    // stops at 6 pt even when the text still does not fit.
    QFont f = gridFont(w);
    const int room = tw(errorGridColumnWidth(2)) - 2 * kValueMargin;
    while (f.pointSizeF() > 6 && QFontMetricsF(f).horizontalAdvance(QStringLiteral("-88,88")) > room)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    return f;
}

// Grid2's cells; the direction pictures stand centred in their column. The texts are drawn whole
// with a narrow margin: a 500-twip column holds "-12,34" only so (the style's margins cut it to
// "-1…").
class ErrorGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Every column but 1 holds text: the style draws the background and selection with the
        // text removed, then the text is drawn over it with the narrow margin.
        if (index.column() != 1) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            const QString text = opt.text;
            opt.text.clear();
            const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
            p->save();
            p->setFont(opt.font);
            p->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                           : QPalette::Text));
            p->drawText(opt.rect.adjusted(kValueMargin, 0, -kValueMargin, 0), int(opt.displayAlignment), text);
            p->restore();
            return;
        }
        // Column 1 holds a direction picture. Its pixel size is divided by the device pixel ratio,
        // so it is centred by its logical size on high-density screens.
        p->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
        const QPixmap pm = index.data(Qt::DecorationRole).value<QPixmap>();
        if (!pm.isNull()) {
            const QRect r(QPoint(0, 0), pm.size() / pm.devicePixelRatio());
            p->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, r.size(), option.rect), pm);
        }
    }
};

QFrame *borderShape(TitledFrame *frame, const char *name, double left, double top, double width, double height)
{
    auto *shape = new QFrame;
    shape->setObjectName(QLatin1String(name));
    shape->setFrameShape(QFrame::Box);
    shape->setFrameShadow(QFrame::Plain);
    shape->setLineWidth(1);
    frame->place(shape, left, top, width, height);
    return shape;
}

void setBase(QWidget *w, const QColor &c)
{
    // Returns early when the colour is already set, so repeated fills do not replace the palette
    // needlessly.
    if (w->palette().color(QPalette::Base) == c)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

} // namespace

// --- ChartPicture ---

ChartPicture::ChartPicture(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setFixedSize(tw(chart::kPictureWidth), tw(chart::kPictureHeight));
    m_chart = blank();
}

QImage ChartPicture::blank() const
{
    QImage img(tw(chart::kPictureWidth), tw(chart::kPictureHeight), QImage::Format_RGB32);
    // Records the screen resolution in the image. For example, 96 dpi gives 96 / 0.0254 ≈ 3780
    // dots per metre, so the copied picture keeps its intended physical size.
    const int dpm = int(std::lround(twipsDpi() / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    return img;
}

void ChartPicture::draw(const chart::Data &data)
{
    // Starts from a blank image each time, so nothing of the previous chart remains under the new
    // one.
    m_chart = blank();
    QPainter p(&m_chart);
    PainterSurface s(p);
    chart::Wykres(s, data);
    p.end();
    update();
}

void ChartPicture::clearChart()
{
    m_chart = blank();
    update();
}

void ChartPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_chart);
    // The overlay (scale value and band) is painted over the stored image on every paint, so
    // moving the band needs only update() and not a redraw of the chart.
    PainterSurface s(p);
    chart::drawOverlay(s, m_overlay);
}

// --- ResultsView ---

QColor ResultsView::redBox() { return QColor(255, 0, 0); }

ResultsView::ResultsView(Database &db, HandOver &handOver, RunSettings &settings, RegisterState &reg, Selection &sel,
                         const ResultFrames &frames, CheckWindowHost &host)
    : m_db(db), m_handOver(handOver), m_settings(settings), m_reg(reg), m_sel(sel), m_frames(frames), m_host(host)
{
    // The resources must be registered before buildWidgets loads the pictures from them.
    initPictures();
    buildWidgets();
    // Keeps the check box in step when the setting changes elsewhere, for example from a menu.
    connect(&m_settings, &RunSettings::menusChanged, this, &ResultsView::syncDeviationBox);
    syncDeviationBox();
}

ResultsView::~ResultsView() = default;

void ResultsView::buildWidgets()
{
    // --- "Kolejne sprawdzenia" ---
    TitledFrame *fk = m_frames.Kolejne;
    Shape4 = borderShape(fk, "Shape4", 60, 375, 2925, 3270);
    Grid3 = new QTableWidget;
    Grid3->setObjectName(QStringLiteral("Grid3"));
    fk->place(Grid3, 75, 390, 2895, 3240);
    Grid3->setFrameShape(QFrame::NoFrame);
    Grid3->setFont(gridFont(Grid3));
    Grid3->setColumnCount(2);
    Grid3->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Sprawdził")});
    Grid3->setColumnWidth(0, tw(1065));
    Grid3->setColumnWidth(1, tw(1500));
    Grid3->verticalHeader()->hide();
    Grid3->verticalHeader()->setDefaultSectionSize(tw(255));
    Grid3->horizontalHeader()->setFixedHeight(tw(285));
    Grid3->horizontalHeader()->setHighlightSections(false);
    Grid3->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid3->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The highlighted row is always the shown check: every change of the current row shows it,
    // also while the mouse drags over the list. A click shows the row again only when its press
    // did not already make it current (a click on the check already shown recomputes it).
    Grid3->viewport()->installEventFilter(this);
    // Ignores changes made while m_quiet is set, along with a negative row. The grid's zero-based
    // row becomes the one-based row used everywhere else.
    connect(Grid3, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        if (m_quiet || row == previousRow || row < 0)
            return;
        m_shownSincePress = true;
        onGrid3CurrentChanged(row + 1);
    });
    connect(Grid3, &QTableWidget::cellClicked, this, [this](int row, int) {
        // m_shownSincePress is cleared on each press by eventFilter. If the press already changed
        // the current row, the click does not show that row a second time.
        if (!m_quiet && row >= 0 && !m_shownSincePress)
            selectCheckRow(row + 1);
    });

    Text7 = new QLineEdit;
    Text7->setObjectName(QStringLiteral("Text7"));
    fk->place(Text7, 60, 3705, 2220, 315);
    // The filter turns a double click here into applying the date filter, while typing only jumps
    // to the first matching date.
    Text7->installEventFilter(this);
    connect(Text7, &QLineEdit::textChanged, this, &ResultsView::dateSearch);

    SSPanel1 = new QPushButton(QStringLiteral("1/2"));
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    QFont bold = SSPanel1->font();
    bold.setBold(true);
    SSPanel1->setFont(bold);
    SSPanel1->setToolTip(QStringLiteral("Seria pomiarów"));
    fk->place(SSPanel1, 2340, 3690, 645, 345);
    SSPanel1->hide();
    connect(SSPanel1, &QPushButton::clicked, this, &ResultsView::switchSeries);

    // --- "Wyniki sprawdzenia" ---
    TitledFrame *fw = m_frames.Wyniki;
    // A narrow face: the longest captions must fit beside their boxes.
    const QFont small = komUwagaFont(7.5);
    const double firstRow = 390, rowStep = 285;
    int position = 0;
    // Rows are placed by their position in the table, but the widget arrays are indexed by box
    // number, so XPText1[0] is the last row on screen.
    for (const ResultBoxDef &def : resultBoxDefs()) {
        const std::size_t b = std::size_t(def.box);
        const double top = firstRow + position * rowStep;
        auto *caption = new QLabel(QString::fromUtf8(def.caption));
        // Caption names use 11 + box and unit names use 22 + box, keeping the two name ranges
        // apart for boxes 0 to 10.
        caption->setObjectName(QStringLiteral("Label1_%1").arg(11 + def.box));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setFont(small);
        fw->place(caption, 15, top, 2295, 270);
        auto *box = new QLineEdit;
        box->setObjectName(QStringLiteral("XPText1_%1").arg(def.box));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setFont(small);
        box->setFocusPolicy(Qt::NoFocus);
        setBase(box, Qt::white);
        fw->place(box, 2340, top, 585, 270);
        auto *unit = new QLabel(QString::fromUtf8(def.unit));
        unit->setObjectName(QStringLiteral("Label1_%1").arg(22 + def.box));
        unit->setFont(small);
        fw->place(unit, 2955, top, 375, 270);
        captionLabel[b] = caption;
        XPText1[b] = box;
        unitLabel[b] = unit;
        ++position;
    }
    Image3 = new QLabel;
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setPixmap(QPixmap(QStringLiteral(":/pictures/shield.png")));
    Image3->setAlignment(Qt::AlignCenter);
    fw->place(Image3, 1215, 3570, 495, 495);
    Image3->hide();
    SSCommand10 = new QToolButton;
    SSCommand10->setObjectName(QStringLiteral("SSCommand10"));
    SSCommand10->setIcon(QIcon(QStringLiteral(":/pictures/rozw.png")));
    SSCommand10->setIconSize(QSize(20, 20));
    SSCommand10->setToolTip(QStringLiteral("Porównanie WYMAGANIA-WYNIKI"));
    fw->place(SSCommand10, 2355, 3615, 435, 405);
    SSCommand10->hide();
    connect(SSCommand10, &QToolButton::clicked, this, &ResultsView::openRequirements);

    // --- "Błędy wskazań" ---
    TitledFrame *fb = m_frames.Bledy;
    Shape5 = borderShape(fb, "Shape5", 45, 360, 6135, 4185);
    m_grid2Model = new ErrorGridModel(this);
    Grid2 = new QTableView;
    Grid2->setObjectName(QStringLiteral("Grid2"));
    fb->place(Grid2, 60, 375, 6105, 4155);
    Grid2->setFrameShape(QFrame::NoFrame);
    Grid2->setFont(errorGridFont(Grid2));
    Grid2->setModel(m_grid2Model);
    Grid2->setItemDelegate(new ErrorGridDelegate(Grid2));
    Grid2->verticalHeader()->hide();
    Grid2->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid2->verticalHeader()->setDefaultSectionSize(tw(255));
    Grid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid2->horizontalHeader()->setFixedHeight(tw(285));
    Grid2->horizontalHeader()->setHighlightSections(false);
    Grid2->horizontalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < ErrorGridModel::kColumns; ++c)
        Grid2->setColumnWidth(c, tw(errorGridColumnWidth(c)));
    Grid2->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid2->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid2->setWordWrap(false);
    Grid2->setCornerButtonEnabled(false);
    connect(Grid2, &QTableView::clicked, this,
            [this](const QModelIndex &i) { errorCellSelected(i.row() + 1, i.column()); });
    // Keyboard moves reach the chart band here, and clicks through the clicked signal. Both pass a
    // one-based row.
    connect(Grid2->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        if (i.isValid())
            errorCellSelected(i.row() + 1, i.column());
    });
    connect(Grid2, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { startEdit(i.row() + 1, i.column()); });

    // The editor is a child of the frame, not of the grid, and startEdit places it over the cell
    // being edited.
    Text2 = new QLineEdit(fb);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setFrame(false);
    Text2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text2->setFont(errorGridFont(Text2));
    Text2->hide();
    Text2->installEventFilter(this);
    // Enter commits the edit. Leaving the editor also commits it, through the FocusOut branch of
    // eventFilter.
    connect(Text2, &QLineEdit::returnPressed, this, &ResultsView::finishEdit);

    // --- "Wykres błędów wskazań " ---
    TitledFrame *fc = m_frames.Wykres;
    Picture1 = new ChartPicture;
    fc->place(Picture1, 60, 375, chart::kPictureWidth, chart::kPictureHeight);
    // The deviation box sits on the frame's title strip, in its colours.
    SSCheck1 = new QCheckBox;
    SSCheck1->setObjectName(QStringLiteral("SSCheck1"));
    fc->place(SSCheck1, 5115, 30, 255, 285);
    SSCheck1->raise();
    SSCheck1Caption = new QLabel(QStringLiteral("uwzględnij odchyłki wskazań głowicy"));
    SSCheck1Caption->setObjectName(QStringLiteral("SSCheck1Caption"));
    SSCheck1Caption->setPalette(fc->titleLabel()->palette());
    QFont strip = komUwagaFont(8);
    strip.setBold(true);
    SSCheck1Caption->setFont(strip);
    fc->place(SSCheck1Caption, 5385, 30, 3390, 285);
    SSCheck1Caption->raise();
    SSCheck1Caption->installEventFilter(this);
    connect(SSCheck1, &QCheckBox::clicked, this, &ResultsView::deviationBoxClicked);
}

bool ResultsView::eventFilter(QObject *watched, QEvent *event)
{
    // Marks a new press so the next click on Grid3 can tell whether the press itself already
    // changed the row.
    if (watched == Grid3->viewport() && event->type() == QEvent::MouseButtonPress)
        m_shownSincePress = false;
    if (watched == Text7 && event->type() == QEvent::MouseButtonDblClick) {
        dateFilter();
        // Returning true consumes the double click, so the line edit does not also select a word.
        return true;
    }
    if (watched == SSCheck1Caption && event->type() == QEvent::MouseButtonRelease) {
        // Clicking the caption acts as a click on the check box, so deviationBoxClicked runs as
        // for the box itself.
        SSCheck1->click();
        return true;
    }
    if (watched == Text2 && event->type() == QEvent::FocusOut) {
        // Leaving the window (a message box, another program) is not leaving the editor.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            finishEdit();
    }
    return QObject::eventFilter(watched, event);
}

void ResultsView::syncDeviationBox()
{
    // Blocking signals keeps the programmatic state change from reaching any handler connected to
    // the box.
    const QSignalBlocker block(SSCheck1);
    SSCheck1->setChecked(m_settings.ApplyDeviceDeviations);
}

void ResultsView::showRequirementControls(bool visible)
{
    Image3->setVisible(visible);
    SSCommand10->setVisible(visible);
}

void ResultsView::setSeriesButtonVisible(bool visible) { SSPanel1->setVisible(visible); }

void ResultsView::setGrid3Row(int row)
{
    // Row changes made here are quiet, so they never trigger showCheck. Rows outside 1 to rowCount
    // are ignored.
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    if (row >= 1 && row <= Grid3->rowCount()) {
        Grid3->setCurrentCell(row - 1, 0);
        Grid3->selectRow(row - 1);
    }
}

// Returns 0 for an empty list. It also returns 0 when rows exist but none is current, since
// currentRow() is then -1.
int ResultsView::grid3Row() const { return Grid3->rowCount() > 0 ? Grid3->currentRow() + 1 : 0; }

void ResultsView::gaugeSelected()
{
    syncDeviationBox();
    // A stored number of decimals the program cannot show is clipped; the table says so.
    Grid2->viewport()->setToolTip(m_sel.ValueFormatNote);
    if (m_sel.currentGauge) {
        const Record &g = *m_sel.currentGauge;
        // Takes the gauge's Skok and Zakres from the record to work out the device deviations at
        // its points before the list is rebuilt and the check is shown.
        m_sel.DevicePointDeviations = WypOd(m_settings.deviationTable(), m_sel.LastPointIndex,
                                              g.num(QStringLiteral("Skok")), g.num(QStringLiteral("Zakres")));
    }
    WypG2();
    setGrid3Row(m_reg.CheckRow);
    showCheck();
}

void ResultsView::WypG2()
{
    // The list is hidden while rows are replaced. Clearing it is done quietly, so no intermediate
    // row gets shown.
    Grid3->hide();
    {
        const QScopedValueRollback<bool> quiet(m_quiet, true);
        Grid3->setRowCount(0);
    }
    m_checks.clear();
    if (m_sel.currentGauge) {
        QString err;
        m_checks = results::checksOfGauge(m_db, m_sel.currentGauge->value(QStringLiteral("ID")),
                                          m_reg.CheckFilter.field, m_reg.CheckFilter.text, m_reg.CheckOrder,
                                          &err);
    }
    // No check to show (no gauge either): the list stands empty under its headings, and there is
    // no table or chart of a previous check.
    if (m_checks.isEmpty()) {
        Grid3->show();
        m_frames.Bledy->hide();
        m_frames.Wykres->hide();
        return;
    }
    {
        const QScopedValueRollback<bool> quiet(m_quiet, true);
        Grid3->setRowCount(int(m_checks.size()));
        for (int i = 0; i < m_checks.size(); ++i) {
            Grid3->setItem(i, 0, new QTableWidgetItem(m_checks[i].text(QStringLiteral("Data"))));
            Grid3->setItem(i, 1, new QTableWidgetItem(m_checks[i].text(QStringLiteral("Nazwisko"))));
        }
    }
    Grid3->show();
    // Keeps the remembered row only when it still exists after filtering. Otherwise the first
    // check is selected.
    setGrid3Row(m_reg.CheckRow >= 1 && m_reg.CheckRow <= m_checks.size() ? m_reg.CheckRow : 1);
    m_frames.Bledy->show();
    m_frames.Wykres->show();
}

// Every box empty, white and in its place: a box a previous check hid comes back.
void ResultsView::clearBoxes()
{
    for (std::size_t b = 0; b < XPText1.size(); ++b) {
        XPText1[b]->clear();
        setBase(XPText1[b], Qt::white);
        XPText1[b]->setToolTip(QString());
        captionLabel[b]->setToolTip(QString());
        XPText1[b]->show();
        captionLabel[b]->show();
        unitLabel[b]->show();
    }
    Image3->setToolTip(QString());
}

void ResultsView::setBox(int box, const QString &text, bool red)
{
    QLineEdit *e = XPText1[std::size_t(box)];
    e->setText(text);
    setBase(e, red ? redBox() : QColor(Qt::white));
}

void ResultsView::showCheck()
{
    // 1. Everything of the previous check goes.
    if (m_editRow >= 0) {
        Text2->hide();
        m_editRow = m_editCol = -1;
    }
    Picture1->clearChart();
    // The scale and the band of the previous check go with its chart.
    Picture1->overlay() = chart::Overlay();
    Picture1->update();
    Grid2->clearSpans();
    // Resets the table model to an empty frame first. The early returns below then leave an empty
    // table, not the previous check's values.
    m_grid2Model->reset(1);
    m_series = results::StoredSeries();
    clearBoxes();
    // Reset so the failure message at the end reflects only this showing.
    m_lastStore = results::StoreOutcome::Unchanged;
    m_frames.Bledy->setTitle(errorTableTitle(m_sel.CurrentSeries));

    // 2.
    showRequirementControls(false);
    // The series button and the second-series command are hidden or disabled here, and steps 4 and
    // 6 turn them back on only for a check that allows it.
    SSPanel1->hide();
    m_frames.DrugaSeria->setEnabled(false);

    // 3.
    if (!m_sel.currentGauge) {
        // Without a gauge, there is no current check either, and nothing else is filled.
        m_sel.currentCheck.reset();
        return;
    }
    const Record &gauge = *m_sel.currentGauge;
    const double skok = gauge.num(QStringLiteral("Skok"));
    // Lays out the table with no reading rows for the gauge's step, so a gauge without checks
    // still shows the headings.
    prepareErrorGrid(*m_grid2Model, 0, skok);

    // 4.
    if (m_checks.isEmpty()) {
        m_sel.currentCheck.reset();
        return;
    }
    // The requirements badge and button are offered only for gauges flagged for automatic
    // checking.
    if (gauge.flag(QStringLiteral("CzySprawdzAuto")))
        showRequirementControls(true);

    // 5.
    int row = grid3Row();
    // Falls back to the first row when nothing or an out-of-range row is current, and stores that
    // choice back into m_reg.
    if (row < 1 || row > m_checks.size())
        row = 1;
    m_reg.CheckRow = row;
    setGrid3Row(row);
    Record &check = m_checks[row - 1];
    m_sel.currentCheck = check;

    // 6. (Nothing can be measured for a gauge whose points are unknown.)
    const bool evaluate = m_sel.GaugeDataFault.isEmpty();
    // A check with two series gets the series switch. A single-series check may gain a second
    // series only when the gauge's points are known.
    if (check.integer(QStringLiteral("IleSpr")) == 2)
        SSPanel1->show();
    else
        m_frames.DrugaSeria->setEnabled(evaluate);

    // 7.
    const int series = m_sel.CurrentSeries == 2 ? 2 : 1;
    m_sel.CurrentCheckId = check.integer(QStringLiteral("IDid"));
    QString err;
    // A failed load or an empty series returns here, leaving the empty table and cleared boxes
    // with no error shown.
    if (!results::loadSeries(m_db, check.value(QStringLiteral("ID")), check.value(QStringLiteral("IDid")),
                             series, m_series, &err)
        || m_series.rows.empty())
        return;

    // 8. and 9.: the table's frame, then the chart step (load, evaluate, store, values, colours, drawing).
    // Without the gauge's points the check is shown as stored: every stored reading, the stored
    // results, no evaluation, no write and no chart.
    int N = m_sel.LastPointIndex;
    if (!evaluate) {
        // Works the last point index out from the rows stored when the gauge's points are unknown.
        // For example, 5 rows give (5 + 1) / 2 * 10 - 1 = 29, and 4 rows give 19. It is capped at
        // kMaxLastPointIndex.
        N = int(qMin<qsizetype>((m_series.rows.size() + 1) / 2 * 10 - 1, kMaxLastPointIndex));
        m_sel.resetPointArrays(N);
    }
    // The table is filled between beginFill and endFill, so its views see one complete change
    // instead of many partial ones.
    m_grid2Model->beginFill();
    prepareErrorGrid(*m_grid2Model, int(m_series.rows.size()), skok);
    WczytajSerie(m_series.rows, N, m_settings.ApplyDeviceDeviations, m_sel.PointDeviations, m_sel.UpErrors,
                 m_sel.DownErrors);
    QString storeError;
    // Evaluation and the write to the database happen on every showing of a check whose gauge
    // points are known.
    if (evaluate) {
        m_sel.ErrorResults = ObliczBledy(m_sel.UpErrors, m_sel.DownErrors, m_sel.evalParams(m_settings.record));
        m_lastStore = results::storeResults(m_db, check, series, m_sel.ErrorResults, &storeError);
    } else {
        // Without evaluation, the results come from the stored fields for this series, so the
        // boxes and histeresis marking still show.
        for (int i = 0; i < ErrorResults::Count; ++i)
            m_sel.ErrorResults.v[std::size_t(i)] = check.num(results::resultField(i, series));
    }
    // The window shows the fresh results even when they could not be stored.
    Record shown = check;
    // Puts the freshly computed results into a copy, so the boxes match the table even though the
    // database still holds the old values.
    if (m_lastStore == results::StoreOutcome::Failed)
        results::putStoredResults(shown, series, m_sel.ErrorResults);
    m_sel.currentCheck = shown;

    WypG3(*m_grid2Model, m_sel.UpErrors, m_sel.DownErrors, N, m_sel.ValueFormat);
    const double M = OznaczHist(*m_grid2Model, N, shown.num(results::resultField(ErrorResults::Histereza, series)),
                                m_sel.ValueFormat);
    m_sel.MaxAbsError = M;
    m_grid2Model->endFill();
    // Merges column 0 over each pair of rows. For example, 7 grid rows give spans at rows 0, 2 and
    // 4; the loop stops at k = 3 because 8 is not below 7.
    for (int k = 0; 2 * k + 2 < m_grid2Model->gridRows(); ++k)
        Grid2->setSpan(2 * k, 0, 2, 1);

    if (evaluate) {
        chart::Data d;
        d.N = N;
        d.M = M;
        d.Zakres = gauge.num(QStringLiteral("Zakres"));
        d.Skok = skok;
        d.up = &m_sel.UpErrors;
        d.down = &m_sel.DownErrors;
        d.deviations = &m_sel.PointDeviations;
        d.applyDeviations = m_settings.ApplyDeviceDeviations;
        Picture1->draw(d);
        // When a mirror surface is attached, it receives the same drawing as the on-screen chart.
        if (m_mirror)
            chart::Wykres(*m_mirror, d);
        Picture1->overlay().M = M;
    }

    // 10. to 13.
    fillBoxes(shown);

    // 14.
    m_frames.Bledy->setTitle(errorTableTitle(series));
    SSPanel1->setText(series == 2 ? QStringLiteral("2/2") : QStringLiteral("1/2"));

    // 15.
    {
        // Setting the first reading cell would otherwise fire currentChanged. errorCellSelected is
        // called once directly afterwards instead.
        const QSignalBlocker block(Grid2->selectionModel());
        Grid2->setCurrentIndex(m_grid2Model->index(0, 1));
    }
    errorCellSelected(1, 1);

    // The store failure is reported only after everything is shown, so the message stands over the
    // fresh results.
    if (m_lastStore == results::StoreOutcome::Failed) {
        m_handOver.msg().beep();
        m_handOver.msg().Komunikat(QStringLiteral("Nie zapisano wyników sprawdzenia w bazie danych.") + QLatin1Char('\r')
                                    + storeError,
                                2, 16, kUwaga);
    }
}

void ResultsView::fillBoxes(const Record &check)
{
    clearBoxes();

    // Assumes a current gauge. showCheck calls this only after its gauge check has passed.
    const Record &gauge = *m_sel.currentGauge;
    const int series = m_sel.CurrentSeries == 2 ? 2 : 1;
    bool met = true;
    for (const ResultBoxDef &def : resultBoxDefs()) {
        BoxState st;
        // The force box is judged against a range from NaciskMin and NaciskMax. Every other box is
        // judged against a single upper limit.
        if (def.box == kForceBox) {
            st = forceBox(check.num(QStringLiteral("Nacisk")), gauge.num(QStringLiteral("NaciskMin")),
                          gauge.num(QStringLiteral("NaciskMax")));
        } else {
            QString field = QString::fromUtf8(def.field);
            if (def.hasSeries2 && series == 2)
                field.prepend(QLatin1Char('2'));
            st = OznaczK(check.num(field), gauge.num(QString::fromUtf8(def.limit)),
                         boxFormat(def, m_sel.ValueFormat),
                         QString::fromUtf8(def.tooltip), tooltipUnit(def));
        }
        const std::size_t b = std::size_t(def.box);
        if (!st.visible) {
            captionLabel[b]->hide();
            XPText1[b]->hide();
            unitLabel[b]->hide();
            continue;
        }
        setBox(def.box, st.text, st.red);
        XPText1[b]->setToolTip(st.tooltip);
        captionLabel[b]->setToolTip(st.tooltip);
        // Hidden boxes never count: a gauge meets the requirements when no shown box is red.
        if (st.red)
            met = false;
    }

    Image3->setPixmap(QPixmap(met ? QStringLiteral(":/pictures/badge_ok.png")
                                  : QStringLiteral(":/pictures/badge_fail.png")));
    Image3->setToolTip(met ? QStringLiteral("Czujnik spełnia wymagania") : QStringLiteral("Czujnik nie spełnia wymagań"));
}

void ResultsView::przeliczDane()
{
    // Showing the selected check loads its series, evaluates it and stores the results.
    if (!m_sel.currentGauge || m_checks.isEmpty())
        return;
    // Without the gauge's points nothing can be evaluated, so the reason is shown instead of
    // showing the check again.
    if (!m_sel.GaugeDataFault.isEmpty()) {
        m_handOver.msg().beep();
        m_handOver.msg().Komunikat(m_sel.GaugeDataFault, 2, 16, kUwaga);
        return;
    }
    showCheck();
}

void ResultsView::showCheckWithId(qint64 idid)
{
    for (int i = 0; i < m_checks.size(); ++i) {
        // Searches the loaded list by IDid. A check that is not in the current, possibly filtered,
        // list leaves the selection as it is.
        if (m_checks[i].integer(QStringLiteral("IDid")) == idid) {
            m_reg.CheckRow = i + 1;
            selectCheckRow(i + 1);
            Grid3->scrollTo(Grid3->model()->index(i, 0));
            return;
        }
    }
}

void ResultsView::selectCheckRow(int row)
{
    setGrid3Row(row);
    showCheck();
}

void ResultsView::onGrid3CurrentChanged(int row) { selectCheckRow(row); }

void ResultsView::errorCellSelected(int row, int)
{
    // moveBand reports whether the band moved, and only then is the chart repainted.
    if (chart::moveBand(Picture1->overlay().band, row, m_sel.LastPointIndex))
        Picture1->update();
}

bool ResultsView::startEdit(int row, int col)
{
    // With device deviations applied, the table shows corrected values, so typing over one would
    // store a value that was never read.
    if (m_settings.ApplyDeviceDeviations) {
        m_handOver.msg().Komunikat(
            QStringLiteral("Edycja wartości pomiarowych możliwa tylko dla danych nieobciążonych błędem wskazań "
                           "urządzenia pomiarowego. Odznacz pole UWZGLĘDNIJ ODCHYŁKI WSKAZAŃ GŁOWICY i powtórz "
                           "operację !"),
            2, 16, kUwaga);
        return false;
    }
    // Columns 0 and 1 hold the point and the direction picture, not readings. Empty cells have no
    // stored reading to correct.
    if (col < 2 || row < 1 || row >= m_grid2Model->gridRows())
        return false;
    const QString text = m_grid2Model->text(row, col);
    if (text.trimmed().isEmpty())
        return false;
    m_editRow = row;
    m_editCol = col;
    m_editText = text;
    const QModelIndex index = m_grid2Model->index(row - 1, col);
    Grid2->scrollTo(index);
    const QRect cell = Grid2->visualRect(index);
    // The cell's position is mapped from the grid's viewport to the frame, because the editor is a
    // child of the frame.
    const QPoint topLeft = Grid2->viewport()->mapTo(m_frames.Bledy, cell.topLeft());
    Text2->setGeometry(QRect(topLeft, cell.size()));
    Text2->setText(text);
    Text2->selectAll();
    Text2->show();
    Text2->raise();
    Text2->setFocus(Qt::OtherFocusReason);
    return true;
}

void ResultsView::finishEdit()
{
    // m_finishing stops a second run while a message box or the reason dialog takes focus and
    // triggers FocusOut again.
    if (m_finishing || m_editRow < 0 || Text2->isHidden())
        return;
    const QScopedValueRollback<bool> guard(m_finishing, true);
    const QString text = Text2->text();
    auto close = [this] {
        Text2->hide();
        m_editRow = m_editCol = -1;
    };
    // Unchanged text closes the editor without asking for a reason or writing.
    if (text == m_editText) {
        close();
        return;
    }
    if (!isNumeric(text)) {
        m_handOver.msg().beep();
        m_handOver.msg().Komunikat(QStringLiteral("Wprowadz liczbę."), 2, 16, kUwaga);
        // On bad input the editor stays open with focus back in it, so the value can be retyped.
        Text2->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Grid row 1 is the first stored row, and grid column 2 is P[0] of that row.
    const std::size_t index = std::size_t(m_editRow - 1);
    const int column = m_editCol - 2;
    const float value = NaLiczbe(text);
    QString reason;
    if (m_sel.currentCheck && !reasonForCorrection(m_db, m_handOver, m_host.hostWidget(), *m_sel.currentCheck, reason)) {
        // Cancelled: the cell keeps the stored value.
        close();
        return;
    }
    // The reason object is held for the whole write and is released when the function returns.
    const history::ChangeReason why(m_db, reason);
    QString err;
    WriteOutcome outcome = WriteOutcome::Failed;
    // The value as loaded goes with the new one, so a reading changed or deleted by another
    // station since loading is reported instead of overwritten.
    if (index < m_series.rowIds.size())
        outcome = results::correctReading(m_db, m_series.rowIds[index], column,
                                          m_series.rows[index].P[std::size_t(column)], value, &err);
    if (outcome == WriteOutcome::ChangedElsewhere || outcome == WriteOutcome::Deleted) {
        // Another station corrected the reading first: what it stored is shown.
        close();
        m_handOver.msg().beep();
        m_handOver.msg().Komunikat(correctionRefusedText(outcome, QStringLiteral("pomiaru")), 2, 16, kUwaga);
        // Reloads the check so the table shows what the other station stored.
        showCheck();
        return;
    }
    if (outcome == WriteOutcome::Failed) {
        // The cell keeps the stored value: what is shown is what the database holds.
        close();
        m_handOver.msg().beep();
        m_handOver.msg().Komunikat(QStringLiteral("Nie zapisano wartości pomiaru w bazie danych.") + QLatin1Char('\r')
                                    + (err.isEmpty() ? QStringLiteral("Brak wiersza pomiarów.") : err),
                                2, 16, kUwaga);
        return;
    }
    // On success, only the local copy and the cell change. The results and chart are not
    // recomputed until the next showCheck.
    m_series.rows[index].P[std::size_t(column)] = value;
    m_grid2Model->setText(m_editRow, m_editCol, text);
    close();
}

void ResultsView::dateSearch(const QString &text)
{
    const int i = results::findPrefix(m_checks, QStringLiteral("Data"), text);
    // Text with no matching date leaves the selected check unchanged.
    if (i < 0)
        return;
    const bool hadFocus = Text7->hasFocus();
    m_reg.CheckRow = i + 1;
    setGrid3Row(i + 1);
    showCheck();
    Grid3->scrollTo(Grid3->model()->index(i, 0), QAbstractItemView::PositionAtTop);
    // Focus is given back to the date box if it had it, so typing can go on after the jump.
    if (hadFocus)
        Text7->setFocus();
}

void ResultsView::dateFilter()
{
    const QString text = Text7->text();
    // Filtering by date also sorts by date. Empty text removes the filter and lists every check of
    // the gauge.
    m_reg.CheckOrder = QStringLiteral("Data");
    if (text.trimmed().isEmpty())
        m_reg.CheckFilter.clear();
    else
        m_reg.CheckFilter = ListFilter{QStringLiteral("Data"), text};
    WypG2();
    showCheck();
}

void ResultsView::switchSeries()
{
    // Any value other than 2 becomes 2, so the first press from an unset series shows the second
    // one.
    m_sel.CurrentSeries = m_sel.CurrentSeries == 2 ? 1 : 2;
    showCheck();
}

void ResultsView::deviationBoxClicked(bool checked)
{
    // Changing the setting shows the check again, which evaluates it anew and stores the results.
    m_settings.ApplyDeviceDeviations = checked;
    showCheck();
}

void ResultsView::openRequirements()
{
    {
        // The window lives only in this block, so it is destroyed before the host's activation
        // step runs.
        RozW window(m_handOver, m_sel, m_host.hostWidget());
        window.exec();
    }
    m_host.activationStep();
}

QString ResultsView::exportData() const
{
    ExportInput in;
    in.gauge = m_sel.currentGauge;
    in.check = m_sel.currentCheck;
    errorGridCells(*m_grid2Model, in.upCells, in.downCells);
    // Boxes are exported in exportBoxOrder, and hidden boxes are left out, so a Null result
    // produces no line.
    for (int box : exportBoxOrder()) {
        const std::size_t b = std::size_t(box);
        if (XPText1[b]->isHidden())
            continue;
        in.results.append({QString::fromUtf8(resultBoxSpec(box).exportLabel), XPText1[b]->text()});
    }
    return exportText(in, m_settings.NewLine);
}

void ResultsView::copyChart()
{
    QClipboard *cb = QGuiApplication::clipboard();
    // The clipboard is cleared first, so only the chart image is offered, not an older text
    // alongside it.
    cb->clear();
    cb->setImage(Picture1->chart());
    m_handOver.msg().Komunikat(QStringLiteral("Skopiowano do schowka"), 2, 64, QStringLiteral("Info"));
}

void ResultsView::copyData()
{
    // Produces the same text exportData gives: table cells, shown boxes and the line ending from
    // the settings.
    const QString text = exportData();
    QClipboard *cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setText(text);
    m_handOver.msg().Komunikat(QStringLiteral("Skopiowano do schowka"), 2, 64, QStringLiteral("Info"));
}
