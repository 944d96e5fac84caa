// The control kinds of the main window, named and used as the window code
// calls them: thin Qt subclasses for the windowed ones, and the label, a
// light control its form or panel paints. Each control keeps its designed
// bounds and anchors; the form moves anchored controls when its client area
// changes.
#pragma once

#include "vcl/Classes.h"
#include "ControlBase.h"
#include "GraphicControl.h"

#include <QComboBox>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>

// The log view: multi-line, vertical scroll bar, word wrap, editable.
class TscMemo : public QPlainTextEdit, public TObject, public TWinControl {
public:
    explicit TscMemo(QWidget* parent);

    // Line access in the VCL manner: Lines()->Add(...), Lines()->Count().
    class TLines {
    public:
        explicit TLines(TscMemo* memo) : FMemo(memo) {}
        void Add(const QString& line);
        void Clear();
        int Count() const;
        QString operator[](int index) const;
        QStringList ToStringList() const;
    private:
        TscMemo* FMemo;
    };
    TLines* Lines() { return &FLines; }
    void Clear() { FLines.Clear(); }

private:
    TLines FLines{this};
};

// Push button with a caption and a click handler.
class TscButton : public QPushButton, public TObject, public TWinControl {
public:
    explicit TscButton(QWidget* parent);
    QString Caption() const { return text(); }
    void SetCaption(const QString& c) { setText(c); }
    TNotifyEvent OnClick;
    // Runs the click handler as a click does, inside the handler guard.
    void Click();
};

// Drop-down combo box with an editable text field.
class TscComboBox : public QComboBox, public TObject, public TWinControl {
public:
    explicit TscComboBox(QWidget* parent);
    class TItems {
    public:
        explicit TItems(TscComboBox* box) : FBox(box) {}
        int Add(const QString& item);
        int Count() const;
        QString operator[](int index) const;
    private:
        TscComboBox* FBox;
    };
    TItems* Items() { return &FItems; }
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int i) { setCurrentIndex(i); }
    void SetItemHeight(int h);

private:
    TItems FItems{this};
};

// Integer spin box that clamps every value, set or typed, to the nearer
// bound of its range (a plain QSpinBox would refuse the keystroke instead).
class TscSpinEdit : public QSpinBox, public TObject, public TWinControl {
public:
    explicit TscSpinEdit(QWidget* parent);
    double Value() const { return value(); }
    void SetValue(double v);
    int ValueAsInt() const { return value(); }
    void SetMinValue(int v) { setMinimum(v); }
    void SetMaxValue(int v) { setMaximum(v); }

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    void fixup(QString& input) const override;
};

// Text label, painted by its form or panel: it has no window of its own.
// With AutoSize on, each new text resizes it to the text's extent, keeping
// Left and Top; the same text again changes nothing and repaints nothing, a
// new one repaints only the label's rectangle. A named label (a channel)
// tells a screen reader its text as its description.
class TscLabel : public TGraphicControl {
public:
    explicit TscLabel(QWidget* parent);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& c);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    // Centred text, the VCL's taCenter.
    void SetAlignmentCentered();
    Qt::Alignment Alignment() const { return FAlignment; }
    // The control this label names (named as on QLabel).
    void setBuddy(QWidget* buddy) { FBuddy = buddy; }

    void Paint(QPainter& painter) const override;
    QString AccessibleText(QAccessible::Text t) const override;
    QWidget* LabelledWidget() const override { return FBuddy; }

protected:
    // A new font (the style's, the parent's) changes the text's extent too.
    void FontChanged() override;

private:
    void AdjustToText();
    QString FCaption;
    Qt::Alignment FAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool FAutoSize = true;
    QPointer<QWidget> FBuddy;
};

// Panel with a raised bevel; children are cut off at its edges. It paints
// the labels placed on it.
class TscPanel : public QFrame, public TObject, public TWinControl, public TGraphicHost {
    Q_OBJECT
    Q_CLASSINFO("AccessibleHostRole", "Border")
public:
    explicit TscPanel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
