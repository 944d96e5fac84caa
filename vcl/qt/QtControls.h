// The Qt peers of the toolkit's controls: thin Qt Widgets subclasses for the
// windowed ones, and the label, a light control its form or panel paints.
#pragma once

#include "QtGraphicHost.h"
#include "QtText.h"
#include "vcl/Peers.h"

#include <QComboBox>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

// The widget of a windowed control (the form, the panel, the memo, ...).
QWidget* QtWidgetOf(const TWinControl& control);

// Places a windowed control's widget; labels made after it on the same
// host lie above it.
void PlaceWidget(QWidget* widget, const TRect& bounds);

// What every windowed peer answers from its widget.
template <class Widget, class Peer>
class QtWindowed : public Widget, public Peer {
public:
    explicit QtWindowed(QWidget* parent) : Widget(parent) {}
    TRect Bounds() const override
    {
        const QRect g = this->geometry();
        return {g.x(), g.y(), g.width(), g.height()};
    }
    void Place(const TRect& bounds) override { PlaceWidget(this, bounds); }
    bool Visible() const override { return !this->isHidden(); }
    void SetVisible(bool v) override { this->setVisible(v); }
    void SetName(const UnicodeString& name) override { this->setObjectName(ToQString(name)); }
    void SetAccessibleName(const UnicodeString& name) override { this->setAccessibleName(ToQString(name)); }
    TSize ClientSize() const override { return {this->width(), this->height()}; }
};

// The log view.
class QtMemo : public QtWindowed<QPlainTextEdit, TMemoPeer> {
public:
    explicit QtMemo(QWidget* parent);
    void AddLine(const UnicodeString& line) override;
    void ClearLines() override;
    int LineCount() const override;
    UnicodeString Line(int index) const override;
};

class QtButton : public QtWindowed<QPushButton, TButtonPeer> {
public:
    QtButton(TscButton& owner, QWidget* parent);
    void SetCaption(const UnicodeString& c) override;
};

class QtComboBox : public QtWindowed<QComboBox, TComboBoxPeer> {
public:
    QtComboBox(TscComboBox& owner, QWidget* parent);
    int AddItem(const UnicodeString& item) override;
    int ItemCount() const override { return count(); }
    UnicodeString Item(int index) const override;
    int ItemIndex() const override { return currentIndex(); }
    void SetItemIndex(int i) override { setCurrentIndex(i); }
    void SetItemHeight(int h) override;
};

// A plain QSpinBox would refuse a number out of range as it is typed; this
// one takes it and clamps it to the nearer bound.
class QtSpinEdit : public QtWindowed<QSpinBox, TSpinEditPeer> {
public:
    QtSpinEdit(TscSpinEdit& owner, QWidget* parent);
    int Value() const override { return value(); }
    // The program's own changes are no user's: they call no change handler.
    void SetValue(int v) override
    {
        const QSignalBlocker quiet(this);
        setValue(v);
    }
    int MinValue() const override { return minimum(); }
    int MaxValue() const override { return maximum(); }
    void SetRange(int minValue, int maxValue) override
    {
        const QSignalBlocker quiet(this);
        setRange(minValue, maxValue);
    }

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    void fixup(QString& input) const override;
};

// A label: painted by its host as a plain-text label draws itself. A named
// label (a channel) tells a screen reader its text as its description.
class QtLabel : public QtGraphicControl, public TLabelPeer {
public:
    QtLabel(TscLabel& owner, QWidget* host);

    TRect Bounds() const override;
    void Place(const TRect& bounds) override;
    bool Visible() const override { return IsVisible(); }
    void SetVisible(bool v) override { SetShown(v); }
    void SetName(const UnicodeString& name) override;
    void SetAccessibleName(const UnicodeString& name) override;
    void SetCaption(const UnicodeString& c) override;
    void SetAlignment(TAlignment a) override;
    void SetDimmed(bool v) override;
    void SetTransparent(bool v) override;
    void SetFocusControl(TWinControl* control) override;
    TSize TextExtent(const UnicodeString& text) override;

    QString Caption() const { return FCaption; }
    Qt::Alignment Alignment() const { return FAlignment; }
    void Paint(QPainter& painter) const override;
    QString AccessibleText(QAccessible::Text t) const override;
    QWidget* LabelledWidget() const override { return FBuddy; }

protected:
    void FontChanged() override;

private:
    TscLabel& FOwner;
    QString FCaption;
    Qt::Alignment FAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool FDimmed = false;
    bool FTransparent = true;
    QPointer<QWidget> FBuddy;
};

// Panel with a raised bevel; it paints the labels placed on it.
class QtPanel : public QFrame, public QtGraphicHost, public TPanelPeer {
    Q_OBJECT
    Q_CLASSINFO("AccessibleHostRole", "Border")
public:
    explicit QtPanel(QWidget* parent);

    TRect Bounds() const override;
    void Place(const TRect& bounds) override;
    bool Visible() const override { return !isHidden(); }
    void SetVisible(bool v) override { setVisible(v); }
    void SetName(const UnicodeString& name) override;
    void SetAccessibleName(const UnicodeString& name) override;
    TSize ClientSize() const override { return {width(), height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
