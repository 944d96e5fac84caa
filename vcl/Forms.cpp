/*
 * Gives forms and the application object their behaviour by forwarding to a form peer and to the
 * Backend functions. TForm keeps only its caption, font and close-query flag; frame geometry,
 * window state and visibility are asked of the peer each time. CreateForm adopts the first form,
 * Run shows it and blocks in the event loop, and MainFormClosed ends that loop, after which the
 * form is deleted. Event handlers run through GuardHandler, so an escaping exception does not
 * unwind into the backend.
 */
#include "Forms.h"

#include "base/Dialogs.h"
#include "HandlerGuard.h"
#include "Peers.h"
#include "base/Synchronize.h"

#include <algorithm>

TApplication* Application = nullptr;

// ---- TForm ------------------------------------------------------------------

TForm::TForm(int clientWidth, int clientHeight) : TWinControl(nullptr)
{
    SetPeer(CreateFormPeer(*this, clientWidth, clientHeight));
}

TForm::~TForm()
{
    // Components (the timers) go first, all marked as destroying before any
    // of them is freed; the controls afterwards, then the window.
    DestroyComponents();
    DestroyControls();
}

TFormPeer* TForm::FormPeer() const
{
    // Unchecked cast: it relies on the constructor having installed the peer from CreateFormPeer.
    return static_cast<TFormPeer*>(Peer());
}

int TForm::Top() const
{
    return FormPeer()->FrameTop();
}
int TForm::Left() const
{
    return FormPeer()->FrameLeft();
}
int TForm::Width() const
{
    return FormPeer()->FrameWidth();
}
int TForm::Height() const
{
    return FormPeer()->FrameHeight();
}
void TForm::SetTop(int v)
{
    FormPeer()->SetFrameTop(v);
}
void TForm::SetLeft(int v)
{
    FormPeer()->SetFrameLeft(v);
}
void TForm::SetWidth(int v)
{
    FormPeer()->SetFrameWidth(v);
}
void TForm::SetHeight(int v)
{
    FormPeer()->SetFrameHeight(v);
}
TRect TForm::BoundsRect() const
{
    return {Left(), Top(), Width(), Height()};
}
void TForm::SetBounds(int left, int top, int width, int height)
{
    SetWidth(width);
    SetHeight(height);
    SetLeft(left);
    SetTop(top);
}
void TForm::SetClientWidth(int v)
{
    // The peer takes both dimensions together, so the other one is read back: a 400 x 300 client
    // area given width 500 is asked to become 500 x 300.
    FormPeer()->SetClientSize({v, ClientHeight()});
}
void TForm::SetClientHeight(int v)
{
    FormPeer()->SetClientSize({ClientWidth(), v});
}

TWindowState TForm::WindowState() const
{
    return FormPeer()->WindowState();
}
void TForm::SetWindowState(TWindowState s)
{
    FormPeer()->SetWindowState(s);
}

void TForm::SetCaption(const UnicodeString& c)
{
    FCaption = c;
    FormPeer()->SetCaption(c);
}

void TForm::SetIcon(const TIcon& icon)
{
    FormPeer()->SetIcon(icon);
}

void TForm::SetFont(const TFont& font)
{
    FFont = font;
    FormPeer()->SetFont(font);
}

void TForm::SetTabOrder(const std::vector<TWinControl*>& controls)
{
    FormPeer()->SetTabOrder(controls);
}

void TForm::Show()
{
    FormPeer()->Show();
}
bool TForm::Showing() const
{
    return FormPeer()->Showing();
}
void TForm::Close()
{
    FormPeer()->Close();
}

void TForm::DoCreate()
{
    GuardHandler([this] {
        if (OnCreate)
            OnCreate(this);
    });
}

bool TForm::CloseQuery()
{
    // A handler that shows a message box keeps events running, so another close request can arrive
    // before it has answered.
    if (FInCloseQuery) // asked again from inside the query: the first answer stands
        return false;
    FInCloseQuery = true;
    // Starting at true lets a form without a handler close.
    bool canClose = true;
    // An error in the query is shown and the window still closes: it must
    // never become impossible to close.
    GuardHandler([&] {
        if (OnCloseQuery)
            OnCloseQuery(this, canClose);
    });
    FInCloseQuery = false;
    return canClose;
}

void TForm::Resized()
{
    const int width = ClientWidth();
    const int height = ClientHeight();
    // Anchored controls move first, so OnResize sees their new places and can override them.
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->Realign(width, height);
    GuardHandler([this] {
        if (OnResize)
            OnResize(this);
    });
}

TScreenExtent LargestScreenExtent()
{
    // Each dimension is maximised separately: screens of 1920 x 1080 and 1080 x 1920 give 1920 x
    // 1920, which neither screen has.
    TScreenExtent largest;
    for (const TScreenArea& screen : Backend::Screens()) {
        largest.Width = std::max(largest.Width, screen.Bounds.Width);
        largest.Height = std::max(largest.Height, screen.Bounds.Height);
    }
    return largest;
}

std::vector<TRect> ScreenWorkAreas()
{
    std::vector<TRect> areas;
    for (const TScreenArea& screen : Backend::Screens())
        areas.push_back(screen.WorkArea);
    return areas;
}

TBackendOptions BackendCommandLineOptions()
{
    return Backend::CommandLineOptions();
}

// ---- TApplication -----------------------------------------------------------

TApplication::TApplication(int& argc, char** argv)
{
    Application = this;
    Backend::StartApplication(argc, argv);
}

TApplication::~TApplication()
{
    // The form goes while the backend is still running, because its peer belongs to that backend;
    // Application stays set until the end for code that runs during the teardown.
    DestroyMainForm();
    SetSynchronizeWakeHook(nullptr);
    SetDialogShower(nullptr);
    Backend::StopApplication();
    Application = nullptr;
}

void TApplication::Initialize()
{
    Backend::InitializeApplication();
}

void TApplication::Adopt(TForm* form)
{
    // Later forms are not recorded, so DestroyMainForm never frees them.
    if (!FMainForm)
        FMainForm = form;
}

void TApplication::Run()
{
    if (!FMainForm)
        return;
    FMainForm->Show();
    Backend::RunEventLoop();
    DestroyMainForm();
}

void TApplication::MainFormClosed()
{
    // Only ends the loop; Run deletes the form once the loop has returned, not inside the form's
    // own close call.
    Backend::QuitEventLoop();
}

void TApplication::DestroyMainForm()
{
    if (!FMainForm)
        return;
    TForm* form = FMainForm;
    // Cleared before the delete, so MainForm() is null during destruction and a repeated call, as
    // from the destructor after Run, does nothing.
    FMainForm = nullptr;
    form->MarkDestroying();
    delete form;
}

void TApplication::ProcessMessages()
{
    Backend::ProcessEvents();
    CheckSynchronize();
}

void TApplication::ShowException(const std::exception& e)
{
    ShowExceptionBox(e);
}

void TApplication::Guard(const std::function<void()>& handler)
{
    GuardHandler(handler);
}
