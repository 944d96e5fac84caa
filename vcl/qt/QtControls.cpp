#include "QtControls.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QValidator>
#include <stdexcept>

QWidget* QtWidgetOf(const TWinControl& control)
{
    return dynamic_cast<QWidget*>(control.Peer());
}

void PlaceWidget(QWidget* widget, const TRect& b)
{
    widget->setGeometry(b.Left, b.Top, b.Width, b.Height);
    if (auto* host = dynamic_cast<QtGraphicHost*>(widget->parentWidget()))
        host->CutOverlappedWindows();
}

// ---- memo -------------------------------------------------------------------

QtMemo::QtMemo(QWidget* parent) : QtWindowed(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setReadOnly(false);
}

void QtMemo::AddLine(const UnicodeString& line)
{
    appendPlainText(ToQString(line));
}

void QtMemo::ClearLines()
{
    clear();
}

int QtMemo::LineCount() const
{
    if (document()->isEmpty())
        return 0;
    return document()->blockCount();
}

UnicodeString QtMemo::Line(int index) const
{
    return FromQString(document()->findBlockByNumber(index).text());
}

// ---- button -----------------------------------------------------------------

QtButton::QtButton(TscButton& owner, QWidget* parent) : QtWindowed(parent)
{
    QObject::connect(this, &QPushButton::clicked, this, [&owner] { owner.Click(); });
}

void QtButton::SetCaption(const UnicodeString& c)
{
    setText(ToQString(c));
}

// ---- combo box --------------------------------------------------------------

QtComboBox::QtComboBox(TscComboBox& owner, QWidget* parent) : QtWindowed(parent)
{
    // Only a user's choice: setCurrentIndex does not emit it.
    QObject::connect(this, &QComboBox::activated, this, [&owner] { owner.Change(); });
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // No completion: what is typed here chooses nothing (the interface opened
    // is the last one listed), and Qt's completer matches every item again
    // for each item added after one was selected, so a long list would take
    // time growing with the square of its length to fill.
    setCompleter(nullptr);
}

int QtComboBox::AddItem(const UnicodeString& item)
{
    addItem(ToQString(item));
    return count() - 1;
}

UnicodeString QtComboBox::Item(int index) const
{
    return FromQString(itemText(index));
}

void QtComboBox::SetItemHeight(int h)
{
    view()->setStyleSheet(QStringLiteral("QAbstractItemView::item { min-height: %1px; }").arg(h));
}

// ---- spin edit --------------------------------------------------------------

QtSpinEdit::QtSpinEdit(TscSpinEdit& owner, QWidget* parent) : QtWindowed(parent)
{
    QObject::connect(this, &QSpinBox::valueChanged, this, [&owner] { owner.Change(); });
    setSingleStep(1);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}
// Only digits can be typed, of any script; a number outside the range is
// accepted as typed and then clamped to the nearer bound instead of being
// refused.
QValidator::State QtSpinEdit::validate(QString& input, int&) const
{
    if (input.isEmpty())
        return QValidator::Intermediate;
    for (QChar c : input)
        if (!c.isDigit())
            return QValidator::Invalid;
    return QValidator::Acceptable;
}

// Each digit counts by its value, whatever its script: a fullwidth 3 or an
// Arabic-Indic 3 is 3, as the user meant it.
int QtSpinEdit::valueFromText(const QString& text) const
{
    if (text.isEmpty())
        return value();
    qlonglong n = 0;
    for (QChar c : text) {
        const int digit = c.digitValue();
        if (digit < 0)
            return value(); // no number: validate lets none through
        n = n * 10 + digit;
        if (n > maximum())
            return maximum(); // the rest can only make it bigger
    }
    return static_cast<int>(std::clamp<qlonglong>(n, minimum(), maximum()));
}

void QtSpinEdit::fixup(QString& input) const
{
    input = QString::number(valueFromText(input));
}

// ---- label ------------------------------------------------------------------

namespace {

QWidget* LabelHost(TWinControl& parent)
{
    QWidget* host = QtWidgetOf(parent);
    if (!dynamic_cast<QtGraphicHost*>(host))
        throw std::invalid_argument("a label needs a form or a panel as its parent");
    return host;
}

} // namespace

QtLabel::QtLabel(TscLabel& owner, QWidget* host) : QtGraphicControl(host), FOwner(owner) {}

TRect QtLabel::Bounds() const
{
    const QRect& b = BoundsRect();
    return {b.x(), b.y(), b.width(), b.height()};
}

void QtLabel::Place(const TRect& b)
{
    PlaceAt(QRect(b.Left, b.Top, b.Width, b.Height));
}

void QtLabel::SetName(const UnicodeString& name)
{
    SetObjectName(ToQString(name));
}

void QtLabel::SetAccessibleName(const UnicodeString& name)
{
    QtGraphicControl::SetAccessibleName(ToQString(name));
}

