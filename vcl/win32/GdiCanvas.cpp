#include "GdiCanvas.h"

#include "Dpi.h"
#include "Text.h"

#include <vector>

namespace win32 {

namespace {

COLORREF Ref(TColor c)
{
    return RGB(c.R, c.G, c.B);
}

// Designed pixels of a device length, rounded down or up.
int DesignedFloor(int pixels, UINT dpi)
{
    const long long scaled = static_cast<long long>(pixels) * DesignedDpi;
    return static_cast<int>(scaled >= 0 ? scaled / dpi : -((-scaled + dpi - 1) / dpi));
}

int DesignedCeil(int pixels, UINT dpi)
{
    return -DesignedFloor(-pixels, dpi);
}

} // namespace

GdiCanvas::GdiCanvas(HDC dc, UINT dpi, const RECT& paint) : FDc(dc), FDpi(dpi), FPaint(paint) {}

// Every designed pixel the paint touches, even in part.
TRect GdiCanvas::ClipRect() const
{
    const int left = DesignedFloor(FPaint.left, FDpi), top = DesignedFloor(FPaint.top, FDpi);
    return {left, top, DesignedCeil(FPaint.right, FDpi) - left, DesignedCeil(FPaint.bottom, FDpi) - top};
}

void GdiCanvas::FillRect(const TRect& r, TColor c)
{
    const RECT pixels = Pixels(r);
    SetDCBrushColor(FDc, Ref(c));
    ::FillRect(FDc, &pixels, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void GdiCanvas::FrameRect(const TRect& r, TColor c)
{
    const RECT pixels = Pixels(r);
    SetDCBrushColor(FDc, Ref(c));
    ::FrameRect(FDc, &pixels, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void GdiCanvas::TextRect(const TRect& r, const UnicodeString& text, TColor c, TAlignment a)
{
    if (text.IsEmpty())
        return;
    RECT pixels = Pixels(r);
    const std::wstring wide = WideFrom(text);
    const UINT align = a == TAlignment::taCenter ? DT_CENTER : a == TAlignment::taRightJustify ? DT_RIGHT : DT_LEFT;
    SetTextColor(FDc, Ref(c));
    SetBkMode(FDc, TRANSPARENT);
    // Without DT_NOCLIP the text is cut off at the rectangle.
    DrawTextW(FDc, wide.c_str(), static_cast<int>(wide.size()), &pixels,
              align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void GdiCanvas::Polyline(std::span<const TPoint> points, TColor c)
{
    if (points.empty())
        return;
    std::vector<POINT> pixels;
    pixels.reserve(points.size() + 1);
    for (TPoint p : points)
        pixels.push_back(Pixels(p));
    // GDI leaves out a line's last pixel: one more point one pixel on
    // draws it, also for a line of one point.
    POINT last = pixels.back();
    ++last.x;
    pixels.push_back(last);
    const int width = ScaleToDpi(1, FDpi);
    HPEN pen = width > 1 ? CreatePen(PS_SOLID, width, Ref(c)) : nullptr;
    if (!pen)
        SetDCPenColor(FDc, Ref(c));
    const HGDIOBJ old = SelectObject(FDc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(DC_PEN));
    ::Polyline(FDc, pixels.data(), static_cast<int>(pixels.size()));
    SelectObject(FDc, old);
    if (pen)
        DeleteObject(pen);
}

TSize GdiCanvas::TextExtent(const UnicodeString& text)
{
    const std::wstring wide = WideFrom(text);
    SIZE size{};
    GetTextExtentPoint32W(FDc, wide.c_str(), static_cast<int>(wide.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(FDc, &metrics);
    return {DesignedCeil(size.cx, FDpi), DesignedCeil(metrics.tmHeight, FDpi)};
}

// Both edges scaled, so rectangles side by side stay side by side.
RECT GdiCanvas::Pixels(const TRect& r) const
{
    return {ScaleToDpi(r.Left, FDpi), ScaleToDpi(r.Top, FDpi), ScaleToDpi(r.Left + r.Width, FDpi),
            ScaleToDpi(r.Top + r.Height, FDpi)};
}

POINT GdiCanvas::Pixels(TPoint p) const
{
    return {ScaleToDpi(p.X, FDpi), ScaleToDpi(p.Y, FDpi)};
}

} // namespace win32
