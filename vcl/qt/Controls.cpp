#include "Controls.h"

#include "Forms.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QValidator>
#include <cmath>

// ---- TscMemo ----------------------------------------------------------------

TscMemo::TscMemo(QWidget* parent) : QPlainTextEdit(parent), TWinControl(this)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setReadOnly(false);
}

void TscMemo::TLines::Add(const QString& line)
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

QString TscMemo::TLines::operator[](int index) const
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

TscButton::TscButton(QWidget* parent) : QPushButton(parent), TWinControl(this)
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

TscComboBox::TscComboBox(QWidget* parent) : QComboBox(parent), TWinControl(this)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // No completion: what is typed here chooses nothing (the interface opened
    // is the last one listed), and Qt's completer matches every item again
    // for each item added after one was selected, so a long list would take
    // time growing with the square of its length to fill.
    setCompleter(nullptr);
}

int TscComboBox::TItems::Add(const QString& item)
{
    FBox->addItem(item);
    return FBox->count() - 1;
}

int TscComboBox::TItems::Count() const { return FBox->count(); }

QString TscComboBox::TItems::operator[](int index) const { return FBox->itemText(index); }

void TscComboBox::SetItemHeight(int h)
{
    view()->setStyleSheet(QStringLiteral("QAbstractItemView::item { min-height: %1px; }").arg(h));
}

// ---- TscSpinEdit ------------------------------------------------------------

TscSpinEdit::TscSpinEdit(QWidget* parent) : QSpinBox(parent), TWinControl(this)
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

TscLabel::TscLabel(QWidget* parent) : TGraphicControl(parent) {}

void TscLabel::SetCaption(const QString& c)
{
    if (c == FCaption)
        return; // same text: no resize, no repaint
    FCaption = c;
    Invalidate();
    // Assistive technology hears a named label's value through its description.
    if (!accessibleName().isEmpty())
        setAccessibleDescription(c);
    else
        NotifyAccessible(QAccessible::NameChanged);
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
    FAlignment = Qt::AlignCenter;
    Invalidate();
}

void TscLabel::FontChanged()
{
    if (FAutoSize && !FCaption.isEmpty())
        AdjustToText();
}

void TscLabel::AdjustToText()
{
    TGraphicHost* host = Host();
    if (!host)
        return;
    const QSize extent = host->TextExtent(FCaption);
    if (extent != QSize(Width(), Height()))
        SetBounds(Left(), Top(), extent.width(), extent.height()); // anchors follow the new size
}

// As a plain-text label draws itself: the host's palette and font, the text
// within the label's rectangle. A disabled one as the style draws it.
void TscLabel::Paint(QPainter& painter) const
{
    if (FCaption.isEmpty())
        return;
    const QWidget* host = Parent();
    if (!host->isEnabled()) {
        QPalette palette = host->palette();
        palette.setCurrentColorGroup(QPalette::Disabled);
        host->style()->drawItemText(&painter, BoundsRect(), int(FAlignment), palette, false,
                                    FCaption, QPalette::WindowText);
        return;
    }
    const QColor text = host->palette().color(
        host->isActiveWindow() ? QPalette::Active : QPalette::Inactive, QPalette::WindowText);
    if (painter.pen().color() != text)
        painter.setPen(text);
    painter.drawText(BoundsRect(), int(FAlignment), FCaption);
}

QString TscLabel::AccessibleText(QAccessible::Text t) const
{
    if (t == QAccessible::Name && accessibleName().isEmpty())
        return FCaption;
    return TGraphicControl::AccessibleText(t);
}

// ---- TscPanel ---------------------------------------------------------------

TscPanel::TscPanel(QWidget* parent) : QFrame(parent), TWinControl(this), TGraphicHost(this)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void TscPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    PaintControls(event);
}

void TscPanel::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        GraphicControlsFontChanged();
}
