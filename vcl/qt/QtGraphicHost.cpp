#include "QtGraphicHost.h"

#include "QtAccessible.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <stdexcept>

// ---- QtGraphicHost -----------------------------------------------------------

QtGraphicHost::QtGraphicHost(QWidget* self) : FSelf(self)
{
    InstallGraphicAccessibleFactory();
}

QtGraphicHost::~QtGraphicHost()
{
    std::vector<QtGraphicControl*> controls;
    controls.swap(FControls);
    FWindowedBefore.clear();
    for (QtGraphicControl* c : controls)
        c->FHost = nullptr; // nothing to repaint or to leave any more
}

// Once every shown control waits for its repaint (every channel changed; a
// hidden status line does not count), the rectangle around them all holds
// nothing else: repainted as one rectangle, the painter clips each text to
// one rectangle instead of to hundreds.
void QtGraphicHost::CountDirty()
{
    if (++FDirtyCount != FShownCount)
        return;
    QRect all;
    for (const QtGraphicControl* c : FControls)
        if (c->FDirty)
            all |= c->FBounds;
    FSelf->update(all);
}

int QtGraphicHost::IndexOf(const QtGraphicControl* control) const
{
    const auto it = std::find(FControls.begin(), FControls.end(), control);
    return it == FControls.end() ? -1 : static_cast<int>(it - FControls.begin());
}

void QtGraphicHost::Insert(QtGraphicControl* control)
{
    int windowed = 0;
    for (const QObject* child : FSelf->children())
        if (child->isWidgetType() && !static_cast<const QWidget*>(child)->isWindow())
            ++windowed;
    FControls.push_back(control);
    FWindowedBefore.push_back(windowed);
    if (control->FVisible)
        ++FShownCount;
}

// Looked for from the end: controls are freed newest first.
void QtGraphicHost::Remove(QtGraphicControl* control)
{
    const auto it = std::find(FControls.rbegin(), FControls.rend(), control);
    if (it == FControls.rend())
        return;
    const auto i = FControls.size() - 1 - static_cast<std::size_t>(it - FControls.rbegin());
    if (control->FVisible)
        --FShownCount;
    FControls.erase(FControls.begin() + static_cast<std::ptrdiff_t>(i));
    FWindowedBefore.erase(FWindowedBefore.begin() + static_cast<std::ptrdiff_t>(i));
}

