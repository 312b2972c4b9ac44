#pragma once
// The layout that the additional parameters of a check share in PomiarInne and in the frame
// "Pomiary" of PopSpr (twips within the parent): one row per parameter with a right-aligned
// caption, the box and its unit, and ">>" buttons beside the rows that are measured in a window of
// their own.
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

struct ParameterRowControls {
    QLabel *caption;
    QLineEdit *box;
    QLabel *unit;
};

// Row `index` (0 = the row at firstTop): the caption "Label_<name>", the box <name> and the unit
// "Unit_<name>".
ParameterRowControls addParameterRow(QWidget *parent, double firstTop, int index, const char *name,
                                     const char *caption, const char *unit);

// The ">>" button `name` at `left` beside rows first..last.
QPushButton *addParameterPanel(QWidget *parent, const char *name, double left, double firstTop, int first, int last);
