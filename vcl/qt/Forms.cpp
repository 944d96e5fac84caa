#include "Forms.h"

#include "vcl/Dialogs.h"
#include "MessageBox.h"
#include "QtText.h"
#include "vcl/Synchronize.h"
#include "vcl/SysUtils.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QSessionManager>

TApplication* Application = nullptr;

namespace {

QApplication* QtApp = nullptr;

// Frame sizes seen on a shown window; used for outer sizes asked for before
// the window is shown, when the frame is not known yet.
QMargins LastKnownFrame;

} // namespace

// ---- TForm ------------------------------------------------------------------

TForm::TForm(int clientWidth, int clientHeight)
    : QWidget(nullptr), TComponent(nullptr), TGraphicHost(this)
{
    resize(clientWidth, clientHeight);
}

TForm::~TForm()
{
    // Components (the timers) go first, all marked as destroying before any
    // of them is freed; the controls go with the QWidget afterwards.
    DestroyComponents();
}

QMargins TForm::FrameMargins() const
{
    if (isVisible()) {
        const QRect f = frameGeometry();
        const QRect g = geometry();
        const QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                         f.bottom() - g.bottom());
        if (!m.isNull())
            LastKnownFrame = m;
        return m;
    }
    return LastKnownFrame;
}

int TForm::Top() const { return frameGeometry().top(); }
int TForm::Left() const { return frameGeometry().left(); }

int TForm::Width() const
{
    const QMargins m = FrameMargins();
    return width() + m.left() + m.right();
}

int TForm::Height() const
{
    const QMargins m = FrameMargins();
    return height() + m.top() + m.bottom();
}

// Moving is skipped when nothing changes: a window not shown yet would
// otherwise be pinned where it is instead of being placed by the system.
void TForm::SetTop(int v)
{
    if (v != Top())
        move(Left(), v);
}

void TForm::SetLeft(int v)
{
    if (v != Left())
        move(v, Top());
}

// An unchanged size is no request: it must not be re-applied once the frame
// is known, which would shrink the client area by the frame.
void TForm::SetWidth(int v)
{
    if (v == Width())
        return;
    if (!isVisible()) {
        FPendingSize = true;
        FPendingWidth = v;
        FPendingHeight = Height();
    }
    const QMargins m = FrameMargins();
    ResizeClient(v - m.left() - m.right(), height());
}

void TForm::SetHeight(int v)
{
    if (v == Height())
        return;
    if (!isVisible()) {
        FPendingSize = true;
        FPendingWidth = Width();
        FPendingHeight = v;
    }
    const QMargins m = FrameMargins();
    ResizeClient(width(), v - m.top() - m.bottom());
}

void TForm::SetClientWidth(int v) { ResizeClient(v, height()); }
void TForm::SetClientHeight(int v) { ResizeClient(width(), v); }

void TForm::ResizeClient(int w, int h)
{
    const QSize client(std::max(0, w), std::max(0, h));
    if (client == size())
        return;
    resize(client);
    if (!isVisible()) // Qt holds resize events of hidden windows until shown
        FireResize();
}

void TForm::ApplyPendingGeometry()
{
    if (!FPendingSize || !isVisible())
        return;
    const QMargins m = FrameMargins();
    if (m.isNull())
        return; // no frame (yet): the client size already is the outer size
    FPendingSize = false;
    resize(std::max(0, FPendingWidth - m.left() - m.right()),
           std::max(0, FPendingHeight - m.top() - m.bottom()));
}

TWindowState TForm::WindowState() const
{
    if (isMinimized())
        return TWindowState::wsMinimized;
    if (isMaximized())
        return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
}

void TForm::SetWindowState(TWindowState s)
{
    switch (s) {
    case TWindowState::wsNormal: setWindowState(Qt::WindowNoState); break;
    case TWindowState::wsMinimized: setWindowState(Qt::WindowMinimized); break;
    case TWindowState::wsMaximized: setWindowState(Qt::WindowMaximized); break;
    }
}

void TForm::Close()
{
    close();
}

void TForm::DoCreate()
{
    Application->Guard([this] {
        if (OnCreate)
            OnCreate(this);
    });
}

void TForm::closeEvent(QCloseEvent* event)
{
    if (FInCloseQuery) { // asked again from inside the query: the first answer stands
        event->ignore();
        return;
    }
    FInCloseQuery = true;
    bool canClose = true;
    // An error in the query is shown and the window still closes: it must
    // never become impossible to close.
    Application->Guard([&] {
        if (OnCloseQuery)
            OnCloseQuery(this, canClose);
    });
    FInCloseQuery = false;
    event->setAccepted(canClose);
    if (canClose && Application->MainForm() == this)
        QCoreApplication::quit();
}

void TForm::RealignControls()
{
    for (QObject* child : children())
        if (auto* control = dynamic_cast<TControlBase*>(child))
            control->Realign(width(), height());
    RealignGraphicControls(width(), height());
}

void TForm::FireResize()
{
    RealignControls();
    Application->Guard([this] {
        if (OnResize)
            OnResize(this);
    });
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FireResize();
    ApplyPendingGeometry();
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ApplyPendingGeometry();
}

void TForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    ApplyPendingGeometry();
}

void TForm::paintEvent(QPaintEvent* event)
{
    PaintControls(event);
}

void TForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        GraphicControlsFontChanged();
}

TScreenExtent LargestScreenExtent()
{
    TScreenExtent largest;
    for (const QScreen* screen : QGuiApplication::screens()) {
        largest.Width = std::max(largest.Width, screen->geometry().width());
        largest.Height = std::max(largest.Height, screen->geometry().height());
    }
    return largest;
}

// ---- TApplication -----------------------------------------------------------

TApplication::TApplication(int& argc, char** argv)
{
    if (!QApplication::instance())
        QtApp = new QApplication(argc, argv);
    Application = this;
    SetDialogShower(ShowMessageBox);
    // A worker's handed-over call is run by a call posted to the application
    // object, which every event loop on the main thread delivers.
    SetSynchronizeWakeHook([] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
    });
}

TApplication::~TApplication()
{
    DestroyMainForm();
    SetSynchronizeWakeHook(nullptr);
    SetDialogShower(nullptr);
    Application = nullptr;
    delete QtApp;
    QtApp = nullptr;
}

void TApplication::Initialize()
{
    QApplication::setApplicationName(QStringLiteral("Lumivane"));
    QApplication::setApplicationVersion(QStringLiteral(LUMIVANE_FILE_VERSION));
    QApplication::setQuitOnLastWindowClosed(false); // the main form's close ends the loop
    // Log-off or shut-down asks the main window the same question as a close.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [this](QSessionManager&) {
        if (FMainForm)
            FMainForm->Close();
    });
}

void TApplication::Adopt(TForm* form)
{
    if (!FMainForm)
        FMainForm = form;
}

void TApplication::Run()
{
    if (!FMainForm)
        return;
    FMainForm->show();
    QApplication::exec();
    DestroyMainForm();
}

void TApplication::DestroyMainForm()
{
    if (!FMainForm)
        return;
    TForm* form = FMainForm;
    FMainForm = nullptr;
    form->MarkDestroying();
    delete form;
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    CheckSynchronize();
}

void TApplication::ShowException(const std::exception& e)
{
    QString text = QString::fromUtf8(e.what());
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    ShowDialog({TDialogSource::Exception, TMsgDlgType::mtError, FromQString(text), mbOK, 0});
}

void TApplication::Guard(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception("Unknown error"));
    }
}
