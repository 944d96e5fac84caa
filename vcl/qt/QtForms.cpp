#include "QtForms.h"

#include "QtMessageBox.h"
#include "QtSaveDialog.h"
#include "QtText.h"
#include "QtControls.h"
#include "base/Dialogs.h"
#include "base/Synchronize.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QScreen>
#include <QSessionManager>

namespace {

QApplication* QtApp = nullptr;

// Frame sizes seen on a shown window; used for outer sizes asked for before
// the window is shown, when the frame is not known yet.
QMargins LastKnownFrame;

} // namespace

// ---- QtForm ------------------------------------------------------------------

QtForm::QtForm(TForm& owner, int clientWidth, int clientHeight) : QWidget(nullptr), QtGraphicHost(this), FOwner(owner)
{
    resize(clientWidth, clientHeight);
}

TRect QtForm::Bounds() const
{
    return {FrameLeft(), FrameTop(), FrameWidth(), FrameHeight()};
}

void QtForm::Place(const TRect& b)
{
    SetFrameLeft(b.Left);
    SetFrameTop(b.Top);
    SetFrameWidth(b.Width);
    SetFrameHeight(b.Height);
}

void QtForm::SetName(const UnicodeString& name)
{
    setObjectName(ToQString(name));
}

void QtForm::SetAccessibleName(const UnicodeString& name)
{
    setAccessibleName(ToQString(name));
}

QMargins QtForm::FrameMargins() const
{
    if (isVisible()) {
        const QRect f = frameGeometry();
        const QRect g = geometry();
        const QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
        if (!m.isNull())
            LastKnownFrame = m;
        return m;
    }
    return LastKnownFrame;
}

int QtForm::FrameTop() const
{
    return frameGeometry().top();
}
int QtForm::FrameLeft() const
{
    return frameGeometry().left();
}

int QtForm::FrameWidth() const
{
    const QMargins m = FrameMargins();
    return width() + m.left() + m.right();
}

int QtForm::FrameHeight() const
{
    const QMargins m = FrameMargins();
    return height() + m.top() + m.bottom();
}

// Moving is skipped when nothing changes: a window not shown yet would
// otherwise be pinned where it is instead of being placed by the system.
void QtForm::SetFrameTop(int v)
{
    if (v != FrameTop())
        move(FrameLeft(), v);
}

void QtForm::SetFrameLeft(int v)
{
    if (v != FrameLeft())
        move(v, FrameTop());
}

// An unchanged size is no request: it must not be re-applied once the frame
// is known, which would shrink the client area by the frame.
void QtForm::SetFrameWidth(int v)
{
    if (v == FrameWidth())
        return;
    if (!isVisible()) {
        FPendingSize = true;
        FPendingWidth = v;
        FPendingHeight = FrameHeight();
    }
    const QMargins m = FrameMargins();
    ResizeClient(v - m.left() - m.right(), height());
}

void QtForm::SetFrameHeight(int v)
{
    if (v == FrameHeight())
        return;
    if (!isVisible()) {
        FPendingSize = true;
        FPendingWidth = FrameWidth();
        FPendingHeight = v;
    }
    const QMargins m = FrameMargins();
    ResizeClient(width(), v - m.top() - m.bottom());
}

void QtForm::SetClientSize(TSize size)
{
    ResizeClient(size.Width, size.Height);
}

void QtForm::ResizeClient(int w, int h)
{
    const QSize client(std::max(0, w), std::max(0, h));
    if (client == size())
        return;
    resize(client);
    if (!isVisible()) // Qt holds resize events of hidden windows until shown
        FOwner.Resized();
}

void QtForm::ApplyPendingGeometry()
{
    if (!FPendingSize || !isVisible())
        return;
    const QMargins m = FrameMargins();
    if (m.isNull())
        return; // no frame (yet): the client size already is the outer size
    FPendingSize = false;
    resize(std::max(0, FPendingWidth - m.left() - m.right()), std::max(0, FPendingHeight - m.top() - m.bottom()));
}

TWindowState QtForm::WindowState() const
{
    if (isMinimized())
        return TWindowState::wsMinimized;
    if (isMaximized())
        return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
}

