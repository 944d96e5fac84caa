/*
 * Presents a painted box to a screen reader as a table or list whose children are the owner's
 * parts. The factory makes the box's object when Qt asks for one; that object hands out part
 * objects, which the box creates on demand and keeps. Answers are read from the owner at each
 * question, so they follow its current parts. Only the last told value and description are stored,
 * and TellChanges compares against them to decide which events go out through the sink.
 */
#include "QtPaintBoxAccessible.h"

#include "QtPaintBox.h"
#include "QtText.h"

#include <QWindow>

namespace {

TPartEventSink PartEventSink = QAccessible::updateAccessibility;

QRect ToQRect(const TRect& r)
{
    return {r.Left, r.Top, r.Width, r.Height};
}

} // namespace

// Returns the sink it replaces, so a caller can put it back afterwards.
TPartEventSink SetPartEventSink(TPartEventSink sink)
{
    const TPartEventSink previous = PartEventSink;
    PartEventSink = sink;
    return previous;
}

void TellPartEvent(QAccessibleEvent& event)
{
    PartEventSink(&event);
}

// ---- the control ------------------------------------------------------------

QtPaintBoxAccessible::QtPaintBoxAccessible(QtPaintBox* box) : QAccessibleWidget(box, QAccessible::Table), FBox(box)
{
    // The box reaches its object through this pointer: to detach it when the box dies first, and
    // to skip focus events while no object exists. The destructor clears it in the opposite case.
    FBox->FAccessible = this;
}

QtPaintBoxAccessible::~QtPaintBoxAccessible()
{
    if (FBox)
        FBox->FAccessible = nullptr;
}

QAccessible::Role QtPaintBoxAccessible::role() const
{
    if (!FBox)
        return QAccessibleWidget::role();
    return FBox->PartsRole() == TPartsRole::Cells ? QAccessible::Table : QAccessible::List;
}

int QtPaintBoxAccessible::childCount() const
{
    return FBox ? std::max(0, FBox->Owner().PartCount()) : 0;
}

QAccessibleInterface* QtPaintBoxAccessible::child(int index) const
{
    // The range is checked here because PartAccessible grows its list to whatever index it gets:
    // with 5 parts, index 7 yields null instead of a new entry.
    if (!FBox || index < 0 || index >= childCount())
        return nullptr;
    return FBox->PartAccessible(index);
}

int QtPaintBoxAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* part = dynamic_cast<const QtPartAccessible*>(child);
    // Part objects outlive a shrinking count: after a drop from 10 parts to 4, the object of part
    // 6 is no longer a child and gives -1.
    if (!FBox || !part || part->Box() != FBox || part->Index() >= childCount())
        return -1;
    return part->Index();
}

QAccessibleInterface* QtPaintBoxAccessible::childAt(int x, int y) const
{
    if (!FBox)
        return nullptr;
    // Qt asks in screen coordinates, while part bounds are relative to the box. Where parts
    // overlap, the lowest index wins.
    const QPoint at = FBox->mapFromGlobal(QPoint(x, y));
    const int count = childCount();
    for (int i = 0; i < count; ++i)
        if (ToQRect(FBox->Owner().Part(i).Bounds).contains(at))
            return FBox->PartAccessible(i);
    return nullptr;
}

QAccessibleInterface* QtPaintBoxAccessible::focusChild() const
{
    if (!FBox || !FBox->hasFocus())
        return QAccessibleWidget::focusChild();
    const int focused = FBox->Owner().FocusedPart();
    return focused >= 0 && focused < childCount() ? FBox->PartAccessible(focused) : nullptr;
}

// ---- a part -----------------------------------------------------------------

QtPartAccessible::QtPartAccessible(QtPaintBox* box, int index) : FBox(box), FIndex(index)
{
    // Starting from the present texts makes the first TellChanges report only what changed since
    // this object was made.
    if (isValid()) {
        const TPaintPart part = FBox->Owner().Part(FIndex);
        FToldValue = ToQString(part.Value);
        FToldDescription = ToQString(part.Description);
    }
}

