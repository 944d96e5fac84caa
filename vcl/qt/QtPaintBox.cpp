#include "QtPaintBox.h"

#include "QtCanvas.h"
#include "QtPaintBoxAccessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>

QtPaintBox::QtPaintBox(TscPaintBox& owner, QWidget* parent)
    : QtWindowed(parent), FOwner(owner), FRole(owner.PartsRole())
{
    InstallPaintBoxAccessibleFactory();
    // The owner's paint fills all it shows: Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

// The owner's handlers are gone by now: no screen reader's question may
// reach them from here on.
QtPaintBox::~QtPaintBox()
{
    if (FAccessible)
        FAccessible->Detach();
    for (QtPartAccessible* part : FParts)
        if (part)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(part));
}

void QtPaintBox::Invalidate(const TRect& r)
{
    const QRect rect = QRect(r.Left, r.Top, r.Width, r.Height) & this->rect();
    if (rect.isEmpty() || !isVisible())
        return; // a widget shown later paints all of itself
    FPending += rect;
    update(rect);
}

void QtPaintBox::Update()
{
    if (isVisible() && !FPending.isEmpty())
        repaint(FPending);
}

void QtPaintBox::SetPartsRole(TPartsRole role)
{
    FRole = role;
}

// Only a control a screen reader has looked at can have listeners.
void QtPaintBox::PartFocused(int index)
{
    if (!FAccessible || !hasFocus() || index < 0 || index >= FOwner.PartCount())
        return;
    QAccessibleEvent event(PartAccessible(index), QAccessible::Focus);
    TellPartEvent(event);
}

// Called for a cell per frame: only a part a screen reader has asked for
// can have listeners, and it tells only what differs from what it told.
void QtPaintBox::PartChanged(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < FParts.size() && FParts[std::size_t(index)])
        FParts[std::size_t(index)]->TellChanges();
}

QtPartAccessible* QtPaintBox::PartAccessible(int index)
{
    if (index < 0)
        return nullptr;
    const auto i = static_cast<std::size_t>(index);
    if (i >= FParts.size())
        FParts.resize(i + 1, nullptr);
    if (!FParts[i]) {
        FParts[i] = new QtPartAccessible(this, index);
        QAccessible::registerAccessibleInterface(FParts[i]);
    }
    return FParts[i];
}

void QtPaintBox::paintEvent(QPaintEvent* event)
{
    FPending -= event->region();
    QPainter painter(this);
    QtCanvas canvas(painter, event->rect());
    FOwner.Paint(canvas);
}

namespace {

TKey KeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left:
        return TKey::Left;
    case Qt::Key_Right:
        return TKey::Right;
    case Qt::Key_Up:
        return TKey::Up;
    case Qt::Key_Down:
        return TKey::Down;
    case Qt::Key_Home:
        return TKey::Home;
    case Qt::Key_End:
        return TKey::End;
    case Qt::Key_PageUp:
        return TKey::PageUp;
    case Qt::Key_PageDown:
        return TKey::PageDown;
    case Qt::Key_Space:
        return TKey::Space;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TKey::Enter;
    default:
        return TKey::Other;
    }
}

} // namespace

// Tab and Backtab move the focus (QWidget::event); one that finds no other
// control to go to is left to the parent, not handed to the owner.
void QtPaintBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    TKeyPress press{KeyOf(event->key()), 0};
    if (press.Key == TKey::Other && event->text().size() == 1)
        press.Char = event->text().at(0).unicode();
    FOwner.KeyDown(press);
}

// Qt gives a click-focus widget the focus before a click of the mouse
// arrives, but not before a press posted by a program (a test, a tool): the
// control takes it here too, so its handler always runs focused.
void QtPaintBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    FOwner.MouseDown({at.x(), at.y()});
}

// Qt tells a screen reader of the control's own focus after this handler:
// the part the keyboard is on is told of afterwards, so the reader ends on
// the part, not on the whole control.
void QtPaintBox::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    QMetaObject::invokeMethod(
        this, [this] { PartFocused(FOwner.FocusedPart()); }, Qt::QueuedConnection);
}

std::unique_ptr<TPaintBoxPeer> CreatePaintBoxPeer(TscPaintBox& owner, TWinControl& parent)
{
    return std::make_unique<QtPaintBox>(owner, QtWidgetOf(parent));
}
