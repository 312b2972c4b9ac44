#include "app/registerview.h"

#include "app/appstate.h"
#include "app/gaugelistmodel.h"
#include "app/merolin.h"
#include "checks/resultsview.h"
#include "store/gauges.h"
#include "core/numbers.h"
#include "ui/titledframe.h"
#include "ui/twips.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <cmath>

int computeLastPointIndex(double zakres, double skok, int previous)
{
    if (isNull(zakres) || isNull(skok) || skok == 0)
        return previous;
    const float product = static_cast<float>(zakres) * 1000.0f;
    const double q = static_cast<double>(product) / skok;
    // Beyond a 16-bit count the points could not be stored or shown; the gauge keeps the previous value.
    if (!std::isfinite(q) || std::fabs(q) > 32767.0)
        return previous;
    return static_cast<int>(std::nearbyint(q));   // the default rounding mode: halves to even
}

RegisterView::RegisterView(AppState &state, Merolin &window) : m_state(state), m_window(window)
{
    buildWidgets();
}

void RegisterView::buildWidgets()
{
    TitledFrame *frame = m_window.frameRejestr;

    m_shape3 = new QFrame;
    m_shape3->setObjectName(QStringLiteral("Shape3"));
    m_shape3->setFrameShape(QFrame::Box);
    frame->place(m_shape3, 60, 390, 8475, 3345);

    m_model = new GaugeListModel(m_state.db(), this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setModel(m_model);
    // Each grid fills its border shape with a 15-twip margin.
    frame->place(m_grid, 60 + 15, 390 + 15, 8475 - 30, 3345 - 30);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(qMax(tw(240), m_grid->fontMetrics().height() + 4));
    QHeaderView *h = m_grid->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter) | Qt::Alignment(Qt::TextWordWrap));
    h->setHighlightSections(false);
    h->setSectionsClickable(false);
    h->setFixedHeight(tw(760));
    for (int c = 0; c < GaugeListModel::kColumns; ++c)
        m_grid->setColumnWidth(c, tw(GaugeListModel::widthTwips(c)));

    m_text4 = new QLineEdit;
    m_text4->setObjectName(QStringLiteral("Text4"));
    m_text3 = new QLineEdit;
    m_text3->setObjectName(QStringLiteral("Text3"));
    // Text4 sits under column 1, Text3 touches it under column 2.
    const double top = 390 + 3345 + 45, width = 1530, height = 285, left4 = 555;
    frame->place(m_text4, left4, top, width, height);
    frame->place(m_text3, left4 + width - 15, top, width, height);
    m_text4->installEventFilter(this);
    m_text3->installEventFilter(this);
    // Neither the search nor the double-click filter would be found without being named.
    m_text4->setPlaceholderText(QStringLiteral("Nr fabryczny"));
    m_text3->setPlaceholderText(QStringLiteral("Nr ewidencyjny"));
    const QString how = QStringLiteral("Wpisz początek numeru: wskazany zostaje pierwszy czujnik o takim numerze.\n"
                                       "Dwuklik w polu: lista tylko czujników, których numer zawiera wpisany tekst,\n"
                                       "uporządkowana według tego numeru. Dwuklik w pustym polu: wszystkie czujniki.");
    m_text4->setToolTip(how);
    m_text3->setToolTip(how);
    auto *caption = new QLabel(QStringLiteral("← szukaj numeru; dwuklik w polu: filtr (w pustym: wszystkie)"));
    caption->setObjectName(QStringLiteral("LabelSzukaj"));
    caption->setToolTip(how);
    frame->place(caption, left4 + 2 * width + 45, top, 8535 - (left4 + 2 * width + 45) - 30, height);

    connect(m_text4, &QLineEdit::textChanged, this, [this] { search(m_text4, QStringLiteral("NumerF")); });
    connect(m_text3, &QLineEdit::textChanged, this, [this] { search(m_text3, QStringLiteral("Numer")); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { onCurrentRowChanged(current); });
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) { onClicked(index); });
}

int RegisterView::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void RegisterView::setCurrentRowQuietly(int row0)
{
    m_quiet = true;
    const QModelIndex idx = m_model->index(row0, 1);
    m_grid->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_quiet = false;
}

