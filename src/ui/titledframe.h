#pragma once
// A frame of the main window: a thin border and, for the large frames, a title strip in the
// highlight colour with bold text in the window colour.
#include <QFrame>
#include <QLabel>

class TitledFrame : public QFrame {
    Q_OBJECT
public:
    // Geometry in twips within the parent. withStrip = the large frames' title strip.
    TitledFrame(const QString &title, double left, double top, double width, double height, bool withStrip,
                QWidget *parent);
    void setTitle(const QString &title);
    QString title() const;
    QLabel *titleLabel() const { return m_title; }
    // Places a child at a position given in twips within this frame.
    void place(QWidget *child, double left, double top, double width, double height);

private:
    QLabel *m_title;
};
