// The application object and forms.
//
// A form is a top-level window whose Top/Left are its outer frame's screen
// position and whose Width/Height are its outer size. Its events (create,
// close query, resize) and every control's click run inside a guard: an
// exception that escapes is shown in the standard exception box (its text
// and a full stop) and the event loop goes on.
#pragma once

#include "vcl/Classes.h"
#include "Controls.h"

#include <QWidget>
#include <functional>

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// The form paints the labels placed on it.
class TForm : public QWidget, public TComponent, public TGraphicHost {
    Q_OBJECT
    Q_CLASSINFO("AccessibleHostRole", "Client")
public:
    // Builds an empty form with the designed client size; the subclass then
    // creates its controls from its design.
    TForm(int clientWidth, int clientHeight);
    ~TForm() override;

    int Top() const;
    int Left() const;
    int Width() const;
    int Height() const;
    void SetTop(int v);
    void SetLeft(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    void SetClientWidth(int v);
    void SetClientHeight(int v);

    TWindowState WindowState() const;
    void SetWindowState(TWindowState s);

    // Asks the form to close: the close query runs, then the window closes.
    void Close();

    TNotifyEvent OnCreate;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnResize;

    // Runs OnCreate inside the guard; called by TApplication::CreateForm after
    // the global reference to the form has been set.
    void DoCreate();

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
    void RealignControls();
    void FireResize();
    void ResizeClient(int width, int height);
    QMargins FrameMargins() const;

    bool FPendingSize = false;
    int FPendingWidth = 0, FPendingHeight = 0;
    bool FInCloseQuery = false;
};

// The largest width and the largest height among the attached screens, in
// the units of a window's position and size; 0 and 0 when there is none.
struct TScreenExtent {
    int Width = 0;
    int Height = 0;
};
TScreenExtent LargestScreenExtent();

class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();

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

    // The standard exception box: the message followed by a full stop.
    void ShowException(const std::exception& e);

    // Runs a handler; an exception that escapes goes to the exception box.
    void Guard(const std::function<void()>& handler);

    TForm* MainForm() const { return FMainForm; }
    // Destroys the main form as Run does when it ends (tests use it).
    void DestroyMainForm();

private:
    void Adopt(TForm* form);

    TForm* FMainForm = nullptr;
};

extern TApplication* Application;
