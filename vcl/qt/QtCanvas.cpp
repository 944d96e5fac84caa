/*
 * Draws the toolkit's rectangles, text and lines through a borrowed QPainter, which must outlive
 * the canvas. Fills carry their own colour and leave the pen alone. Text and polylines go through
 * UsePen first, and the pen it sets stays on the painter for later calls.
 */
#include "QtCanvas.h"

#include "QtText.h"

#include <QVarLengthArray>

namespace {

QRect ToQRect(const TRect& r)
{
    return {r.Left, r.Top, r.Width, r.Height};
}

QColor ToQColor(TColor c)
{
    return {c.R, c.G, c.B};
}

Qt::Alignment ToQtAlignment(TAlignment a)
{
    switch (a) {
    case TAlignment::taCenter:
        return Qt::AlignHCenter;
    case TAlignment::taRightJustify:
        return Qt::AlignRight;
    case TAlignment::taLeftJustify:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

TRect QtCanvas::ClipRect() const
{
    // The rectangle given at construction, not the painter's current clip.
    return {FClip.x(), FClip.y(), FClip.width(), FClip.height()};
}

void QtCanvas::FillRect(const TRect& r, TColor c)
{
    FPainter.fillRect(ToQRect(r), ToQColor(c));
}

// Four filled edges: exact to the pixel whatever the pen's rules.
void QtCanvas::FrameRect(const TRect& r, TColor c)
{
    // Without this, a zero height would still paint a row at Top - 1.
    if (r.Width <= 0 || r.Height <= 0)
        return;
    const QColor colour = ToQColor(c);
    FPainter.fillRect(r.Left, r.Top, r.Width, 1, colour);
    // The last row lies inside the rectangle: Top 10 and Height 5 give row 14.
    FPainter.fillRect(r.Left, r.Top + r.Height - 1, r.Width, 1, colour);
    FPainter.fillRect(r.Left, r.Top, 1, r.Height, colour);
    FPainter.fillRect(r.Left + r.Width - 1, r.Top, 1, r.Height, colour);
}

// QPainter cuts the text off at the rectangle (no Qt::TextDontClip).
void QtCanvas::TextRect(const TRect& r, const UnicodeString& text, TColor c, TAlignment a)
{
    if (text.IsEmpty() || r.Width <= 0 || r.Height <= 0)
        return;
    UsePen(c);
    FPainter.drawText(ToQRect(r), int(ToQtAlignment(a) | Qt::AlignVCenter | Qt::TextSingleLine), ToQString(text));
}

void QtCanvas::Polyline(std::span<const TPoint> points, TColor c)
{
    if (points.empty())
        return;
    // Up to 256 points need no heap allocation.
    QVarLengthArray<QPoint, 256> q;
    q.reserve(static_cast<qsizetype>(points.size()));
    for (const TPoint& p : points)
        q.append(QPoint(p.X, p.Y));
    UsePen(c);
    FPainter.drawPolyline(q.data(), int(q.size()));
}

TSize QtCanvas::TextExtent(const UnicodeString& text)
{
    // The height is the font's, so empty text measures zero wide but still one line high.
    const QFontMetrics metrics = FPainter.fontMetrics();
    return {metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

void QtCanvas::UsePen(TColor c)
{
    const QColor colour = ToQColor(c);
    const QPen& pen = FPainter.pen();
    // Widths 0 and 1 both pass, so a run of calls in one colour sets the pen at most once.
    if (pen.color() != colour || pen.widthF() > 1 || pen.style() != Qt::SolidLine)
        FPainter.setPen(QPen(colour, 0)); // cosmetic: one pixel
}
