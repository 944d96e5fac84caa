/*
 * Gives the program's controls their common behaviour and hands everything the screen shows to a
 * peer object. TControl holds the parent link, the peer and the anchor rule; TWinControl adds the
 * controls it owns, and the Tsc types each create their own kind of peer in their constructor.
 * Calls from the program go down through the setters to the peer, while Click and Change run the
 * program's handlers inside GuardHandler. Bounds and visibility are not cached but asked of the
 * peer, so SetPeer must come before any use of them. Design has to run before Realign has an
 * effect.
 */
#include "Controls.h"

#include "HandlerGuard.h"
#include "Peers.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// ---- TControl ---------------------------------------------------------------

TControl::TControl(TWinControl* parent) : TComponent(nullptr), FParent(parent)
{
    if (FParent)
        FParent->FControls.push_back(this);
}

TControl::~TControl()
{
    if (FParent) {
        // Looked for from the end: a parent frees its controls newest first.
        auto& siblings = FParent->FControls;
        const auto it = std::find(siblings.rbegin(), siblings.rend(), this);
        // A reverse iterator refers to the element before its base, hence the step on before
        // base(). With three siblings and this one last, it.base() is end() while
        // std::next(it).base() is index 2, the element to erase.
        if (it != siblings.rend())
            siblings.erase(std::next(it).base());
    }
    FPeer.reset(); // the window goes before the control is gone
}

// Takes ownership of the peer; one set earlier is destroyed.
void TControl::SetPeer(std::unique_ptr<TControlPeer> peer)
{
    FPeer = std::move(peer);
}

TRect TControl::BoundsRect() const
{
    return FPeer->Bounds();
}
int TControl::Left() const
{
    return BoundsRect().Left;
}
int TControl::Top() const
{
    return BoundsRect().Top;
}
int TControl::Width() const
{
    return BoundsRect().Width;
}
int TControl::Height() const
{
    return BoundsRect().Height;
}
// Reads the current bounds and writes all four back through SetBounds, so on a designed control
// the anchor origin moves too.
void TControl::SetLeft(int v)
{
    const TRect b = BoundsRect();
    SetBounds(v, b.Top, b.Width, b.Height);
}

void TControl::SetTop(int v)
{
    const TRect b = BoundsRect();
    SetBounds(b.Left, v, b.Width, b.Height);
}

void TControl::SetWidth(int v)
{
    const TRect b = BoundsRect();
    SetBounds(b.Left, b.Top, v, b.Height);
}

void TControl::SetHeight(int v)
{
    const TRect b = BoundsRect();
    SetBounds(b.Left, b.Top, b.Width, v);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    FPeer->Place({left, top, std::max(0, width), std::max(0, height)});
    // A control moved by the program keeps its new place as its anchor origin.
    if (!FIsDesigned || !FParent)
        return;
    FDesigned = {left, top, width, height};
    // The parent's size is stored together with the place, since Realign measures growth from it.
    // A right-anchored control designed in a parent 400 wide and moved to 300 when the parent is
    // 500 goes to 320 at 520; with the old 400 kept it would jump to 420.
    FParentWidth = FParent->ClientWidth();
    FParentHeight = FParent->ClientHeight();
}

bool TControl::Visible() const
{
    return FPeer->Visible();
}
void TControl::SetVisible(bool v)
{
    FPeer->SetVisible(v);
}

void TControl::SetName(const UnicodeString& name)
{
    FName = name;
    FPeer->SetName(name);
}

void TControl::SetAccessibleName(const UnicodeString& name)
{
    FAccessibleName = name;
    FPeer->SetAccessibleName(name);
}

// The parent's size is passed in, not asked for, so the design may refer to another size than the
// parent has now. Placing directly through the peer keeps SetBounds from replacing it.
void TControl::Design(int left, int top, int width, int height, TAnchors anchors, int parentWidth, int parentHeight)
{
    FAnchors = anchors;
    FDesigned = {left, top, width, height};
    FParentWidth = parentWidth;
    FParentHeight = parentHeight;
    FIsDesigned = true;
    FPeer->Place({left, top, width, height});
}

