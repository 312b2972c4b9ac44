#pragma once
// RozW, "Porównanie WYMAGANIA-WYNIKI": the selected gauge's own requirements beside the results
// of the selected check for the shown series, each result that exceeds its requirement in red.
#include "ui/modalform.h"

#include <QString>
#include <array>

class HandOver;
struct Selection;

class QLabel;
class QLineEdit;
class QPushButton;
class Record;

// The cells by index: 0 measuring force (requirement = upper limit; the lower limit has its own
// cell), 1 force spread, 2 force hysteresis, 3 change under a side force, 4 spread of
// indications, 5 hysteresis, 6..10 errors over 100, 20, 10, 5 and 1 % of the range.
struct RozWCells {
    QString lower;                        // "od" cell of the force
    std::array<QString, 11> requirement;
    std::array<QString, 11> result;
    std::array<bool, 11> red{};
};

// Fills and compares the cells. The comparison works on the texts as shown (rounded to each
// row's format). Rows 5..10 take the second series' fields when series is 2.
RozWCells computeRozW(const Record &gauge, const Record &check, int series, const QString &valueFormat);

// Row labels in the order shown, with the cell index of each row.
struct RozWRow {
    int index;
    const char *label;
};
const std::array<RozWRow, 11> &rozWRows();

class RozW : public ModalForm {
    Q_OBJECT
public:
    RozW(HandOver &handOver, Selection &sel, QWidget *parent = nullptr);

    QLineEdit *lowerCell() const { return m_lower; }
    QLineEdit *requirementCell(int index) const { return m_req[std::size_t(index)]; }
    QLineEdit *resultCell(int index) const { return m_res[std::size_t(index)]; }
    static QColor markColor();

protected:
    // The window only shows: closing it, by Esc or otherwise, decides nothing, so DialogAccepted
    // stays as the opener left it.
    void cancelAction() override { QDialog::reject(); }
    void forcedCancel() override { QDialog::reject(); }

private:
    QLineEdit *m_lower = nullptr;
    std::array<QLineEdit *, 11> m_req{};
    std::array<QLineEdit *, 11> m_res{};
    QPushButton *m_ok = nullptr;
};