bool QtPartAccessible::isValid() const
{
    return FBox && FIndex < FBox->Owner().PartCount();
}

QWindow* QtPartAccessible::window() const
{
    return FBox->window()->windowHandle();
}

QAccessibleInterface* QtPartAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(FBox);
}

QString QtPartAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    switch (t) {
    case QAccessible::Name:
        return ToQString(FBox->Owner().Part(FIndex).Name);
    case QAccessible::Value:
        return Value();
    case QAccessible::Description:
        return ToQString(FBox->Owner().Part(FIndex).Description);
    default:
        return {};
    }
}

QRect QtPartAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect bounds = ToQRect(FBox->Owner().Part(FIndex).Bounds);
    return {FBox->mapToGlobal(bounds.topLeft()), bounds.size()};
}

QAccessible::Role QtPartAccessible::role() const
{
    return FBox->PartsRole() == TPartsRole::Cells ? QAccessible::Cell : QAccessible::ListItem;
}

QAccessible::State QtPartAccessible::state() const
{
    QAccessible::State s;
    s.readOnly = true;
    s.focusable = true;
    s.selectable = true;
    if (!FBox->isVisible()) {
        s.invisible = true;
        s.offscreen = true;
    }
    if (isValid() && FBox->hasFocus() && FBox->Owner().FocusedPart() == FIndex) {
        s.focused = true;
        s.selected = true;
    }
    return s;
}

void* QtPartAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The cast comes before the conversion to void*, as the text interface is a base class whose
    // address may differ from the object's own.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return nullptr;
}

void QtPartAccessible::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString QtPartAccessible::text(int startOffset, int endOffset) const
{
    const QString value = Value();
    const int start = std::clamp(startOffset, 0, int(value.size()));
    // A negative end means the end of the text, and an end before start is raised to start. For
    // "127", (1, -1) gives "27" and (2, 1) gives an empty string.
    const int end = endOffset < 0 ? int(value.size()) : std::clamp(endOffset, start, int(value.size()));
    return value.mid(start, end - start);
}

int QtPartAccessible::characterCount() const
{
    return int(Value().size());
}

QString QtPartAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void QtPartAccessible::TellChanges()
{
    // A part beyond the current count compares as a default TPaintPart, so its disappearance is
    // told once as a change.
    const TPaintPart part = isValid() ? FBox->Owner().Part(FIndex) : TPaintPart{};
    const QString value = ToQString(part.Value);
    const QString description = ToQString(part.Description);
    if (value != FToldValue) {
        QAccessibleTextUpdateEvent event(this, 0, FToldValue, value);
        // Stored after the event has taken the old text but before it is sent, so a nested call
        // from the sink finds nothing new to tell.
        FToldValue = value;
        TellPartEvent(event);
    }
    if (description != FToldDescription) {
        FToldDescription = description;
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        TellPartEvent(event);
    }
}

QString QtPartAccessible::Value() const
{
    return isValid() ? ToQString(FBox->Owner().Part(FIndex).Value) : QString();
}

// ---- factory ----------------------------------------------------------------

namespace {

// Answers for the most derived class only, as the hosts' factory does.
QAccessibleInterface* PaintBoxFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QMetaObject* meta = object->metaObject();
    // Class info is inherited, so a class derived from QtPaintBox is accepted under its own name
    // too.
    if (className != QLatin1String(meta->className()) || meta->indexOfClassInfo("AccessiblePaintedParts") < 0)
        return nullptr;
    auto* box = dynamic_cast<QtPaintBox*>(object);
    return box ? new QtPaintBoxAccessible(box) : nullptr;
}

} // namespace

void InstallPaintBoxAccessibleFactory()
{
    // A static local is initialised once, so the factory is installed a single time however many
    // boxes are made.
    static const bool installed = [] {
        QAccessible::installFactory(PaintBoxFactory);
        return true;
    }();
    (void)installed;
}