namespace {

// One axis of the anchor rule: both edges stretch, one edge keeps its
// distance, neither keeps the control's centre at the same proportion.
void Follow(bool nearEdge, bool farEdge, int pos, int size, int oldParent, int newParent, int& outPos, int& outSize)
{
    const int delta = newParent - oldParent;
    outPos = pos;
    outSize = size;
    // Position 10 and size 100 in a parent growing from 200 to 260 give size 160 with both edges
    // and position 70 with the far edge alone. The near edge alone changes nothing.
    if (nearEdge && farEdge) {
        outSize = size + delta;
    } else if (farEdge) {
        outPos = pos + delta;
    } else if (!nearEdge && oldParent > 0) {
        // Without an edge, the centre 60 of that example moves to 78 and the position to 28.
        // Halving as a double keeps the half pixel of an odd size, and a parent of size 0 never
        // gets here to be divided by.
        const double centre = (pos + size / 2.0) * newParent / oldParent;
        outPos = static_cast<int>(std::lround(centre - size / 2.0));
    }
}

} // namespace

// Starts from the designed place, not the current one, so rounding does not add up over many
// resizes. A control 50 wide, anchored on both sides, shrinks to 0 when its parent goes from 200
// to 100 and is 50 again when the parent returns to 200.
void TControl::Realign(int parentWidth, int parentHeight)
{
    if (!FIsDesigned)
        return;
    int left, width, top, height;
    Follow(FAnchors & akLeft, FAnchors & akRight, FDesigned.Left, FDesigned.Width, FParentWidth, parentWidth, left,
           width);
    Follow(FAnchors & akTop, FAnchors & akBottom, FDesigned.Top, FDesigned.Height, FParentHeight, parentHeight, top,
           height);
    FPeer->Place({left, top, std::max(0, width), std::max(0, height)});
}

// ---- TWinControl ------------------------------------------------------------

TWinControl::~TWinControl()
{
    // Runs while FControls and this control's own peer still exist: each child erases itself from
    // the list, and its peer goes before its parent's.
    DestroyControls();
}

void TWinControl::DestroyControls()
{
    // Ends only because ~TControl removes the deleted control from the list. Children must
    // therefore be allocated with new; one deleted earlier is already off the list and is not
    // freed twice.
    while (!FControls.empty())
        delete FControls.back(); // takes itself off the list
}

TWinControlPeer* TWinControl::WinPeer() const
{
    return static_cast<TWinControlPeer*>(Peer());
}

int TWinControl::ClientWidth() const
{
    return WinPeer()->ClientSize().Width;
}
int TWinControl::ClientHeight() const
{
    return WinPeer()->ClientSize().Height;
}

// ---- TscMemo ----------------------------------------------------------------

namespace {

// The cast is unchecked: P must be the peer type that the control's constructor has set.
template <class P>
P* PeerOf(const TControl* c)
{
    return static_cast<P*>(c->Peer());
}

} // namespace

TscMemo::TscMemo(TWinControl* parent) : TWinControl(parent)
{
    // Unlike TControl, this needs a parent that is not null, as it is dereferenced here.
    SetPeer(CreateMemoPeer(*this, *parent));
}

void TscMemo::TLines::Add(const UnicodeString& line)
{
    PeerOf<TMemoPeer>(FMemo)->AddLine(line);
}
void TscMemo::TLines::Clear()
{
    PeerOf<TMemoPeer>(FMemo)->ClearLines();
}
int TscMemo::TLines::Count() const
{
    return PeerOf<TMemoPeer>(FMemo)->LineCount();
}

UnicodeString TscMemo::TLines::operator[](int index) const
{
    return PeerOf<TMemoPeer>(FMemo)->Line(index);
}

std::vector<UnicodeString> TscMemo::TLines::ToStringList() const
{
    std::vector<UnicodeString> lines;
    for (int i = 0, n = Count(); i < n; ++i)
        lines.push_back((*this)[i]);
    return lines;
}

// ---- TscButton --------------------------------------------------------------

TscButton::TscButton(TWinControl* parent) : TWinControl(parent)
{
    SetPeer(CreateButtonPeer(*this, *parent));
}

void TscButton::SetCaption(const UnicodeString& c)
{
    FCaption = c;
    PeerOf<TButtonPeer>(this)->SetCaption(c);
}

void TscButton::Click()
{
    GuardHandler([this] {
        if (OnClick)
            OnClick(this);
    });
}

// ---- TscComboBox ------------------------------------------------------------

TscComboBox::TscComboBox(TWinControl* parent) : TWinControl(parent)
{
    SetPeer(CreateComboBoxPeer(*this, *parent));
}

int TscComboBox::TItems::Add(const UnicodeString& item)
{
    return PeerOf<TComboBoxPeer>(FBox)->AddItem(item);
}

int TscComboBox::TItems::Count() const
{
    return PeerOf<TComboBoxPeer>(FBox)->ItemCount();
}

UnicodeString TscComboBox::TItems::operator[](int index) const
{
    return PeerOf<TComboBoxPeer>(FBox)->Item(index);
}

