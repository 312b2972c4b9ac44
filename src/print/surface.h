#pragma once
// The one small drawing interface of the chart and the printed pages. Coordinates are twips from
// the surface's origin; each implementation maps them to its device. The chart and the page
// procedures draw only through it, so tests can record what was drawn and where.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

// Where a caption of a printout was drawn: its box in twips of the surface, for finding it under a click.
struct CaptionHit {
    QRectF box;
    int caption = 0;
};

enum class PenStyle { Solid, Dot, Dash };
enum class TextAlign { Left, Center, Right };
// Multiply keeps what lies underneath visible (a light fill darkens nothing but white), as a pen
// ANDed with the picture does.
enum class Blend { Normal, Multiply };

class Surface {
public:
    virtual ~Surface();

    virtual void setFont(const QFont &font) = 0;
    virtual QFont font() const = 0;
    virtual void setTextColor(const QColor &color) = 0;
    // Width in pixels of a 96-dpi screen (scaled on finer devices).
    virtual void setPen(const QColor &color, int width = 1, PenStyle style = PenStyle::Solid) = 0;
    virtual void setBlend(Blend blend) = 0;

    // Text whose top edge is at y; x is its left edge, centre or right edge by the alignment.
    virtual void drawText(double x, double y, const QString &text, TextAlign align = TextAlign::Left) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
    // Outline with the current pen.
    virtual void drawRect(double x, double y, double width, double height) = 0;
    virtual void fillRect(double x, double y, double width, double height, const QColor &color) = 0;
    // The picture stretched over the rectangle.
    virtual void drawPicture(double x, double y, double width, double height, const QImage &picture) = 0;
    // Fills the whole surface with the colour.
    virtual void clear(const QColor &color = Qt::white) = 0;

    // Size of a text in the current font, in twips.
    virtual double textWidth(const QString &text) const = 0;
    virtual double textHeight(const QString &text = QStringLiteral("1")) const = 0;

    // Pages of a printed document; a picture surface has only one and ignores these.
    virtual bool newPage() { return true; }
    virtual bool endDocument() { return true; }
};

// Draws with a QPainter on its device (a picture, a widget, later a printer). Twips become pixels
// by the program's twips rule, or by a fixed scale for devices of another resolution.
class PainterSurface : public Surface {
public:
    // pixelsPerTwip 0: the screen's rule (tw()).
    explicit PainterSurface(QPainter &painter, double pixelsPerTwip = 0);

    void setFont(const QFont &font) override;
    QFont font() const override { return m_font; }
    void setTextColor(const QColor &color) override { m_textColor = color; }
    void setPen(const QColor &color, int width = 1, PenStyle style = PenStyle::Solid) override;
    void setBlend(Blend blend) override;
    void drawText(double x, double y, const QString &text, TextAlign align = TextAlign::Left) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawRect(double x, double y, double width, double height) override;
    void fillRect(double x, double y, double width, double height, const QColor &color) override;
    void drawPicture(double x, double y, double width, double height, const QImage &picture) override;
    void clear(const QColor &color = Qt::white) override;
    double textWidth(const QString &text) const override;
    double textHeight(const QString &text = QStringLiteral("1")) const override;

    int px(double twips) const;

private:
    double pxToTw(double pixels) const;
    // The rectangle given in twips, in device pixels.
    QRect pxRect(double x, double y, double width, double height) const;
    // The pen width on the device: at least one pixel.
    double penWidthPx() const;

    QPainter &m_p;
    double m_scale;
    QFont m_font;
    QColor m_textColor = Qt::black;
    QColor m_penColor = Qt::black;
    int m_penWidth = 1;
    PenStyle m_penStyle = PenStyle::Solid;
};

// Keeps every call with its coordinates in twips, for tests. Each drawing call also keeps the pen,
// text colour, font and blend in force when it was made.
class RecordingSurface : public Surface {
public:
    struct Op {
        enum Kind { Font, TextColor, Pen, SetBlend, Text, Line, Rect, FillRect, Picture, Clear, NewPage, EndDocument };
        Kind kind;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // line ends; or left, top, width, height
        QString text;
        TextAlign align = TextAlign::Left;
        QColor color;          // pen colour, or the fill / text colour
        int width = 1;         // pen width
        PenStyle style = PenStyle::Solid;
        Blend blend = Blend::Normal;
        QFont font;
        QSize pictureSize;
    };

    QVector<Op> ops;

    void setFont(const QFont &font) override;
    QFont font() const override { return m_font; }
    void setTextColor(const QColor &color) override;
    void setPen(const QColor &color, int width = 1, PenStyle style = PenStyle::Solid) override;
    void setBlend(Blend blend) override;
    void drawText(double x, double y, const QString &text, TextAlign align = TextAlign::Left) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawRect(double x, double y, double width, double height) override;
    void fillRect(double x, double y, double width, double height, const QColor &color) override;
    void drawPicture(double x, double y, double width, double height, const QImage &picture) override;
    void clear(const QColor &color = Qt::white) override;
    double textWidth(const QString &text) const override;
    double textHeight(const QString &text = QStringLiteral("1")) const override;
    bool newPage() override;
    bool endDocument() override;

    // The drawing calls of one kind, in order.
    QVector<Op> of(Op::Kind kind) const;
    // Lines drawn with the given pen colour (any width or style).
    QVector<Op> lines(const QColor &color) const;
    // Texts drawn, in order.
    QStringList texts() const;

private:
    Op stamped(Op::Kind kind) const;
    // A call with coordinates: line ends, or left, top, width and height.
    Op stamped(Op::Kind kind, double x1, double y1, double x2, double y2) const;

    QFont m_font;
    QColor m_textColor = Qt::black;
    QColor m_penColor = Qt::black;
    int m_penWidth = 1;
    PenStyle m_penStyle = PenStyle::Solid;
    Blend m_blend = Blend::Normal;
};
