// The toolkit's canvas (vcl/Canvas.h) over a QPainter that paints a widget:
// the widget's font, the paint event's rectangle as the clip rectangle.
#pragma once

#include "vcl/Canvas.h"

#include <QPainter>
#include <QRect>

class QtCanvas : public TCanvas {
public:
    QtCanvas(QPainter& painter, const QRect& clip) : FPainter(painter), FClip(clip) {}

    TRect ClipRect() const override;
    void FillRect(const TRect& r, TColor c) override;
    void FrameRect(const TRect& r, TColor c) override;
    void TextRect(const TRect& r, const UnicodeString& text, TColor c, TAlignment a) override;
    void Polyline(std::span<const TPoint> points, TColor c) override;
    TSize TextExtent(const UnicodeString& text) override;

private:
    // Sets a one-pixel pen of the colour, unless it is already the pen.
    void UsePen(TColor c);

    QPainter& FPainter;
    QRect FClip;
};
