// The Qt peer of a form: a top-level QWidget that paints the labels placed
// on it and takes every way of closing through the form's close query.
#pragma once

#include "QtGraphicHost.h"
#include "vcl/Forms.h"
#include "vcl/Peers.h"

#include <QWidget>

class QtForm : public QWidget, public QtGraphicHost, public TFormPeer {
    Q_OBJECT
    Q_CLASSINFO("AccessibleHostRole", "Client")
public:
    QtForm(TForm& owner, int clientWidth, int clientHeight);

    TRect Bounds() const override;
    void Place(const TRect& bounds) override;
    bool Visible() const override { return !isHidden(); }
    void SetVisible(bool v) override { setVisible(v); }
    void SetName(const UnicodeString& name) override;
    void SetAccessibleName(const UnicodeString& name) override;
    TSize ClientSize() const override { return {width(), height()}; }

    int FrameTop() const override;
    int FrameLeft() const override;
    int FrameWidth() const override;
    int FrameHeight() const override;
    void SetFrameTop(int v) override;
    void SetFrameLeft(int v) override;
    void SetFrameWidth(int v) override;
    void SetFrameHeight(int v) override;
    void SetClientSize(TSize size) override;
    TWindowState WindowState() const override;
    void SetWindowState(TWindowState s) override;
    void SetCaption(const UnicodeString& c) override;
    void SetIcon(const TIcon& icon) override;
    void SetFont(const TFont& font) override;
    void SetTabOrder(const std::vector<TWinControl*>& controls) override;
    void Show() override { show(); }
    bool Showing() const override { return isVisible(); }
    void Close() override { close(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The window manager's frame becomes known after showing, with a move.
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Applies an outer size asked for before showing, once the frame is known.
    void ApplyPendingGeometry();
    void ResizeClient(int width, int height);
    QMargins FrameMargins() const;

    TForm& FOwner;
    bool FPendingSize = false;
    int FPendingWidth = 0, FPendingHeight = 0;
};
