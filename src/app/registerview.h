#pragma once
// The gauge register of the main window: the gauge grid Grid1 in its border Shape3, the search
// boxes Text4 (factory number) and Text3 (register number), and the gauge selection.
#include "state/gaugedata.h"

#include <QObject>
#include <QString>

class AppState;
class GaugeListModel;
class Merolin;
class QFrame;
class QLineEdit;
class QModelIndex;
class QTableView;


class RegisterView : public QObject {
    Q_OBJECT
public:
    RegisterView(AppState &state, Merolin &window);

    // Builds the gauge list (GaugeFilter, GaugeOrder) and its grid; the current row becomes
    // GaugeRow (the last row when the register has fewer rows). The gauge is not selected.
    void WypG1();
    // The gauge selection: the grid's current row becomes the selected gauge (its full record in
    // currentGauge, LastPointIndex, ValueFormat, the per-point arrays) and the dependent views
    // are loaded. With an empty register there is no selected gauge.
    void selectGauge();
    // Puts the focus into the gauge grid.
    void focusGrid();

    QTableView *grid() const { return m_grid; }
    GaugeListModel *model() const { return m_model; }
    QLineEdit *searchNumerF() const { return m_text4; }   // Text4
    QLineEdit *searchNumer() const { return m_text3; }    // Text3
    // The grid's current row counted from 1 (0 when the register is empty).
    int currentRow() const;
    // Time the last selection spent in the dependent views (checks and results), in nanoseconds.
    qint64 lastDependentViewsNs() const { return m_dependentNs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void setCurrentRowQuietly(int row0);
    void search(QLineEdit *box, const QString &field);
    void filter(QLineEdit *box, const QString &field);
    void onCurrentRowChanged(const QModelIndex &current);
    void onClicked(const QModelIndex &index);

    AppState &m_state;
    Merolin &m_window;
    QFrame *m_shape3 = nullptr;
    QTableView *m_grid = nullptr;
    GaugeListModel *m_model = nullptr;
    QLineEdit *m_text4 = nullptr;
    QLineEdit *m_text3 = nullptr;
    bool m_quiet = false;          // the current row is being set by the program, not the user
    int m_selectedRow = -1;        // row (from 0) the last selection ran for; -1 after a rebuild
    qint64 m_faultSaid = 0;        // the gauge (row in the store) whose unusable data was last said
    qint64 m_dependentNs = 0;
};
