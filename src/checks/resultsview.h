#pragma once
// The checks of the selected gauge, the error table, the result boxes and the chart of the main
// window. Showing a check reloads its stored series, evaluates it, stores the results when they
// changed, and fills the table, the boxes and the chart.
#include "checks/chart.h"
#include "checks/checkwindowhost.h"
#include "store/record.h"
#include "store/results.h"

#include <QImage>
#include <QObject>
#include <QVector>
#include <QWidget>
#include <array>

class Database;
class ErrorGridModel;
class HandOver;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;
class QTableWidget;
class QToolButton;
class RunSettings;
class Surface;
struct RegisterState;
struct Selection;

// Picture1: the chart the chart step drew, with the window's fixed elements (zero line, scale
// captions, band, legend) over it.
class ChartPicture : public QWidget {
    Q_OBJECT
public:
    explicit ChartPicture(QWidget *parent = nullptr);
    // Clears the picture and draws the chart step's drawing on it.
    void draw(const chart::Data &data);
    void clearChart();
    const QImage &chart() const { return m_chart; }
    chart::Overlay &overlay() { return m_overlay; }
    const chart::Overlay &overlay() const { return m_overlay; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QImage blank() const;
    QImage m_chart;
    chart::Overlay m_overlay;
};

class ResultsView : public QObject {
    Q_OBJECT
public:
    ResultsView(Database &db, HandOver &handOver, RunSettings &settings, RegisterState &reg, Selection &sel, const ResultFrames &frames,
                CheckWindowHost &host);
    ~ResultsView() override;

    // The part of the gauge selection that follows the register: device deviations per point,
    // the check list and the shown check.
    void gaugeSelected();
    // Builds the check list of the selected gauge (CheckFilter, CheckOrder).
    void WypG2();
    // Shows the check of Grid3's current row.
    void showCheck();
    // Selects and shows the check with this IDid when the list holds it (a check just stored).
    void showCheckWithId(qint64 idid);
    // "Przelicz dane": recomputes, stores and shows the selected check again.
    void przeliczDane();
    // The shield picture and the requirements-versus-results button of the results frame.
    void showRequirementControls(bool visible);
    // The series switch "1/2".
    void setSeriesButtonVisible(bool visible);
    // "&3. Wykres do schowka" and "&4. Dane do schowka".
    void copyChart();
    void copyData();

    // --- Events of the controls (public so that tests can drive them) ---
    // Click or row change of Grid3 on the given row (from 1).
    void selectCheckRow(int row);
    // Click or current-cell change of Grid2: moves the chart's band.
    void errorCellSelected(int row, int col);
    // Double-click on a cell of Grid2: starts editing it. Returns whether the editor opened.
    bool startEdit(int row, int col);
    // Enter in Text2 or Text2 losing the focus.
    void finishEdit();
    void dateSearch(const QString &text);     // change of Text7
    void dateFilter();                        // double-click on Text7
    void switchSeries();                      // click of SSPanel1
    void deviationBoxClicked(bool checked);   // click of SSCheck1
    void openRequirements();                  // click of SSCommand10

    // --- What the view shows ---
    const QVector<Record> &checks() const { return m_checks; }
    ErrorGridModel *grid2Model() const { return m_grid2Model; }
    const results::StoredSeries &series() const { return m_series; }
    // Outcome of storing the results at the last showing.
    results::StoreOutcome lastStore() const { return m_lastStore; }
    // The text the clipboard command would copy.
    QString exportData() const;
    // Draws the chart step also onto this surface (tests), none with nullptr.
    void setChartMirror(Surface *s) { m_mirror = s; }

    // Controls (objectName as their names).
    QFrame *Shape4 = nullptr;
    QTableWidget *Grid3 = nullptr;
    QLineEdit *Text7 = nullptr;
    QPushButton *SSPanel1 = nullptr;
    std::array<QLineEdit *, 11> XPText1{};
    std::array<QLabel *, 11> captionLabel{};   // Label1_11 .. Label1_21 by box
    std::array<QLabel *, 11> unitLabel{};      // Label1_22 .. Label1_32 by box
    QLabel *Image3 = nullptr;
    QToolButton *SSCommand10 = nullptr;
    QFrame *Shape5 = nullptr;
    QTableView *Grid2 = nullptr;
    QLineEdit *Text2 = nullptr;
    ChartPicture *Picture1 = nullptr;
    QCheckBox *SSCheck1 = nullptr;
    QLabel *SSCheck1Caption = nullptr;

    static QColor redBox();   // a result above its limit

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void clearBoxes();
    void setBox(int box, const QString &text, bool red);
    void syncDeviationBox();
    void setGrid3Row(int row);     // selects the row (from 1) without running the showing
    int grid3Row() const;          // current row from 1; 0 when none
    void fillBoxes(const Record &check);
    void onGrid3CurrentChanged(int row);

    Database &m_db;
    HandOver &m_handOver;
    RunSettings &m_settings;
    RegisterState &m_reg;
    Selection &m_sel;
    ResultFrames m_frames;
    CheckWindowHost &m_host;
    QVector<Record> m_checks;
    results::StoredSeries m_series;
    results::StoreOutcome m_lastStore = results::StoreOutcome::Unchanged;
    ErrorGridModel *m_grid2Model = nullptr;
    Surface *m_mirror = nullptr;
    bool m_quiet = false;           // Grid3's row is being set by the program
    bool m_shownSincePress = false; // the last mouse press on Grid3 made its row current and shown

    // The reading being edited in Text2.
    int m_editRow = -1, m_editCol = -1;
    QString m_editText;
    bool m_finishing = false;
};
