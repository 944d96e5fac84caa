// The backend's side of the toolkit's controls. The toolkit's classes
// (Controls.h, Forms.h) keep the state and rules every backend shares
// (captions, anchors, auto-size, the handler guard); each holds one peer that
// a backend (vcl/qt/, vcl/win32/) defines over its window system by
// implementing these interfaces and the Create*Peer functions. The program's
// code never includes this header.
//
// The controls (Controls.cpp) include this header too, and the forms build on
// the controls: so the form's types appear here only by name, and a backend's
// form peer includes Forms.h itself.
//
// Coordinates are pixels of the designed (96 dpi) layout; a backend that
// scales to the monitor converts at its edge.
#pragma once

#include "Controls.h"
#include "PaintBox.h"

#include <memory>
#include <vector>

class TForm;
enum class TWindowState;
struct TScreenArea;
struct TBackendOptions;

class TControlPeer {
public:
    virtual ~TControlPeer() = default;
    // Bounds within the parent's client area; Place never sees a negative size.
    virtual TRect Bounds() const = 0;
    virtual void Place(const TRect& bounds) = 0;
    // The control's own visibility flag.
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool v) = 0;
    virtual void SetName(const UnicodeString& name) = 0;
    virtual void SetAccessibleName(const UnicodeString& name) = 0;
};

class TWinControlPeer : public TControlPeer {
public:
    virtual TSize ClientSize() const = 0;
};

// A top-level window. Bounds/Place are not used for forms: the outer frame
// has its own calls, as a frame's size may be unknown until it is shown.
class TFormPeer : public TWinControlPeer {
public:
    virtual int FrameTop() const = 0;
    virtual int FrameLeft() const = 0;
    virtual int FrameWidth() const = 0;
    virtual int FrameHeight() const = 0;
    virtual void SetFrameTop(int v) = 0;
    virtual void SetFrameLeft(int v) = 0;
    virtual void SetFrameWidth(int v) = 0;
    virtual void SetFrameHeight(int v) = 0;
    // A hidden form reports the change through TForm::Resized at once.
    virtual void SetClientSize(TSize size) = 0;
    virtual TWindowState WindowState() const = 0;
    virtual void SetWindowState(TWindowState s) = 0;
    virtual void SetCaption(const UnicodeString& c) = 0;
    virtual void SetIcon(const TIcon& icon) = 0;
    virtual void SetFont(const TFont& font) = 0;
    virtual void SetTabOrder(const std::vector<TWinControl*>& controls) = 0;
    virtual void Show() = 0;
    virtual bool Showing() const = 0;
    // Asks the window to close; the backend calls TForm::CloseQuery and
    // hides the window when it may close (then, for the main form,
    // TApplication::MainFormClosed).
    virtual void Close() = 0;
};

class TMemoPeer : public TWinControlPeer {
public:
    virtual void AddLine(const UnicodeString& line) = 0;
    virtual void ClearLines() = 0;
    virtual int LineCount() const = 0;
    virtual UnicodeString Line(int index) const = 0;
};

class TButtonPeer : public TWinControlPeer {
public:
    // A click (mouse, keyboard, BM_CLICK) calls TscButton::Click.
    virtual void SetCaption(const UnicodeString& c) = 0;
};

class TComboBoxPeer : public TWinControlPeer {
public:
    virtual int AddItem(const UnicodeString& item) = 0;
    virtual int ItemCount() const = 0;
    virtual UnicodeString Item(int index) const = 0;
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int i) = 0;
    virtual void SetItemHeight(int h) = 0;
};

class TSpinEditPeer : public TWinControlPeer {
public:
    // The peer clamps typed text to the range (digits of any script).
    virtual int Value() const = 0;
    virtual void SetValue(int v) = 0; // already clamped
    virtual int MinValue() const = 0;
    virtual int MaxValue() const = 0;
    virtual void SetRange(int minValue, int maxValue) = 0;
};

// A label has no window: its parent's peer paints it and shows it to a
// screen reader as an element of its own.
class TLabelPeer : public TControlPeer {
public:
    // Repaints the label's rectangle; tells a screen reader of the change.
    virtual void SetCaption(const UnicodeString& c) = 0;
    virtual void SetAlignment(TAlignment a) = 0;
    // Each repaints the label's rectangle; neither changes what a screen
    // reader is told.
    virtual void SetDimmed(bool v) = 0;
    virtual void SetTransparent(bool v) = 0;
    virtual void SetFocusControl(TWinControl* control) = 0;
    // The extent of a one-line text in the parent's font.
    virtual TSize TextExtent(const UnicodeString& text) = 0;
};

class TPanelPeer : public TWinControlPeer {};

// A painted control. The backend calls its owner's Paint with a canvas over
// its window, KeyDown and MouseDown for input, and asks the owner's
// PartCount, Part and FocusedPart for every screen reader question.
class TPaintBoxPeer : public TWinControlPeer {
public:
    virtual void Invalidate(const TRect& r) = 0;
    virtual void Update() = 0;
    virtual void SetPartsRole(TPartsRole role) = 0;
    virtual void PartFocused(int index) = 0;
    virtual void PartChanged(int index) = 0;
    virtual void SetFocus() = 0;
    virtual bool Focused() const = 0;
};

// Made by the backend. The owner is the toolkit object the peer serves (it
// calls back into it: clicks, close queries, resizes, font changes); parent
// is the windowed control it is placed on.
std::unique_ptr<TFormPeer> CreateFormPeer(TForm& owner, int clientWidth, int clientHeight);
std::unique_ptr<TMemoPeer> CreateMemoPeer(TscMemo& owner, TWinControl& parent);
std::unique_ptr<TButtonPeer> CreateButtonPeer(TscButton& owner, TWinControl& parent);
std::unique_ptr<TComboBoxPeer> CreateComboBoxPeer(TscComboBox& owner, TWinControl& parent);
std::unique_ptr<TSpinEditPeer> CreateSpinEditPeer(TscSpinEdit& owner, TWinControl& parent);
// Throws std::invalid_argument when parent cannot paint labels (not a form
// or a panel).
std::unique_ptr<TLabelPeer> CreateLabelPeer(TscLabel& owner, TWinControl& parent);
std::unique_ptr<TPanelPeer> CreatePanelPeer(TscPanel& owner, TWinControl& parent);
std::unique_ptr<TPaintBoxPeer> CreatePaintBoxPeer(TscPaintBox& owner, TWinControl& parent);

// The backend's application: starting the window system, the event loop
// and one turn of it, the screens, the style. TApplication calls these.
namespace Backend {
void StartApplication(int& argc, char** argv); // also installs dialog shower and wake hook
void StopApplication();
void InitializeApplication(); // names, version, session end -> main form's Close
void RunEventLoop(); // until MainFormClosed
void QuitEventLoop();
void ProcessEvents(); // every pending event (not the handed-over calls)
std::vector<TScreenArea> Screens(); // the primary screen first
TBackendOptions CommandLineOptions(); // callable before StartApplication
// Applies the dark look; false for a name the backend has no look for.
bool ApplyStyle(const UnicodeString& name);
} // namespace Backend
