// The application object and forms, over the backend the build picked.
//
// A form is a top-level window whose Top/Left are its outer frame's screen
// position and whose Width/Height are its outer size. Its events (create,
// close query, resize) and every control's click run inside a guard: an
// exception that escapes is shown in the standard exception box (its text
// and a full stop) and the event loop goes on.
#pragma once

#include "base/Classes.h"
#include "Controls.h"
#include "Graphics.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TFormPeer;

// The form paints the labels placed on it.
class TForm : public TWinControl {
public:
    // Builds an empty, hidden form with the designed client size; the
    // subclass then creates its controls from its design.
    TForm(int clientWidth, int clientHeight);
    ~TForm() override; // components (timers) first, then the controls

    // The outer frame: position on the screen and size. An outer size asked
    // for before the window is shown applies once the frame is known; an
    // unchanged value is no request. (These hide TControl's, which are
    // about a control within its parent.)
    int Top() const;
    int Left() const;
    int Width() const;
    int Height() const;
    void SetTop(int v);
    void SetLeft(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    void SetClientWidth(int v);
    void SetClientHeight(int v);
    // The outer frame as one rectangle; SetBounds sizes it, then moves it.
    TRect BoundsRect() const;
    void SetBounds(int left, int top, int width, int height);

    TWindowState WindowState() const;
    void SetWindowState(TWindowState s);

    UnicodeString Caption() const { return FCaption; } // the title bar's text
    void SetCaption(const UnicodeString& c);
    void SetIcon(const TIcon& icon);
    TFont Font() const { return FFont; }
    // The form's font; its controls and labels take it.
    void SetFont(const TFont& font);
    // The keyboard focus moves through these controls in this order.
    void SetTabOrder(const std::vector<TWinControl*>& controls);

    // Shows the window (Run does it for the main form).
    void Show();
    // True while the window is shown.
    bool Showing() const;

    // Asks the form to close: the close query runs, then the window closes
    // (and the main form's close ends Run).
    void Close();

    TNotifyEvent OnCreate;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnResize;

    // Runs OnCreate inside the guard; called by TApplication::CreateForm after
    // the global reference to the form has been set.
    void DoCreate();

    // Called by the backend on every way of closing (Close, the title bar,
    // the system menu, the end of the session): runs OnCloseQuery inside the
    // guard and tells whether the window may close. An error in the query is
    // shown and the window still closes; asked again from inside the query,
    // the first answer stands (false here).
    bool CloseQuery();
    // Called by the backend when the client area changed size: realigns the
    // anchored controls, then runs OnResize inside the guard.
    void Resized();

    TFormPeer* FormPeer() const;

private:
    UnicodeString FCaption;
    TFont FFont;
    bool FInCloseQuery = false;
};

// An attached screen, in the units of a window's position and size: all of
// it, and its work area (the part not covered by task bars or docks, where
// windows are placed).
struct TScreenArea {
    TRect Bounds;
    TRect WorkArea;
};

// The largest width and the largest height among the attached screens; 0
// and 0 when there is none.
struct TScreenExtent {
    int Width = 0;
    int Height = 0;
};
TScreenExtent LargestScreenExtent();
// The work areas of the attached screens, the primary screen's first.
std::vector<TRect> ScreenWorkAreas();

// The options the backend reads from the command line itself (Qt: -platform
// NAME, -style NAME, -reverse, ...), by name without dashes, so that the
// program's own parser lets them pass. Known before the application exists.
struct TBackendOptions {
    std::vector<std::string> WithValue;
    std::vector<std::string> Flags;
};
TBackendOptions BackendCommandLineOptions();

class TApplication {
public:
    // Starts the backend (Qt takes its own options from argv); installs the
    // dialog shower and the wake hook of handed-over calls.
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();
    // A top-level window always has its own task-bar entry here.
    void SetMainFormOnTaskBar(bool) {}

    // Creates the form, sets the reference, then runs its creation handler.
    // The first form created is the main form.
    template <class T>
    void CreateForm(T*& reference)
    {
        T* form = new T();
        reference = form;
        Adopt(form);
        form->DoCreate();
    }

    // Shows the main form and runs the event loop until it is closed; the
    // form is then destroyed (its components first marked as destroying).
    void Run();

    // One turn of the event loop: every pending event, then the queue of
    // handed-over calls.
    void ProcessMessages();

    // The standard exception box: the message followed by a full stop
    // (ShowExceptionBox, HandlerGuard.h).
    void ShowException(const std::exception& e);

    // Runs a handler; an exception that escapes goes to the exception box
    // (GuardHandler, HandlerGuard.h, which the controls call directly).
    void Guard(const std::function<void()>& handler);

    TForm* MainForm() const { return FMainForm; }
    // Destroys the main form as Run does when it ends (tests use it).
    void DestroyMainForm();

    // Called by the backend when the main form has closed: Run's loop ends.
    void MainFormClosed();

private:
    void Adopt(TForm* form);

    TForm* FMainForm = nullptr;
};

extern TApplication* Application;
