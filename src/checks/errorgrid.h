#pragma once
// The content of the error table Grid2, addressed as the window addresses it: row 0 is the
// heading row, then two rows per decade of points (row 2k+1 upward, row 2k+2 downward);
// column 0 the decade's start in mm, column 1 the direction picture, columns 2..11 the values of
// points 10k..10k+9. The table view shows row 0 as its frozen heading.
#include <QAbstractTableModel>
#include <QColor>
#include <QPixmap>
#include <vector>

class ErrorGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 12;
    enum class Picture { None, Up, Down };

    explicit ErrorGridModel(QObject *parent = nullptr);

    // Grid rows including the heading row (at least 1). Every cell is emptied and made white.
    void reset(int gridRows);
    int gridRows() const { return m_rows; }

    QString text(int row, int col) const;
    void setText(int row, int col, const QString &text);
    QColor background(int row, int col) const;
    void setBackground(int row, int col, const QColor &color);
    Picture picture(int row) const;
    void setPicture(int row, Picture p);

    // Announces a whole refill to the view at once.
    void beginFill();
    void endFill();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static QColor upRowColor();       // white
    static QColor downRowColor();     // light cyan
    static QColor hysteresisColor();  // light yellow
    static QPixmap upPicture();
    static QPixmap downPicture();

private:
    bool valid(int row, int col) const { return row >= 0 && row < m_rows && col >= 0 && col < kColumns; }
    void changed(int row, int col);

    int m_rows = 1;
    bool m_filling = false;
    std::vector<QString> m_text;
    std::vector<QRgb> m_bg;
    std::vector<Picture> m_pictures;
};

// Column widths in twips.
int errorGridColumnWidth(int col);

// Headings, decade starts and direction pictures for a table of storedRows rows (step 8 of
// showing a check and the headings of step 3).
void prepareErrorGrid(ErrorGridModel &g, int storedRows, double Skok);

// WypG3: the values of points 0..N into their cells, formatted; cells after N empty.
void WypG3(ErrorGridModel &g, const std::vector<double> &up, const std::vector<double> &down, int N,
           const QString &valueFormat);

// OznaczHist: the row colours, light yellow where the two displayed values of a point differ by
// at least the hysteresis h as it is displayed too (rounded with valueFormat); returns the largest
// absolute displayed value (MaxAbsError).
double OznaczHist(ErrorGridModel &g, int N, double h, const QString &valueFormat);
