#include "Controls.h"

#include "Forms.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QTextBlock>
#include <QValidator>
#include <cmath>

// ---- TControlBase ---------------------------------------------------------

int TControlBase::Left() const { return FSelf->x(); }
int TControlBase::Top() const { return FSelf->y(); }
int TControlBase::Width() const { return FSelf->width(); }
int TControlBase::Height() const { return FSelf->height(); }

void TControlBase::SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
void TControlBase::SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
void TControlBase::SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
void TControlBase::SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }

void TControlBase::SetBounds(int left, int top, int width, int height)
{
    FSelf->setGeometry(left, top, std::max(0, width), std::max(0, height));
    // A control moved by the program keeps its new place as its anchor origin.
    if (FDesigned && FSelf->parentWidget()) {
        FLeft = left;
        FTop = top;
        FWidth = width;
        FHeight = height;
        FParentWidth = FSelf->parentWidget()->width();
        FParentHeight = FSelf->parentWidget()->height();
    }
}

bool TControlBase::Visible() const { return !FSelf->isHidden(); }
void TControlBase::SetVisible(bool v) { FSelf->setVisible(v); }

void TControlBase::Design(int left, int top, int width, int height, TAnchors anchors,
                          int parentWidth, int parentHeight)
{
    FAnchors = anchors;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    FParentWidth = parentWidth;
    FParentHeight = parentHeight;
    FDesigned = true;
    FSelf->setGeometry(left, top, width, height);
}

namespace {

// One axis of the anchor rule: both edges stretch, one edge keeps its
// distance, neither keeps the control's centre at the same proportion.
void Follow(bool nearEdge, bool farEdge, int pos, int size, int oldParent, int newParent,
            int& outPos, int& outSize)
{
    const int delta = newParent - oldParent;
    outPos = pos;
    outSize = size;
    if (nearEdge && farEdge) {
        outSize = size + delta;
    } else if (farEdge) {
        outPos = pos + delta;
    } else if (!nearEdge && oldParent > 0) {
        const double centre = (pos + size / 2.0) * newParent / oldParent;
        outPos = static_cast<int>(std::lround(centre - size / 2.0));
    }
}

} // namespace

void TControlBase::Realign(int parentWidth, int parentHeight)
{
    if (!FDesigned)
        return;
    int left, width, top, height;
    Follow(FAnchors & akLeft, FAnchors & akRight, FLeft, FWidth, FParentWidth, parentWidth, left,
           width);
    Follow(FAnchors & akTop, FAnchors & akBottom, FTop, FHeight, FParentHeight, parentHeight, top,
           height);
    FSelf->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

// ---- TscMemo ----------------------------------------------------------------

TscMemo::TscMemo(QWidget* parent) : QPlainTextEdit(parent), TControlBase(this)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setReadOnly(false);
}

void TscMemo::TLines::Add(const UnicodeString& line)
{
    FMemo->appendPlainText(line);
}

void TscMemo::TLines::Clear()
{
    FMemo->clear();
}

int TscMemo::TLines::Count() const
{
    if (FMemo->document()->isEmpty())
        return 0;
    return FMemo->document()->blockCount();
}

UnicodeString TscMemo::TLines::operator[](int index) const
{
    return FMemo->document()->findBlockByNumber(index).text();
}

QStringList TscMemo::TLines::ToStringList() const
{
    QStringList lines;
    for (int i = 0; i < Count(); ++i)
        lines << (*this)[i];
    return lines;
}

// ---- TscButton --------------------------------------------------------------

TscButton::TscButton(QWidget* parent) : QPushButton(parent), TControlBase(this)
{
    QObject::connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TscButton::Click()
{
    Application->Guard([this] {
        if (OnClick)
            OnClick(this);
    });
}

// ---- TscComboBox ------------------------------------------------------------

TscComboBox::TscComboBox(QWidget* parent) : QComboBox(parent), TControlBase(this)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // No completion: what is typed here chooses nothing (the interface opened
    // is the last one listed), and Qt's completer matches every item again
    // for each item added after one was selected, so a long list would take
    // time growing with the square of its length to fill.
    setCompleter(nullptr);
}

int TscComboBox::TItems::Add(const UnicodeString& item)
{
    FBox->addItem(item);
    return FBox->count() - 1;
}

int TscComboBox::TItems::Count() const { return FBox->count(); }

UnicodeString TscComboBox::TItems::operator[](int index) const { return FBox->itemText(index); }

void TscComboBox::SetItemHeight(int h)
{
    view()->setStyleSheet(QStringLiteral("QAbstractItemView::item { min-height: %1px; }").arg(h));
}

// ---- TscSpinEdit ------------------------------------------------------------

TscSpinEdit::TscSpinEdit(QWidget* parent) : QSpinBox(parent), TControlBase(this)
{
    setSingleStep(1);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

void TscSpinEdit::SetValue(double v)
{
    if (std::isnan(v))
        v = minimum();
    const double clamped = std::clamp(v, double(minimum()), double(maximum()));
    setValue(static_cast<int>(std::lround(clamped)));
}

// Only digits can be typed, of any script; a number outside the range is
// accepted as typed and then clamped to the nearer bound instead of being
// refused.
QValidator::State TscSpinEdit::validate(QString& input, int&) const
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
int TscSpinEdit::valueFromText(const QString& text) const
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

void TscSpinEdit::fixup(QString& input) const
{
    input = QString::number(valueFromText(input));
}

// ---- TscLabel ---------------------------------------------------------------

TscLabel::TscLabel(QWidget* parent) : QLabel(parent), TControlBase(this)
{
    setAutoFillBackground(false); // the parent shows through
    setTextFormat(Qt::PlainText);
}

void TscLabel::SetCaption(const UnicodeString& c)
{
    if (c == text())
        return; // same text: no resize, no repaint
    setText(c);
    // Assistive technology hears a named label's value through its description.
    if (!accessibleName().isEmpty())
        setAccessibleDescription(c);
    if (FAutoSize)
        AdjustToText();
}

void TscLabel::SetAutoSize(bool v)
{
    FAutoSize = v;
    if (v)
        AdjustToText();
}

void TscLabel::SetAlignmentCentered()
{
    setAlignment(Qt::AlignCenter);
}

void TscLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && FAutoSize && !text().isEmpty())
        AdjustToText();
}

void TscLabel::AdjustToText()
{
    const QFontMetrics fm(font());
    const QSize extent(fm.horizontalAdvance(text()), fm.height());
    if (extent != size())
        SetBounds(Left(), Top(), extent.width(), extent.height()); // anchors follow the new size
}

// ---- TscPanel ---------------------------------------------------------------

TscPanel::TscPanel(QWidget* parent) : QFrame(parent), TControlBase(this)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
}
