// The Qt peer of the painted control (vcl/PaintBox.h): a widget that paints
// through its owner's OnPaint, passes keys and clicks on, and shows a screen
// reader the owner's parts as the accessible children of a table or a list
// (QtPaintBoxAccessible.h).
#pragma once

#include "QtControls.h"

#include <QRegion>
#include <vector>

class QtPaintBoxAccessible;
class QtPartAccessible;

class QtPaintBox : public QtWindowed<QWidget, TPaintBoxPeer> {
    Q_OBJECT
    // Known to the accessible factory of QtPaintBoxAccessible.h by this.
    Q_CLASSINFO("AccessiblePaintedParts", "true")
public:
    QtPaintBox(TscPaintBox& owner, QWidget* parent);
    ~QtPaintBox() override;

    void Invalidate(const TRect& r) override;
    void Update() override;
    void SetPartsRole(TPartsRole role) override;
    void PartFocused(int index) override;
    void PartChanged(int index) override;
    void SetFocus() override { setFocus(Qt::OtherFocusReason); }
    bool Focused() const override { return hasFocus(); }

    TscPaintBox& Owner() const { return FOwner; }
    TPartsRole PartsRole() const { return FRole; }
    // The accessible object of part index, made and registered on first
    // use and kept for the control's life, so one a screen reader holds
    // never dangles: a part beyond the current count answers as invalid.
    QtPartAccessible* PartAccessible(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    friend class QtPaintBoxAccessible;

    TscPaintBox& FOwner;
    TPartsRole FRole;
    QRegion FPending; // asked to be repainted, not painted yet
    // By part index; null where a screen reader has not asked for the part.
    std::vector<QtPartAccessible*> FParts;
    QtPaintBoxAccessible* FAccessible = nullptr; // the control's own, once asked for
};
