// Light controls: a control without a window of its own, painted by the
// windowed control it sits on (its host) as part of the host's own paint.
// The host owns them, paints the visible ones under its windowed children,
// realigns them with its windowed children and tells them of font changes.
// A screen reader still sees each one as its own element, a child of the
// host's accessible object (see GraphicAccessible.h). A host class declares
// Q_OBJECT and its role for a screen reader as the class info
// "AccessibleHostRole" (e.g. "Client", "Border").
#pragma once

#include "vcl/Classes.h"
#include "ControlBase.h"

#include <QAccessible>
#include <QHash>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

class QPainter;
class QPaintEvent;
class TGraphicControl;

class TGraphicHost {
public:
    explicit TGraphicHost(QWidget* self);
    virtual ~TGraphicHost(); // frees its light controls
    TGraphicHost(const TGraphicHost&) = delete;
    TGraphicHost& operator=(const TGraphicHost&) = delete;

    // The light controls on this host, in the order they were created.
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TGraphicControl* Controls(int index) const { return FControls[static_cast<std::size_t>(index)]; }
    QWidget* HostWidget() const { return FSelf; }

    // Number of windowed children the host had when the given light control
    // was created: its place among them for a screen reader.
    int WindowedBefore(int index) const { return FWindowedBefore[static_cast<std::size_t>(index)]; }
    int IndexOf(const TGraphicControl* control) const;

    // A light control lies above the windowed controls made before it, as a
    // label with a window of its own did: those are cut (masked) where it
    // lies. Runs whenever a control on this host is placed or shown.
    void CutOverlappedWindows();

    // Extent of a one-line text in the host's font (advance x line height),
    // remembered until the font changes: a channel label measures one of 256
    // texts on every new value.
    QSize TextExtent(const QString& text);

protected:
    // Paints the visible light controls that meet the event's region.
    void PaintControls(QPaintEvent* event);
    void RealignGraphicControls(int clientWidth, int clientHeight);
    void GraphicControlsFontChanged();

private:
    friend class TGraphicControl;
    void Insert(TGraphicControl* control);
    void Remove(TGraphicControl* control);
    // Counts a control that now waits for its repaint; once all of them
    // do, repaints them as one rectangle.
    void CountDirty();

    QWidget* FSelf;
    std::vector<TGraphicControl*> FControls;
    std::vector<int> FWindowedBefore;
    QHash<QString, QSize> FTextExtents;
    std::unordered_map<std::uint64_t, QSize> FShortExtents;
    int FDirtyCount = 0; // controls waiting for their repaint
};

class TGraphicControl : public TObject, public TControlBase {
public:
    // parent must be a host (a form or a panel); the host owns the control.
    explicit TGraphicControl(QWidget* parent);
    ~TGraphicControl() override;
    TGraphicControl(const TGraphicControl&) = delete;
    TGraphicControl& operator=(const TGraphicControl&) = delete;

    bool Visible() const override { return FVisible; }
    void SetVisible(bool v) override;
    // The windowed control that paints this one.
    QWidget* Parent() const;
    TGraphicHost* Host() const { return FHost; }
    // The parent's font, as a child widget would inherit it.
    QFont font() const;

    // Named as on a widget, so the window code names and shows a light
    // control as it does any other.
    void setObjectName(const QString& name) { FName = name; }
    QString objectName() const { return FName; }
    void setAccessibleName(const QString& name);
    QString accessibleName() const { return FAccessibleName; }
    void setAccessibleDescription(const QString& description);
    QString accessibleDescription() const { return FAccessibleDescription; }
    void show() { SetVisible(true); }
    void hide() { SetVisible(false); }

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
    QRect BoundsRect() const override { return FBounds; }

protected:
    // Asks the host to repaint this control's rectangle.
    void Invalidate();
    // Tells a screen reader that already knows this control of a change.
    void NotifyAccessible(QAccessible::Event event);
    virtual void FontChanged() {}

    void PlaceAt(const QRect& bounds) override;
    std::optional<QSize> ParentClientSize() const override;

private:
    friend class TGraphicHost;

    TGraphicHost* FHost;
    QRect FBounds;
    bool FVisible = true;
    bool FDirty = false; // waits for its repaint
    QString FName;
    QString FAccessibleName;
    QString FAccessibleDescription;
    QAccessible::Id FAccessibleId = 0;
};
