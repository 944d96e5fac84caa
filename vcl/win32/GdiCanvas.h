// The toolkit's canvas (vcl/Canvas.h) over a GDI device context. The
// program draws in designed pixels (96 DPI); the canvas scales rectangles
// and points to the window's DPI, draws text in the font selected into the
// context (already made for that DPI) and answers text extents in designed
// pixels again.
#pragma once

#include "vcl/Canvas.h"

#include <windows.h>

namespace win32 {

class GdiCanvas final : public TCanvas {
public:
    // dc draws in the window's client pixels; paint is the part being
    // renewed, in the same pixels.
    GdiCanvas(HDC dc, UINT dpi, const RECT& paint);

    TRect ClipRect() const override;
    void FillRect(const TRect& r, TColor c) override;
    void FrameRect(const TRect& r, TColor c) override;
    void TextRect(const TRect& r, const UnicodeString& text, TColor c, TAlignment a) override;
    void Polyline(std::span<const TPoint> points, TColor c) override;
    TSize TextExtent(const UnicodeString& text) override;

private:
    RECT Pixels(const TRect& r) const;
    POINT Pixels(TPoint p) const;

    HDC FDc;
    UINT FDpi;
    RECT FPaint;
};

} // namespace win32