void RegisterView::WypG1()
{
    std::vector<qint64> rows;
    rows.reserve(static_cast<size_t>(m_model->rowCount()) + 64);
    const ListFilter &f = m_state.reg.GaugeFilter;
    // A failed query keeps the list that was there.
    if (!gauges::list(m_state.db(), f.isEmpty() ? QString() : f.field, f.text, m_state.reg.GaugeOrder.trimmed(), rows))
        return;

    m_grid->setUpdatesEnabled(false);
    m_quiet = true;
    m_model->setRowIds(std::move(rows));
    m_selectedRow = -1;
    const int n = m_model->rowCount();
    if (n > 0)
        setCurrentRowQuietly(qBound(1, m_state.reg.GaugeRow, n) - 1);
    m_quiet = false;
    m_grid->setUpdatesEnabled(true);
}

void RegisterView::selectGauge()
{
    const int n = m_model->rowCount();
    int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    if (n > 0 && row < 0) {
        row = 0;
        setCurrentRowQuietly(row);
    }

    // 1. The whole row is the selection; a row out of sight comes to the top.
    if (row >= 0) {
        const QModelIndex idx = m_model->index(row, 1);
        m_quiet = true;
        m_grid->selectionModel()->select(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_quiet = false;
        const QRect r = m_grid->visualRect(idx);
        if (!m_grid->viewport()->rect().contains(r))
            m_grid->scrollTo(idx, QAbstractItemView::PositionAtTop);
    }

    // 2. What only some gauges or checks show is hidden until they say otherwise.
    ResultsView *results = m_window.resultsView();
    if (results)
        results->showRequirementControls(false);
    m_state.sel.CurrentSeries = 1;
    if (m_window.actDrugaSeria)
        m_window.actDrugaSeria->setEnabled(false);
    if (results)
        results->setSeriesButtonVisible(false);

    // 3. The gauge of the current row.
    if (n > 0 && row >= 0) {
        m_state.reg.GaugeRow = row + 1;
        m_state.sel.setSelectedGauge(gauges::byRowId(m_state.db(), m_model->rowId(row)), m_model->rowId(row));
        if (results && m_state.sel.currentGauge && m_state.sel.currentGauge->flag(QStringLiteral("CzySprawdzAuto")))
            results->showRequirementControls(true);
    } else {
        m_state.sel.setSelectedGauge(std::nullopt, 0);
    }
    m_selectedRow = row;

    // 4. Always, also for an empty register: device deviations per point, the checks, the shown check.
    QElapsedTimer t;
    t.start();
    if (results)
        results->gaugeSelected();
    m_dependentNs = t.nsecsElapsed();

    // A gauge whose data cannot be used is said once when it is selected, not again at every
    // rebuild that reselects it.
    const qint64 faulty = m_state.sel.GaugeDataFault.isEmpty() ? 0 : m_state.sel.currentGaugeRow;
    if (faulty && faulty != m_faultSaid) {
        m_faultSaid = faulty;
        m_state.msg().beep();
        m_state.msg().Komunikat(m_state.sel.GaugeDataFault, 2, 16, QStringLiteral("UWAGA !!!"));
    } else if (!faulty) {
        m_faultSaid = 0;
    }
}

void RegisterView::focusGrid() { m_grid->setFocus(Qt::OtherFocusReason); }

void RegisterView::onCurrentRowChanged(const QModelIndex &current)
{
    if (m_quiet || !current.isValid())
        return;
    selectGauge();
}

void RegisterView::onClicked(const QModelIndex &index)
{
    // A click that moved the current row has already selected its gauge.
    if (index.isValid() && index.row() != m_selectedRow)
        selectGauge();
}

void RegisterView::search(QLineEdit *box, const QString &field)
{
    const int found = gauges::findPrefix(m_model->textColumn(field), box->text());
    if (found >= 0) {
        m_state.reg.GaugeRow = found + 1;
        setCurrentRowQuietly(found);
        selectGauge();
        m_grid->scrollTo(m_model->index(found, 1), QAbstractItemView::PositionAtTop);
    }
    box->setFocus(Qt::OtherFocusReason);
}

void RegisterView::filter(QLineEdit *box, const QString &field)
{
    m_state.reg.GaugeOrder = field;
    if (box->text().trimmed().isEmpty())
        m_state.reg.GaugeFilter.clear();
    else
        m_state.reg.GaugeFilter = ListFilter{field, box->text()};
    WypG1();
    // The highlighted row becomes the selected gauge at once, so that no command acts on a gauge
    // the filtered list no longer shows.
    selectGauge();
}

bool RegisterView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_text4)
            filter(m_text4, QStringLiteral("NumerF"));
        else if (watched == m_text3)
            filter(m_text3, QStringLiteral("Numer"));
    }
    return QObject::eventFilter(watched, event);
}