int TscComboBox::ItemIndex() const
{
    return PeerOf<TComboBoxPeer>(this)->ItemIndex();
}
void TscComboBox::SetItemIndex(int i)
{
    PeerOf<TComboBoxPeer>(this)->SetItemIndex(i);
}
void TscComboBox::SetItemHeight(int h)
{
    PeerOf<TComboBoxPeer>(this)->SetItemHeight(h);
}
void TscComboBox::Change()
{
    GuardHandler([this] {
        if (OnChange)
            OnChange(this);
    });
}

// ---- TscSpinEdit ------------------------------------------------------------

TscSpinEdit::TscSpinEdit(TWinControl* parent) : TWinControl(parent)
{
    SetPeer(CreateSpinEditPeer(*this, *parent));
}

void TscSpinEdit::SetValue(double v)
{
    // NaN would pass through std::clamp and has no defined result in lround, so it becomes the
    // minimum.
    if (std::isnan(v))
        v = MinValue();
    // Clamped before rounding, so that the result fits an int. With a range of 0 to 255, 300.7
    // gives 255 and 12.5 gives 13.
    const double clamped = std::clamp(v, double(MinValue()), double(MaxValue()));
    PeerOf<TSpinEditPeer>(this)->SetValue(static_cast<int>(std::lround(clamped)));
}

int TscSpinEdit::ValueAsInt() const
{
    return PeerOf<TSpinEditPeer>(this)->Value();
}
int TscSpinEdit::MinValue() const
{
    return PeerOf<TSpinEditPeer>(this)->MinValue();
}
int TscSpinEdit::MaxValue() const
{
    return PeerOf<TSpinEditPeer>(this)->MaxValue();
}

void TscSpinEdit::SetMinValue(int v)
{
    // A minimum above the maximum pulls the maximum along: 0 to 10 with a new minimum of 20
    // becomes 20 to 20. SetValue's clamp needs this order of the two.
    PeerOf<TSpinEditPeer>(this)->SetRange(v, std::max(v, MaxValue()));
}

void TscSpinEdit::SetMaxValue(int v)
{
    PeerOf<TSpinEditPeer>(this)->SetRange(std::min(v, MinValue()), v);
}
void TscSpinEdit::Change()
{
    GuardHandler([this] {
        if (OnChange)
            OnChange(this);
    });
}

// ---- TscLabel ---------------------------------------------------------------

TscLabel::TscLabel(TWinControl* parent) : TControl(parent)
{
    SetPeer(CreateLabelPeer(*this, *parent));
}

void TscLabel::SetCaption(const UnicodeString& c)
{
    if (c == FCaption)
        return; // same text: no resize, no repaint
    FCaption = c;
    PeerOf<TLabelPeer>(this)->SetCaption(c);
    // Comes after FCaption is set, because AdjustToText measures that field.
    if (FAutoSize)
        AdjustToText();
}

void TscLabel::SetAutoSize(bool v)
{
    FAutoSize = v;
    if (v)
        AdjustToText();
}

void TscLabel::SetAlignment(TAlignment a)
{
    FAlignment = a;
    PeerOf<TLabelPeer>(this)->SetAlignment(a);
}

void TscLabel::SetDimmed(bool v)
{
    if (v == FDimmed)
        return; // a tick dims every channel again: no repaint
    FDimmed = v;
    PeerOf<TLabelPeer>(this)->SetDimmed(v);
}

void TscLabel::SetTransparent(bool v)
{
    if (v == FTransparent)
        return;
    FTransparent = v;
    PeerOf<TLabelPeer>(this)->SetTransparent(v);
}

void TscLabel::SetFocusControl(TWinControl* control)
{
    FFocusControl = control;
    PeerOf<TLabelPeer>(this)->SetFocusControl(control);
}

void TscLabel::FontChanged()
{
    // An empty label keeps its bounds when the font changes; the next new caption is measured
    // anyway while FAutoSize is on.
    if (FAutoSize && !FCaption.IsEmpty())
        AdjustToText();
}

void TscLabel::AdjustToText()
{
    const TSize extent = PeerOf<TLabelPeer>(this)->TextExtent(FCaption);
    const TRect b = BoundsRect();
    // Left and top stay, so the label grows to the right and down whatever its alignment.
    if (extent != TSize{b.Width, b.Height})
        SetBounds(b.Left, b.Top, extent.Width, extent.Height); // anchors follow the new size
}

// ---- TscPanel ---------------------------------------------------------------

TscPanel::TscPanel(TWinControl* parent) : TWinControl(parent)
{
    SetPeer(CreatePanelPeer(*this, *parent));
}
