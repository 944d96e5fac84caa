/*
 * Passes requests such as repaints and focus down to the backend's peer, and brings paint, key and
 * click events back up to the program's callbacks. Any callback may be unset: an event is then
 * ignored, and a screen reader's question gets an empty answer. The constructor installs the peer
 * that the requests rely on.
 */
#include "PaintBox.h"

#include "HandlerGuard.h"
#include "Peers.h"

namespace {

TPaintBoxPeer* PaintPeer(const TscPaintBox* box)
{
    // The cast is unchecked; it holds because the constructor sets a peer made by
    // CreatePaintBoxPeer.
    return static_cast<TPaintBoxPeer*>(box->Peer());
}

} // namespace

TscPaintBox::TscPaintBox(TWinControl* parent) : TWinControl(parent)
{
    SetPeer(CreatePaintBoxPeer(*this, *parent));
}

void TscPaintBox::SetPartsRole(TPartsRole role)
{
    FPartsRole = role;
    PaintPeer(this)->SetPartsRole(role);
}

void TscPaintBox::Invalidate()
{
    // Client coordinates: a 200 by 50 control placed at (30, 40) still invalidates {0, 0, 200,
    // 50}.
    PaintPeer(this)->Invalidate({0, 0, Width(), Height()});
}

void TscPaintBox::InvalidateRect(const TRect& r)
{
    PaintPeer(this)->Invalidate(r);
}

void TscPaintBox::Update()
{
    PaintPeer(this)->Update();
}

void TscPaintBox::PartFocused(int index)
{
    PaintPeer(this)->PartFocused(index);
}

void TscPaintBox::PartChanged(int index)
{
    PaintPeer(this)->PartChanged(index);
}

void TscPaintBox::SetFocus()
{
    PaintPeer(this)->SetFocus();
}

bool TscPaintBox::Focused() const
{
    return PaintPeer(this)->Focused();
}

void TscPaintBox::Paint(TCanvas& canvas)
{
    GuardHandler([&] {
        if (OnPaint)
            OnPaint(canvas);
    });
}

void TscPaintBox::KeyDown(const TKeyPress& key)
{
    GuardHandler([&] {
        if (OnKeyDown)
            OnKeyDown(key);
    });
}

void TscPaintBox::MouseDown(TPoint at)
{
    GuardHandler([&] {
        if (OnMouseDown)
            OnMouseDown(at);
    });
}

// A screen reader asks often and from inside the window system's calls:
// these answer plainly, without the guard's dialog.
int TscPaintBox::PartCount() const
{
    return OnPartCount ? OnPartCount() : 0;
}

TPaintPart TscPaintBox::Part(int index) const
{
    return OnPart ? OnPart(index) : TPaintPart{};
}

int TscPaintBox::FocusedPart() const
{
    return OnFocusedPart ? OnFocusedPart() : -1;
}
