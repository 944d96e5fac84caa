#include "GraphicControl.h"

#include "GraphicAccessible.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <stdexcept>

// ---- TGraphicHost -----------------------------------------------------------

TGraphicHost::TGraphicHost(QWidget* self) : FSelf(self)
{
    InstallGraphicAccessibleFactory();
}

TGraphicHost::~TGraphicHost()
{
    std::vector<TGraphicControl*> controls;
    controls.swap(FControls);
    FWindowedBefore.clear();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        (*it)->FHost = nullptr; // nothing to repaint or to leave any more
        delete *it;
    }
}

// Once every control waits for its repaint (every channel changed), the
// rectangle around them all holds nothing else: repainted as one rectangle,
// the painter clips each text to one rectangle instead of to hundreds.
void TGraphicHost::CountDirty()
{
    if (++FDirtyCount != ControlCount())
        return;
    QRect all;
    for (const TGraphicControl* c : FControls)
        all |= c->FBounds;
    FSelf->update(all);
}

int TGraphicHost::IndexOf(const TGraphicControl* control) const
{
    const auto it = std::find(FControls.begin(), FControls.end(), control);
    return it == FControls.end() ? -1 : static_cast<int>(it - FControls.begin());
}

void TGraphicHost::Insert(TGraphicControl* control)
{
    int windowed = 0;
    for (const QObject* child : FSelf->children())
        if (child->isWidgetType() && !static_cast<const QWidget*>(child)->isWindow())
            ++windowed;
    FControls.push_back(control);
    FWindowedBefore.push_back(windowed);
}

void TGraphicHost::Remove(TGraphicControl* control)
{
    const int i = IndexOf(control);
    if (i < 0)
        return;
    FControls.erase(FControls.begin() + i);
    FWindowedBefore.erase(FWindowedBefore.begin() + i);
}

void TGraphicHost::CutOverlappedWindows()
{
    int index = 0; // windowed children in the order they were made
    for (QObject* child : FSelf->children()) {
        if (!child->isWidgetType() || static_cast<QWidget*>(child)->isWindow())
            continue;
        auto* w = static_cast<QWidget*>(child);
        const QRegion whole(w->rect());
        QRegion shown = whole;
        for (std::size_t g = 0; g < FControls.size(); ++g) {
            const TGraphicControl* c = FControls[g];
            if (FWindowedBefore[g] > index && c->FVisible && c->FBounds.intersects(w->geometry()))
                shown -= c->FBounds.translated(-w->pos());
        }
        ++index;
        if (shown == whole) {
            if (!w->mask().isEmpty())
                w->clearMask();
        } else if (w->mask() != shown) {
            w->setMask(shown);
        }
    }
}

QSize TGraphicHost::TextExtent(const QString& text)
{
    // Texts of up to three code units (every channel value) are found by a
    // number made of their length and code units, cheaper than a string hash.
    std::uint64_t key = 0;
    const bool shortText = text.size() <= 3;
    if (shortText) {
        key = static_cast<std::uint64_t>(text.size());
        for (const QChar ch : text)
            key = key << 16 | ch.unicode();
        const auto it = FShortExtents.find(key);
        if (it != FShortExtents.end())
            return it->second;
    } else {
        const auto it = FTextExtents.constFind(text);
        if (it != FTextExtents.constEnd())
            return *it;
        if (FTextExtents.size() > 4096) // labels of ever new texts
            FTextExtents.clear();
    }
    const QFontMetrics fm(FSelf->font());
    const QSize extent(fm.horizontalAdvance(text), fm.height());
    if (shortText) {
        if (FShortExtents.size() > 4096)
            FShortExtents.clear();
        FShortExtents.emplace(key, extent);
    }
    else
        FTextExtents.insert(text, extent);
    return extent;
}

// A region of a few rectangles is tested exactly; one of many (every value
// of the monitor changed) by its bounding rectangle, as testing each control
// against each of its rectangles would cost more than the painter's own clip.
void TGraphicHost::PaintControls(QPaintEvent* event)
{
    if (FControls.empty())
        return;
    for (TGraphicControl* c : FControls)
        c->FDirty = false;
    FDirtyCount = 0;
    const QRect dirty = event->rect();
    const QRegion& region = event->region();
    const bool exact = region.rectCount() > 1 && region.rectCount() <= 16;
    QPainter painter(FSelf);
    for (const TGraphicControl* c : FControls) {
        const QRect& r = c->FBounds;
        if (c->FVisible && r.intersects(dirty) && (!exact || region.intersects(r)))
            c->Paint(painter);
    }
}