void QtForm::SetWindowState(TWindowState s)
{
    switch (s) {
    case TWindowState::wsNormal:
        setWindowState(Qt::WindowNoState);
        break;
    case TWindowState::wsMinimized:
        setWindowState(Qt::WindowMinimized);
        break;
    case TWindowState::wsMaximized:
        setWindowState(Qt::WindowMaximized);
        break;
    }
}

void QtForm::closeEvent(QCloseEvent* event)
{
    const bool canClose = FOwner.CloseQuery();
    event->setAccepted(canClose);
    if (canClose && Application->MainForm() == &FOwner)
        Application->MainFormClosed();
}

void QtForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FOwner.Resized();
    ApplyPendingGeometry();
}

void QtForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ApplyPendingGeometry();
}

void QtForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    ApplyPendingGeometry();
}

void QtForm::paintEvent(QPaintEvent* event)
{
    PaintControls(event);
}

void QtForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        GraphicControlsFontChanged();
}

void QtForm::SetCaption(const UnicodeString& c)
{
    setWindowTitle(ToQString(c));
}

// Outside any namespace, as the resource initialiser must be.
static void InitResources()
{
    Q_INIT_RESOURCE(lumivane);
}

// The program's icon: its 32-pixel image among the resources of that name.
void QtForm::SetIcon(const TIcon& icon)
{
    InitResources();
    const QString name = ToQString(icon.ResourceName);
    QIcon qicon(QStringLiteral(":/%1/icon-32.png").arg(name));
    setWindowIcon(qicon);
}

// The named family where installed, else the desktop's sans-serif at that size.
void QtForm::SetFont(const TFont& font)
{
    const QString family = ToQString(font.Name);
    QFont qfont = QFontDatabase::families().contains(family) ? QFont(family)
                                                             : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    qfont.setPointSize(font.Size);
    setFont(qfont);
}

void QtForm::SetTabOrder(const std::vector<TWinControl*>& controls)
{
    for (std::size_t i = 0; i + 1 < controls.size(); ++i)
        QWidget::setTabOrder(QtWidgetOf(*controls[i]), QtWidgetOf(*controls[i + 1]));
}

std::unique_ptr<TFormPeer> CreateFormPeer(TForm& owner, int clientWidth, int clientHeight)
{
    return std::make_unique<QtForm>(owner, clientWidth, clientHeight);
}

// ---- the application --------------------------------------------------------

namespace Backend {

void StartApplication(int& argc, char** argv)
{
    if (!QApplication::instance())
        QtApp = new QApplication(argc, argv);
    SetDialogShower(ShowMessageBox);
    SetSaveShower(ShowSaveDialog);
    // A worker's handed-over call is run by a call posted to the application
    // object, which every event loop on the main thread delivers.
    SetSynchronizeWakeHook([] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
    });
}

void StopApplication()
{
    delete QtApp;
    QtApp = nullptr;
}

void InitializeApplication()
{
    QApplication::setApplicationName(QStringLiteral("Lumivane"));
    QApplication::setApplicationVersion(QStringLiteral(LUMIVANE_FILE_VERSION));
    QApplication::setQuitOnLastWindowClosed(false); // the main form's close ends the loop
    // Log-off or shut-down asks the main window the same question as a close.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager&) {
        if (Application && Application->MainForm())
            Application->MainForm()->Close();
    });
}

void RunEventLoop()
{
    QApplication::exec();
}

void QuitEventLoop()
{
    QCoreApplication::quit();
}

void ProcessEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

std::vector<TScreenArea> Screens()
{
    const auto rectOf = [](const QRect& r) { return TRect{r.x(), r.y(), r.width(), r.height()}; };
    std::vector<TScreenArea> screens;
    for (const QScreen* screen : QGuiApplication::screens()) // the primary one first
        screens.push_back({rectOf(screen->geometry()), rectOf(screen->availableGeometry())});
    return screens;
}

// Options Qt itself reads from the command line (QGuiApplication and
// QApplication); they are handed on to it untouched.
TBackendOptions CommandLineOptions()
{
    return {{"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
             "qwindowtitle", "session", "style", "stylesheet", "display", "geometry"},
            {"reverse", "widgetcount", "nograb", "dograb", "sync"}};
}

} // namespace Backend
