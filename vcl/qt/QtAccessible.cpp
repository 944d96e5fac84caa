/*
 * Presents a host widget and the light controls painted on it to a screen reader as one list of
 * children. The factory at the end gives a widget whose class info names a role an accessible
 * object that merges its windowed children with its light controls. Each light control has its own
 * object, which asks the control for its text, role and bounds at the moment of the query.
 * childCount, child and indexOfChild must agree on a single order, so a change to one has to be
 * made in the others too.
 */
#include "QtAccessible.h"

#include "QtGraphicHost.h"

#include <QMetaEnum>
#include <QWidget>
#include <QWindow>

// ---- QtGraphicAccessible -----------------------------------------------------

QWindow* QtGraphicAccessible::window() const
{
    QWidget* host = FControl->Parent();
    // The native handle belongs to the top-level window, and is null until that window has been
    // created.
    return host ? host->window()->windowHandle() : nullptr;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
QtGraphicAccessible::relations(QAccessible::Relation match) const
{
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found;
    if (match & QAccessible::Labelled)
        if (QWidget* labelled = FControl->LabelledWidget())
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(labelled))
                found.append({iface, QAccessible::Labelled});
    return found;
}

QAccessibleInterface* QtGraphicAccessible::parent() const
{
    QWidget* host = FControl->Parent();
    return host ? QAccessible::queryAccessibleInterface(host) : nullptr;
}

QString QtGraphicAccessible::text(QAccessible::Text t) const
{
    return FControl->AccessibleText(t);
}

QRect QtGraphicAccessible::rect() const
{
    QWidget* host = FControl->Parent();
    if (!host)
        return {};
    const QRect bounds = FControl->BoundsRect();
    // Bounds are in host coordinates, so only the corner is mapped: with the host's origin at
    // (100, 200) on screen, a control at (10, 20) is reported at (110, 220).
    return {host->mapToGlobal(bounds.topLeft()), bounds.size()};
}

QAccessible::Role QtGraphicAccessible::role() const
{
    return FControl->AccessibleRole();
}

QAccessible::State QtGraphicAccessible::state() const
{
    QAccessible::State s;
    // A hidden host hides its controls as well, even those whose own visible flag is set.
    if (!FControl->Showing()) {
        s.invisible = true;
        s.offscreen = true;
    }
    return s;
}

// ---- QtHostAccessible --------------------------------------------------------

QtGraphicHost* QtHostAccessible::Host() const
{
    // The host class is a second base beside QWidget, unrelated to it, so only a dynamic cast gets
    // there; it gives null for a widget that is no host.
    return dynamic_cast<QtGraphicHost*>(widget());
}

int QtHostAccessible::childCount() const
{
    const QtGraphicHost* host = Host();
    return QAccessibleWidget::childCount() + (host ? host->ControlCount() : 0);
}

// Light control g stands after the windowed children that existed when it
// was made: index = g + min(windowed before it, windowed now).
QAccessibleInterface* QtHostAccessible::child(int index) const
{
    const int windowed = QAccessibleWidget::childCount();
    QtGraphicHost* host = Host();
    const int controls = host ? host->ControlCount() : 0;
    if (index < 0 || index >= windowed + controls)
        return nullptr;
    int w = 0;
    for (int g = 0; g < controls; ++g) {
        const int before = std::min(host->WindowedBefore(g), windowed);
        if (index < g + before) { // a windowed child ahead of control g
            w = index - g;
            return QAccessibleWidget::child(w);
        }
        if (index == g + before)
            return host->Controls(g)->AccessibleInterface();
    }
    // Past the last light control, all of them precede the index. With three windowed children and
    // two controls, each made after the first of them, the order is w0, g0, g1, w1, w2, so index 3
    // gives windowed child 3 - 2 = 1.
    return QAccessibleWidget::child(index - controls);
}

int QtHostAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const QtGraphicHost* host = Host();
    if (!host)
        return QAccessibleWidget::indexOfChild(child);
    const int windowed = QAccessibleWidget::childCount();
    if (auto* light = dynamic_cast<const QtGraphicAccessible*>(child)) {
        const int g = host->IndexOf(light->Control());
        return g < 0 ? -1 : g + std::min(host->WindowedBefore(g), windowed);
    }
    const int w = QAccessibleWidget::indexOfChild(child);
    if (w < 0)
        return -1;
    int controlsBefore = 0;
    // Inverse of child(): in that same example w1 has both controls before it (1 <= 1) and gets
    // index 3, while w0 has none and stays 0.
    while (controlsBefore < host->ControlCount() && host->WindowedBefore(controlsBefore) <= w)
        ++controlsBefore;
    return w + controlsBefore;
}

// Windowed children lie above the light controls painted on the host.
QAccessibleInterface* QtHostAccessible::childAt(int x, int y) const
{
    const int windowed = QAccessibleWidget::childCount();
    for (int i = 0; i < windowed; ++i) {
        QAccessibleInterface* c = QAccessibleWidget::child(i);
        if (c && !c->state().invisible && c->rect().contains(x, y))
            return c;
    }
    QtGraphicHost* host = Host();
    if (!host)
        return nullptr;
    const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
    // Runs backwards because controls are painted in creation order, so where two overlap the
    // later one is on top.
    for (int g = host->ControlCount() - 1; g >= 0; --g) {
        QtGraphicControl* c = host->Controls(g);
        if (c->IsVisible() && c->BoundsRect().contains(at))
            return c->AccessibleInterface();
    }
    return nullptr;
}

// ---- factory ----------------------------------------------------------------

namespace {

// Answers for the most derived class only, by its class info, so a host is
// known as one from its first question on (even while it is being built).
QAccessibleInterface* HostFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QMetaObject* meta = object->metaObject();
    // Qt asks again with each base class name; only the first, most derived one matches.
    if (className != QLatin1String(meta->className()))
        return nullptr;
    // The lookup includes base classes, so a subclass of a form inherits its role.
    const int info = meta->indexOfClassInfo("AccessibleHostRole");
    if (info < 0)
        return nullptr;
    bool ok = false;
    const int role =
        QMetaEnum::fromType<QAccessible::Role>().keyToValue(meta->classInfo(info).value(), &ok);
    if (!ok)
        return nullptr;
    return new QtHostAccessible(static_cast<QWidget*>(object), QAccessible::Role(role));
}

} // namespace

void InstallGraphicAccessibleFactory()
{
    // Every host's constructor calls this; the static's initialiser runs only the first time.
    static const bool installed = [] {
        QAccessible::installFactory(HostFactory);
        return true;
    }();
    (void)installed;
}
