// The control kinds of the main window, thin Qt subclasses named and used as
// the window code calls them. Each control keeps its designed bounds and
// anchors; the form moves anchored controls when its client area changes.
#pragma once

#include "Classes.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

// What every control of ours shares: designed bounds and anchors, and the
// VCL-style position and visibility accessors.
class TControlBase {
public:
    explicit TControlBase(QWidget* self) : FSelf(self) {}
    virtual ~TControlBase() = default;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int v);
    void SetTop(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    void SetBounds(int left, int top, int width, int height);
    bool Visible() const;
    void SetVisible(bool v);

    // Records the designed place within a parent whose client size is
    // parentWidth x parentHeight, then follows it by the anchors on resize.
    void Design(int left, int top, int width, int height, TAnchors anchors, int parentWidth,
                int parentHeight);
    // Re-places the control for its parent's new client size, by the anchors.
    void Realign(int parentWidth, int parentHeight);
    TAnchors Anchors() const { return FAnchors; }

protected:
    QWidget* FSelf;

private:
    TAnchors FAnchors = akLeft | akTop;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    int FParentWidth = 0, FParentHeight = 0;
    bool FDesigned = false;
};

// The log view: multi-line, vertical scroll bar, word wrap, editable.
class TscMemo : public QPlainTextEdit, public TObject, public TControlBase {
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
class TscButton : public QPushButton, public TObject, public TControlBase {
public:
    explicit TscButton(QWidget* parent);
    QString Caption() const { return text(); }
    void SetCaption(const QString& c) { setText(c); }
    TNotifyEvent OnClick;
    // Runs the click handler as a click does, inside the handler guard.
    void Click();
};

// Drop-down combo box with an editable text field.
class TscComboBox : public QComboBox, public TObject, public TControlBase {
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
class TscSpinEdit : public QSpinBox, public TObject, public TControlBase {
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

// Text label. With AutoSize on, each new text resizes it to the text's
// extent, keeping Left and Top; the same text again changes nothing.
class TscLabel : public QLabel, public TObject, public TControlBase {
public:
    explicit TscLabel(QWidget* parent);
    QString Caption() const { return text(); }
    void SetCaption(const QString& c);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    // Centred text, the VCL's taCenter.
    void SetAlignmentCentered();

protected:
    // A new font (the style's, the parent's) changes the text's extent too.
    void changeEvent(QEvent* event) override;

private:
    void AdjustToText();
    bool FAutoSize = true;
};

// Panel with a raised bevel; children are cut off at its edges.
class TscPanel : public QFrame, public TObject, public TControlBase {
public:
    explicit TscPanel(QWidget* parent);
};
