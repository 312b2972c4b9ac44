/*
 * Draws a sunken frame with a title label, placed and sized in twips. The title is either plain
 * text along the top, or a bold band in the highlight colour when the strip is asked for.
 */
#include "ui/titledframe.h"

#include "ui/twips.h"

#include <QPalette>

TitledFrame::TitledFrame(const QString &title, double left, double top, double width, double height,
                         bool withStrip, QWidget *parent)
    : QFrame(parent), m_title(new QLabel(this))
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setGeometry(twRect(left, top, width, height));
    m_title->setObjectName(QStringLiteral("frameTitle"));
    m_title->setText(title);
    // The strip is inset 30 twips on each side, so its width is the frame's width less 60. Its
    // colours come from the frame's palette, reversed.
    if (withStrip) {
        QFont f = m_title->font();
        f.setPointSizeF(9.75);
        f.setBold(true);
        m_title->setFont(f);
        m_title->setAutoFillBackground(true);
        QPalette p = m_title->palette();
        p.setColor(QPalette::Window, palette().color(QPalette::Highlight));
        p.setColor(QPalette::WindowText, palette().color(QPalette::Window));
        m_title->setPalette(p);
        m_title->setIndent(tw(60));
        m_title->setGeometry(twRect(30, 30, width - 60, 285));
    } else {
        m_title->setGeometry(twRect(90, 15, width - 180, 225));
    }
}

void TitledFrame::setTitle(const QString &title) { m_title->setText(title); }

QString TitledFrame::title() const { return m_title->text(); }

void TitledFrame::place(QWidget *child, double left, double top, double width, double height)
{
    child->setParent(this);
    child->setGeometry(twRect(left, top, width, height));
}
