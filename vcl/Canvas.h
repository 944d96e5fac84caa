// What a painted control draws with (vcl/PaintBox.h): colours, points and a
// canvas in the control's client coordinates. Each backend makes the canvas
// over its own drawing calls, so the program's painting code is portable.
#pragma once

#include "Controls.h"
#include "Graphics.h"

#include <cstdint>
#include <span>

// A colour by its red, green and blue (sRGB, 0-255).
struct TColor {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    friend bool operator==(const TColor&, const TColor&) = default;
};

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Drawing during a paint. Everything is cut off at the paint's rectangle
// (ClipRect); the control's own background is not drawn for it, so a paint
// fills what it wants to show.
class TCanvas {
public:
    virtual ~TCanvas() = default;
    // The part of the control this paint renews; drawing elsewhere may be
    // skipped.
    virtual TRect ClipRect() const = 0;
    virtual void FillRect(const TRect& r, TColor c) = 0;
    // A one-pixel outline just inside the rectangle.
    virtual void FrameRect(const TRect& r, TColor c) = 0;
    // One line of text in the control's font, vertically centred in the
    // rectangle and cut off at its edges.
    virtual void TextRect(const TRect& r, const UnicodeString& text, TColor c, TAlignment a) = 0;
    // A one-pixel line through the points, in order.
    virtual void Polyline(std::span<const TPoint> points, TColor c) = 0;
    // The extent of a one-line text in the control's font.
    virtual TSize TextExtent(const UnicodeString& text) = 0;
};