void TGraphicHost::RealignGraphicControls(int clientWidth, int clientHeight)
{
    for (TGraphicControl* c : FControls)
        c->Realign(clientWidth, clientHeight);
}

void TGraphicHost::GraphicControlsFontChanged()
{
    FTextExtents.clear();
    FShortExtents.clear();
    for (TGraphicControl* c : FControls)
        c->FontChanged();
}

// ---- TGraphicControl --------------------------------------------------------

namespace {

TGraphicHost* HostOf(QWidget* parent)
{
    auto* host = dynamic_cast<TGraphicHost*>(parent);
    if (!host)
        throw std::invalid_argument("a light control needs a form or a panel as its parent");
    return host;
}

} // namespace

TGraphicControl::TGraphicControl(QWidget* parent) : FHost(HostOf(parent))
{
    FHost->Insert(this);
}

TGraphicControl::~TGraphicControl()
{
    if (FAccessibleId)
        QAccessible::deleteAccessibleInterface(FAccessibleId);
    if (FHost) {
        Invalidate();
        FHost->Remove(this);
        FHost->CutOverlappedWindows();
    }
}

QWidget* TGraphicControl::Parent() const
{
    return FHost ? FHost->HostWidget() : nullptr;
}

QFont TGraphicControl::font() const
{
    return FHost ? FHost->HostWidget()->font() : QFont();
}

bool TGraphicControl::Showing() const
{
    return FVisible && FHost && FHost->HostWidget()->isVisible();
}

void TGraphicControl::SetVisible(bool v)
{
    if (v == FVisible)
        return;
    FVisible = true; // so that the rectangle is repainted either way
    Invalidate();
    FVisible = v;
    if (FHost)
        FHost->CutOverlappedWindows();
    NotifyAccessible(v ? QAccessible::ObjectShow : QAccessible::ObjectHide);
}

void TGraphicControl::setAccessibleName(const QString& name)
{
    if (name == FAccessibleName)
        return;
    FAccessibleName = name;
    NotifyAccessible(QAccessible::NameChanged);
}

void TGraphicControl::setAccessibleDescription(const QString& description)
{
    if (description == FAccessibleDescription)
        return;
    FAccessibleDescription = description;
    NotifyAccessible(QAccessible::DescriptionChanged);
}

QString TGraphicControl::AccessibleText(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: return FAccessibleName;
    case QAccessible::Description: return FAccessibleDescription;
    default: return {};
    }
}

QAccessibleInterface* TGraphicControl::AccessibleInterface()
{
    if (!FAccessibleId)
        FAccessibleId = QAccessible::registerAccessibleInterface(new TGraphicAccessible(this));
    return QAccessible::accessibleInterface(FAccessibleId);
}

void TGraphicControl::Invalidate()
{
    if (!FHost || !FVisible || FBounds.isEmpty())
        return;
    FHost->HostWidget()->update(FBounds);
    if (!FDirty) {
        FDirty = true;
        FHost->CountDirty();
    }
}

void TGraphicControl::NotifyAccessible(QAccessible::Event event)
{
    // Only an object a screen reader has asked for can have listeners.
    if (!FAccessibleId || !QAccessible::isActive())
        return;
    QAccessibleEvent e(QAccessible::accessibleInterface(FAccessibleId), event);
    QAccessible::updateAccessibility(&e);
}

void TGraphicControl::PlaceAt(const QRect& bounds)
{
    if (bounds == FBounds)
        return;
    Invalidate();
    FBounds = bounds;
    Invalidate();
    if (FHost)
        FHost->CutOverlappedWindows();
    NotifyAccessible(QAccessible::LocationChanged);
}

std::optional<QSize> TGraphicControl::ParentClientSize() const
{
    if (!FHost)
        return std::nullopt;
    return FHost->HostWidget()->size();
}
