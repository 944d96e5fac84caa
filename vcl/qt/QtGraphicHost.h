// Light controls: a control without a window of its own, painted by the
// windowed control it sits on (its host) as part of the host's own paint.
// The host keeps them in the order they were made, paints the visible ones
// under its windowed children and tells them of font changes; whoever made
// a light control frees it.
// A screen reader still sees each one as its own element, a child of the
// host's accessible object (see QtAccessible.h). A host class declares
// Q_OBJECT and its role for a screen reader as the class info
// "AccessibleHostRole" (e.g. "Client", "Border").
#pragma once

#include <QAccessible>
#include <QHash>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

class QPainter;
class QPaintEvent;
class QtGraphicControl;

class QtGraphicHost {
public:
    explicit QtGraphicHost(QWidget* self);
    virtual ~QtGraphicHost(); // lets go of light controls still on it
    QtGraphicHost(const QtGraphicHost&) = delete;
    QtGraphicHost& operator=(const QtGraphicHost&) = delete;

    // The light controls on this host, in the order they were created.
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    QtGraphicControl* Controls(int index) const { return FControls[static_cast<std::size_t>(index)]; }
    QWidget* HostWidget() const { return FSelf; }

    // Number of windowed children the host had when the given light control
    // was created: its place among them for a screen reader.
    int WindowedBefore(int index) const { return FWindowedBefore[static_cast<std::size_t>(index)]; }
    int IndexOf(const QtGraphicControl* control) const;

    // A light control lies above the windowed controls made before it, as a
    // label with a window of its own did: those are cut (masked) where it
    // lies. Runs whenever a control on this host is placed or shown.
    void CutOverlappedWindows();

    // Extent of a one-line text in the host's font (advance x line height),
    // remembered until the font changes: a channel label measures one of 256
    // texts on every new value.
    QSize TextExtent(const char16_t* units, std::size_t length);

protected:
    // Paints the visible light controls that meet the event's region,
    // within the host's contents (inside a panel's bevel).
    void PaintControls(QPaintEvent* event);
    void GraphicControlsFontChanged();

private:
    friend class QtGraphicControl;
    void Insert(QtGraphicControl* control);
    void Remove(QtGraphicControl* control);
    // Counts a control that now waits for its repaint; once all of them
    // do, repaints them as one rectangle.
    void CountDirty();

    QWidget* FSelf;
    std::vector<QtGraphicControl*> FControls;
    std::vector<int> FWindowedBefore;
    QHash<QString, QSize> FTextExtents;
    std::unordered_map<std::uint64_t, QSize> FShortExtents;
    int FDirtyCount = 0; // controls waiting for their repaint
    int FShownCount = 0; // controls not hidden, the ones that can wait
};

class QtGraphicControl {
public:
    // parent must be a host (a form or a panel); the host keeps the control
    // on its list until it is freed.
    explicit QtGraphicControl(QWidget* parent);
    virtual ~QtGraphicControl();
    QtGraphicControl(const QtGraphicControl&) = delete;
    QtGraphicControl& operator=(const QtGraphicControl&) = delete;

    bool IsVisible() const { return FVisible; }
    void SetShown(bool v);
    // The windowed control that paints this one.
    QWidget* Parent() const;
    QtGraphicHost* Host() const { return FHost; }

    void SetObjectName(const QString& name) { FName = name; }
    QString ObjectName() const { return FName; }
    void SetAccessibleName(const QString& name);
    QString AccessibleName() const { return FAccessibleName; }
    void SetAccessibleDescription(const QString& description);
    QString AccessibleDescription() const { return FAccessibleDescription; }

    // Paints the control with the host's painter (host coordinates).
    virtual void Paint(QPainter& painter) const = 0;
    // What a screen reader hears of it.
    virtual QString AccessibleText(QAccessible::Text t) const;
    virtual QAccessible::Role AccessibleRole() const { return QAccessible::StaticText; }
    // The control another one labels, if any.
    virtual QWidget* LabelledWidget() const { return nullptr; }
    // This control's accessible object, made and registered on first use.
    QAccessibleInterface* AccessibleInterface();
    // True when it is visible and so is its host.
    bool Showing() const;
    QRect BoundsRect() const { return FBounds; }
    void PlaceAt(const QRect& bounds);

protected:
    // Asks the host to repaint this control's rectangle.
    void Invalidate();
    // Tells a screen reader that already knows this control of a change.
    void NotifyAccessible(QAccessible::Event event);
    virtual void FontChanged() {}

private:
    friend class QtGraphicHost;

    QtGraphicHost* FHost;
    QRect FBounds;
    bool FVisible = true;
    bool FDirty = false; // waits for its repaint
    QString FName;
    QString FAccessibleName;
    QString FAccessibleDescription;
    QAccessible::Id FAccessibleId = 0;
};