void QtLabel::SetCaption(const UnicodeString& c)
{
    FCaption = ToQString(c);
    Invalidate();
    // Assistive technology hears a named label's value through its description.
    if (!AccessibleName().isEmpty())
        SetAccessibleDescription(FCaption);
    else
        NotifyAccessible(QAccessible::NameChanged);
}

void QtLabel::SetAlignment(TAlignment a)
{
    switch (a) {
    case TAlignment::taLeftJustify:
        FAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        break;
    case TAlignment::taCenter:
        FAlignment = Qt::AlignCenter;
        break;
    case TAlignment::taRightJustify:
        FAlignment = Qt::AlignRight | Qt::AlignVCenter;
        break;
    }
    Invalidate();
}

void QtLabel::SetDimmed(bool v)
{
    FDimmed = v;
    Invalidate();
}

void QtLabel::SetTransparent(bool v)
{
    FTransparent = v;
    Invalidate();
}

void QtLabel::SetFocusControl(TWinControl* control)
{
    FBuddy = control ? QtWidgetOf(*control) : nullptr;
}

TSize QtLabel::TextExtent(const UnicodeString& text)
{
    QtGraphicHost* host = Host();
    if (!host)
        return {Bounds().Width, Bounds().Height};
    const QSize extent = host->TextExtent(text.Units().data(), text.Length());
    return {extent.width(), extent.height()};
}

void QtLabel::FontChanged()
{
    FOwner.FontChanged();
}

// As a plain-text label draws itself: the host's palette and font, the text
// within the label's rectangle. A disabled one as the style draws it, a
// dimmed one in the colour the style gives disabled text.
void QtLabel::Paint(QPainter& painter) const
{
    const QWidget* host = Parent();
    if (!FTransparent)
        painter.fillRect(BoundsRect(), host->palette().brush(host->backgroundRole()));
    if (FCaption.isEmpty())
        return;
    if (!host->isEnabled()) {
        QPalette palette = host->palette();
        palette.setCurrentColorGroup(QPalette::Disabled);
        host->style()->drawItemText(&painter, BoundsRect(), int(FAlignment), palette, false, FCaption,
                                    QPalette::WindowText);
        return;
    }
    const QPalette::ColorGroup group = FDimmed ? QPalette::Disabled
        : host->isActiveWindow()               ? QPalette::Active
                                               : QPalette::Inactive;
    const QColor text = host->palette().color(group, QPalette::WindowText);
    if (painter.pen().color() != text)
        painter.setPen(text);
    painter.drawText(BoundsRect(), int(FAlignment), FCaption);
}

QString QtLabel::AccessibleText(QAccessible::Text t) const
{
    if (t == QAccessible::Name && AccessibleName().isEmpty())
        return FCaption;
    return QtGraphicControl::AccessibleText(t);
}

// ---- panel ------------------------------------------------------------------

QtPanel::QtPanel(QWidget* parent) : QFrame(parent), QtGraphicHost(this)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
}

TRect QtPanel::Bounds() const
{
    const QRect g = geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

void QtPanel::Place(const TRect& bounds)
{
    PlaceWidget(this, bounds);
}

void QtPanel::SetName(const UnicodeString& name)
{
    setObjectName(ToQString(name));
}

void QtPanel::SetAccessibleName(const UnicodeString& name)
{
    setAccessibleName(ToQString(name));
}

void QtPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    PaintControls(event);
}

void QtPanel::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        GraphicControlsFontChanged();
}

// ---- the factories ----------------------------------------------------------

std::unique_ptr<TMemoPeer> CreateMemoPeer(TscMemo&, TWinControl& parent)
{
    return std::make_unique<QtMemo>(QtWidgetOf(parent));
}

std::unique_ptr<TButtonPeer> CreateButtonPeer(TscButton& owner, TWinControl& parent)
{
    return std::make_unique<QtButton>(owner, QtWidgetOf(parent));
}

std::unique_ptr<TComboBoxPeer> CreateComboBoxPeer(TscComboBox& owner, TWinControl& parent)
{
    return std::make_unique<QtComboBox>(owner, QtWidgetOf(parent));
}

std::unique_ptr<TSpinEditPeer> CreateSpinEditPeer(TscSpinEdit& owner, TWinControl& parent)
{
    return std::make_unique<QtSpinEdit>(owner, QtWidgetOf(parent));
}

std::unique_ptr<TLabelPeer> CreateLabelPeer(TscLabel& owner, TWinControl& parent)
{
    return std::make_unique<QtLabel>(owner, LabelHost(parent));
}

std::unique_ptr<TPanelPeer> CreatePanelPeer(TscPanel&, TWinControl& parent)
{
    return std::make_unique<QtPanel>(QtWidgetOf(parent));
}