void QtGraphicHost::CutOverlappedWindows()
{
    int index = 0; // windowed children in the order they were made
    for (QObject* child : FSelf->children()) {
        if (!child->isWidgetType() || static_cast<QWidget*>(child)->isWindow())
            continue;
        auto* w = static_cast<QWidget*>(child);
        const QRegion whole(w->rect());
        QRegion shown = whole;
        for (std::size_t g = 0; g < FControls.size(); ++g) {
            const QtGraphicControl* c = FControls[g];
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

QSize QtGraphicHost::TextExtent(const char16_t* units, std::size_t length)
{
    // Texts of up to three code units (every channel value) are found by a
    // number made of their length and code units, cheaper than a string hash
    // (and than making a QString of them).
    std::uint64_t key = 0;
    const bool shortText = length <= 3;
    if (shortText) {
        key = static_cast<std::uint64_t>(length);
        for (std::size_t i = 0; i < length; ++i)
            key = key << 16 | units[i];
        const auto it = FShortExtents.find(key);
        if (it != FShortExtents.end())
            return it->second;
    }
    const QString text = QString::fromUtf16(units, static_cast<qsizetype>(length));
    if (!shortText) {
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
    } else
        FTextExtents.insert(text, extent);
    return extent;
}

// A region of a few rectangles is tested exactly; one of many (every value
// of the monitor changed) by its bounding rectangle, as testing each control
// against each of its rectangles would cost more than the painter's own clip.
void QtGraphicHost::PaintControls(QPaintEvent* event)
{
    if (FControls.empty())
        return;
    for (QtGraphicControl* c : FControls)
        c->FDirty = false;
    FDirtyCount = 0;
    const QRect dirty = event->rect();
    const QRegion& region = event->region();
    const bool exact = region.rectCount() > 1 && region.rectCount() <= 16;
    QPainter painter(FSelf);
    painter.setClipRect(FSelf->contentsRect()); // a panel's labels are cut off at its bevel
    for (const QtGraphicControl* c : FControls) {
        const QRect& r = c->FBounds;
        if (c->FVisible && r.intersects(dirty) && (!exact || region.intersects(r)))
            c->Paint(painter);
    }
}

void QtGraphicHost::GraphicControlsFontChanged()
{
    FTextExtents.clear();
    FShortExtents.clear();
    for (QtGraphicControl* c : FControls)
        c->FontChanged();
}

// ---- QtGraphicControl --------------------------------------------------------

namespace {

QtGraphicHost* HostOf(QWidget* parent)
{
    auto* host = dynamic_cast<QtGraphicHost*>(parent);
    if (!host)
        throw std::invalid_argument("a light control needs a form or a panel as its parent");
    return host;
}

} // namespace

QtGraphicControl::QtGraphicControl(QWidget* parent) : FHost(HostOf(parent))
{
    FHost->Insert(this);
}

QtGraphicControl::~QtGraphicControl()
{
    if (FAccessibleId)
        QAccessible::deleteAccessibleInterface(FAccessibleId);
    if (FHost) {
        Invalidate();
        FHost->Remove(this);
        FHost->CutOverlappedWindows();
    }
}

QWidget* QtGraphicControl::Parent() const
{
    return FHost ? FHost->HostWidget() : nullptr;
}

bool QtGraphicControl::Showing() const
{
    return FVisible && FHost && FHost->HostWidget()->isVisible();
}

void QtGraphicControl::SetShown(bool v)
{
    if (v == FVisible)
        return;
    // Counted as shown while it waits for the repaint of its rectangle.
    if (FHost && v)
        ++FHost->FShownCount;
    FVisible = true; // so that the rectangle is repainted either way
    Invalidate();
    FVisible = v;
    if (FHost && !v)
        --FHost->FShownCount;
    if (FHost)
        FHost->CutOverlappedWindows();
    NotifyAccessible(v ? QAccessible::ObjectShow : QAccessible::ObjectHide);
}

void QtGraphicControl::SetAccessibleName(const QString& name)
{
    if (name == FAccessibleName)
        return;
    FAccessibleName = name;
    NotifyAccessible(QAccessible::NameChanged);
}

void QtGraphicControl::SetAccessibleDescription(const QString& description)
{
    if (description == FAccessibleDescription)
        return;
    FAccessibleDescription = description;
    NotifyAccessible(QAccessible::DescriptionChanged);
}

QString QtGraphicControl::AccessibleText(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return FAccessibleName;
    case QAccessible::Description:
        return FAccessibleDescription;
    default:
        return {};
    }
}

QAccessibleInterface* QtGraphicControl::AccessibleInterface()
{
    if (!FAccessibleId)
        FAccessibleId = QAccessible::registerAccessibleInterface(new QtGraphicAccessible(this));
    return QAccessible::accessibleInterface(FAccessibleId);
}

void QtGraphicControl::Invalidate()
{
    // A host not on screen paints all of itself when it is shown: nothing
    // waits for a repaint meanwhile (the monitor's labels are made hidden).
    if (!FHost || !FVisible || FBounds.isEmpty() || !FHost->HostWidget()->isVisible())
        return;
    FHost->HostWidget()->update(FBounds);
    if (!FDirty) {
        FDirty = true;
        FHost->CountDirty();
    }
}

void QtGraphicControl::NotifyAccessible(QAccessible::Event event)
{
    // Only an object a screen reader has asked for can have listeners.
    if (!FAccessibleId || !QAccessible::isActive())
        return;
    QAccessibleEvent e(QAccessible::accessibleInterface(FAccessibleId), event);
    QAccessible::updateAccessibility(&e);
}

void QtGraphicControl::PlaceAt(const QRect& bounds)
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
