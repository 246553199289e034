#include "app/Application.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

#include "app/MainLifecycle.h"
#include "app/SingleInstance.h"

namespace saffrel {

Application::Application(QtInteraction& ui) : ui_(ui), session_(ui), window_(session_, ui) {}

namespace {

// Wayland ignores the window positions and the stay-on-top state that this program restores, so it
// runs through XWayland unless the user picked a platform.
void PreferXcbUnderWayland() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

int signalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// A session that ends, or a plain kill, closes the main window the normal way, so the settings are
// written back as they are when the user closes it. The signal is taken between two window events,
// never in the middle of writing the settings.
void CloseOnTerminationSignals(frmMain& window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        // A later signal finds the closing work done; whatever still holds the process (a message
        // box the ending work opened) must not keep it alive.
        if (window.HasClosed()) std::_Exit(0);
        window.close();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int RunProgram(int argc, char** argv) {
    PreferXcbUnderWayland();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Saffrel"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("saffrel")));

    SingleInstance single(SingleInstance::ServerNameFor(QApplication::applicationFilePath()));
    // A second start only brings the running instance to the front; it touches no settings.
    if (single.NotifyRunningInstance()) return 0;
    if (!single.Listen() && single.NotifyRunningInstance()) return 0;

    InstallJapaneseQtTranslation();
    QtInteraction ui;
    Application program(ui);
    single.SetMainWindow(&program.window());

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    return RunApplication(program, QApplication::applicationFilePath(), arguments);
}

int RunApplication(Application& program, const QString& executablePath, const QStringList& arguments) {
    CloseOnTerminationSignals(program.window());
    if (!RunStartupSequence(program, executablePath, arguments)) {
        // The window has closed, writing the settings back: after the failure path's message, or
        // because a terminate signal came while the start-up let window events run. The event loop
        // must not start then, for nothing would end it any more.
        return 0;
    }
    return QApplication::exec();
}

}  // namespace saffrel
