// What every control shares, windowed or painted by its parent: designed
// bounds and anchors, and the VCL-style position and visibility accessors.
#pragma once

#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

class TControlBase {
public:
    virtual ~TControlBase() = default;

    int Left() const { return BoundsRect().x(); }
    int Top() const { return BoundsRect().y(); }
    int Width() const { return BoundsRect().width(); }
    int Height() const { return BoundsRect().height(); }
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    void SetBounds(int left, int top, int width, int height);
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool v) = 0;

    // Records the designed place within a parent whose client size is
    // parentWidth x parentHeight, then follows it by the anchors on resize.
    void Design(int left, int top, int width, int height, TAnchors anchors, int parentWidth,
                int parentHeight);
    // Re-places the control for its parent's new client size, by the anchors.
    void Realign(int parentWidth, int parentHeight);
    TAnchors Anchors() const { return FAnchors; }

protected:
    virtual QRect BoundsRect() const = 0;
    virtual void PlaceAt(const QRect& bounds) = 0;
    // The parent's client size; none without a parent.
    virtual std::optional<QSize> ParentClientSize() const = 0;

private:
    TAnchors FAnchors = akLeft | akTop;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    int FParentWidth = 0, FParentHeight = 0;
    bool FDesigned = false;
};

// A control with a window of its own: its bounds and visibility are its
// widget's.
class TWinControl : public TControlBase {
public:
    explicit TWinControl(QWidget* self) : FSelf(self) {}
    bool Visible() const override;
    void SetVisible(bool v) override;

protected:
    QRect BoundsRect() const override;
    void PlaceAt(const QRect& bounds) override;
    std::optional<QSize> ParentClientSize() const override;

    QWidget* FSelf;
};
