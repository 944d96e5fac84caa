#include "ControlBase.h"

#include "GraphicControl.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

// ---- TControlBase ---------------------------------------------------------

void TControlBase::SetBounds(int left, int top, int width, int height)
{
    PlaceAt(QRect(left, top, std::max(0, width), std::max(0, height)));
    // A control moved by the program keeps its new place as its anchor origin.
    if (!FDesigned)
        return;
    if (const std::optional<QSize> parent = ParentClientSize()) {
        FLeft = left;
        FTop = top;
        FWidth = width;
        FHeight = height;
        FParentWidth = parent->width();
        FParentHeight = parent->height();
    }
}

void TControlBase::Design(int left, int top, int width, int height, TAnchors anchors,
                          int parentWidth, int parentHeight)
{
    FAnchors = anchors;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    FParentWidth = parentWidth;
    FParentHeight = parentHeight;
    FDesigned = true;
    PlaceAt(QRect(left, top, width, height));
}

namespace {

// One axis of the anchor rule: both edges stretch, one edge keeps its
// distance, neither keeps the control's centre at the same proportion.
void Follow(bool nearEdge, bool farEdge, int pos, int size, int oldParent, int newParent,
            int& outPos, int& outSize)
{
    const int delta = newParent - oldParent;
    outPos = pos;
    outSize = size;
    if (nearEdge && farEdge) {
        outSize = size + delta;
    } else if (farEdge) {
        outPos = pos + delta;
    } else if (!nearEdge && oldParent > 0) {
        const double centre = (pos + size / 2.0) * newParent / oldParent;
        outPos = static_cast<int>(std::lround(centre - size / 2.0));
    }
}

} // namespace

void TControlBase::Realign(int parentWidth, int parentHeight)
{
    if (!FDesigned)
        return;
    int left, width, top, height;
    Follow(FAnchors & akLeft, FAnchors & akRight, FLeft, FWidth, FParentWidth, parentWidth, left,
           width);
    Follow(FAnchors & akTop, FAnchors & akBottom, FTop, FHeight, FParentHeight, parentHeight, top,
           height);
    PlaceAt(QRect(left, top, std::max(0, width), std::max(0, height)));
}

// ---- TWinControl ------------------------------------------------------------

bool TWinControl::Visible() const { return !FSelf->isHidden(); }
void TWinControl::SetVisible(bool v) { FSelf->setVisible(v); }
QRect TWinControl::BoundsRect() const { return FSelf->geometry(); }
void TWinControl::PlaceAt(const QRect& bounds)
{
    FSelf->setGeometry(bounds);
    // Labels made after this control on the same host lie above it.
    if (auto* host = dynamic_cast<TGraphicHost*>(FSelf->parentWidget()))
        host->CutOverlappedWindows();
}

std::optional<QSize> TWinControl::ParentClientSize() const
{
    if (const QWidget* parent = FSelf->parentWidget())
        return parent->size();
    return std::nullopt;
}
