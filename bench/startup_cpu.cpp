// CPU time (user + system) a fresh process spends until its main window's
// first paint, on the offscreen platform with no interface attached:
//   lumivane: the program's own start-up (style, form, settings, devices,
//             channel labels), as its main() runs it;
//   plain:    a plain Qt window with the same controls, font, icon and style,
//             the channel monitor as one empty panel.
// The driver runs both alternately in fresh processes of this executable and
// prints the medians and their ratio.
//
// Run: startup_cpu [runs]     (default 15 runs of each)
#include "app/dmxread.h"
#include "vcl/Styles.h"
#include "vcl/qt/QtPeer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Outside any namespace, as the resource initialiser must be.
static void InitResources()
{
    Q_INIT_RESOURCE(lumivane);
}

namespace {

double CpuMsSoFar()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Ends the event loop once the window's first paint (the window and all its
// children, painted in one pass) is done.
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !FSeen) {
            FSeen = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
private:
    bool FSeen = false;
};

int RunLumivane(int argc, char** argv)
{
    TApplication app(argc, argv);
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    TStyleManager::TrySetStyle("Charcoal Dark Slate");
    Application->CreateForm(Form1);
    FirstPaint painted;
    QtPeer(Form1)->installEventFilter(&painted);
    Form1->Show();
    QApplication::exec();
    std::printf("%.3f\n", CpuMsSoFar());
    return 0;
}

QFont WindowFont()
{
    const QString tahoma = QStringLiteral("Tahoma");
    QFont font = QFontDatabase::families().contains(tahoma)
                     ? QFont(tahoma)
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    return font;
}

int RunPlain(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumivane"));
    TStyleManager::TrySetStyle("Charcoal Dark Slate");
    InitResources();
    QWidget window;
    window.resize(635, 299);
    window.setWindowTitle(QStringLiteral("Lumivane"));
    window.setWindowIcon(QIcon(QStringLiteral(":/lumivane/icon-32.png")));
    window.setFont(WindowFont());
    auto* memo = new QPlainTextEdit(&window);
    memo->setGeometry(8, 8, 617, 201);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* snapshot = new QPushButton(QStringLiteral("Read Snapshot"), &window);
    snapshot->setGeometry(530, 215, 97, 33);
    auto* quit = new QPushButton(QStringLiteral("Quit"), &window);
    quit->setGeometry(530, 266, 97, 25);
    auto* devices = new QComboBox(&window);
    devices->setEditable(true);
    devices->setGeometry(8, 224, 337, 22);
    devices->view()->setStyleSheet(QStringLiteral("QAbstractItemView::item { min-height: 16px; }"));
    auto* count = new QSpinBox(&window);
    count->setGeometry(89, 252, 73, 21);
    count->setRange(0, 512);
    count->setValue(256);
    auto* label = new QLabel(QStringLiteral("Channel Count:"), &window);
    label->move(8, 255);
    label->adjustSize();
    auto* panel = new QFrame(&window);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(memo->geometry());
    panel->hide();
    auto* monitor = new QPushButton(QStringLiteral("Read Monitor"), &window);
    monitor->setGeometry(424, 215, 97, 33);
    FirstPaint painted;
    window.installEventFilter(&painted);
    window.show();
    QApplication::exec();
    std::printf("%.3f\n", CpuMsSoFar());
    return 0;
}

// Runs this executable with the given mode and reads the CPU figure it prints.
double MeasureChild(const char* mode)
{
    int out[2];
    if (pipe(out) != 0)
        std::exit(2);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl("/proc/self/exe", "startup_cpu", mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[64];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
        std::fprintf(stderr, "startup_cpu %s failed\n", mode);
        std::exit(1);
    }
    return std::atof(text.c_str());
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LUMIVANE_DEVICES", "virtual:0", 1);
    if (argc > 1 && std::strcmp(argv[1], "lumivane") == 0)
        return RunLumivane(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "plain") == 0)
        return RunPlain(argc, argv);

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::vector<double> lumivane, plain;
    for (int i = 0; i < runs; ++i) {
        lumivane.push_back(MeasureChild("lumivane"));
        plain.push_back(MeasureChild("plain"));
    }
    const double l = Median(lumivane), p = Median(plain);
    std::printf("startup_cpu: CPU (user + system) to the first paint, median of %d fresh "
                "processes each\n", runs);
    std::printf("  lumivane (%d channel labels): %8.1f ms\n", 256, l);
    std::printf("  plain Qt window, same controls: %8.1f ms\n", p);
    std::printf("  ratio: %.2f (goal at most 1.20)\n", p > 0 ? l / p : 0.0);
    return 0;
}
