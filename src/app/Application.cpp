// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "VersionNotice.h"
#include "app/ForwardedPaths.h"
#include "app/MainLifecycle.h"
#include "app/SingleInstance.h"
#include "core/basFileControl.h"
#include "history/HistorySwitch.h"
#include "player/MediaService.h"

namespace saffrel {

namespace {

std::unique_ptr<MciService> MakeProgramMediaService(QWidget& parking) {
    MediaPlatformOptions options;
    options.platformName = QGuiApplication::platformName();
    options.parkingWindow = [&parking] { return static_cast<quintptr>(parking.winId()); };
    return MakeMediaService(std::move(options));
}

}  // namespace

Application::Application(QtInteraction& ui)
    : ui_(ui),
      fs_(NewPosixFileSystem()),
      session_(ui, *fs_),
      videoParking_(std::make_unique<QWidget>()),
      media_(MakeProgramMediaService(*videoParking_)),
      playerReporter_(ui),
      player_(*media_, session_.list, session_.settings, ui, playerReporter_),
      window_(session_, ui) {
    videoParking_->setAttribute(Qt::WA_NativeWindow);
    window_.AttachPlayer(player_);
    // The history switch may have changed: the journal follows it.
    window_.SetOptionsClosedHandler(
        [this] { BindChangeJournal(session_, session_.settings.History == 1, window_.reporter()); });
    forwardTimer_ = new QTimer(&window_);
    forwardTimer_->setInterval(200);
    QObject::connect(forwardTimer_, &QTimer::timeout, &window_, [this] { LoadForwardedWhenIdle(); });
}

void Application::TakeForwardedPaths(const QStringList& paths) {
    if (session_.settings.ForwardPaths != 1 || paths.isEmpty()) return;
    forwarded_ += paths;
    LoadForwardedWhenIdle();
}

bool Application::IsBusy() const {
    return !window_.IsMainEnabled() || QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

void Application::LoadForwardedWhenIdle() {
    if (forwarded_.isEmpty() || window_.HasClosed()) {
        forwardTimer_->stop();
        return;
    }
    if (IsBusy()) {
        forwardTimer_->start();
        return;
    }
    forwardTimer_->stop();
    const QStringList paths = std::exchange(forwarded_, {});
    ProcessCommandLine(*this, paths);
    // Paths that came while these loaded wait for their own turn.
    if (!forwarded_.isEmpty()) forwardTimer_->start();
}

namespace {

const char* const kHelpText =
    "Usage: saffrel [PATH]...\n"
    "Load the files and the folders named into the list of Saffrel, a renamer of many files by their\n"
    "embedded titles, and show its window. A second start brings the running window to the front and,\n"
    "when its option to load forwarded paths is on, hands it the paths.\n"
    "\n"
    "  --help     display this help and exit\n"
    "  --version  output version information and exit\n"
    "\n"
    "Any other argument is a path, also one that begins with a dash.\n"
    "The settings file is the one SAFFREL_SETTINGS names. Without it, a program run from the bin\n"
    "folder it was installed into (" SAFFREL_INSTALL_BIN_DIR
    ") keeps $XDG_CONFIG_HOME/saffrel/saffrel.ini\n"
    "(~/.config/saffrel/saffrel.ini), also when run as root, unless a saffrel.ini already lies beside\n"
    "it; a program run from anywhere else keeps saffrel.ini beside itself, or the one in\n"
    "$XDG_CONFIG_HOME/saffrel when its folder cannot be written.\n"
    "Exit status: 0.\n";

const char* const kVersionText = "saffrel (Saffrel) " SAFFREL_VERSION "\n" SAFFREL_VERSION_NOTICE;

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
    // Only as the sole argument: every other argument is a path, also one that starts with "-".
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kHelpText, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs(kVersionText, stdout);
        return 0;
    }
    PreferXcbUnderWayland();
    // Qt decodes the arguments by the locale and would turn bytes that are no UTF-8 into another
    // name; the raw bytes decide. Qt would also take its own options (-reverse, -style NAME, ...)
    // out of the arguments and act on them, but every argument here is a path, so Qt is given the
    // program's name alone.
    const QStringList arguments = ArgumentPaths(argc, argv, WorkingFolder());
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Saffrel"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("saffrel")));

    SingleInstance single(SingleInstance::ServerNameFor(QApplication::applicationFilePath()));
    // A second start brings the running instance to the front and hands it the paths; it touches
    // no settings.
    if (single.NotifyRunningInstance(arguments)) return 0;
    if (!single.Listen() && single.NotifyRunningInstance(arguments)) return 0;

    InstallJapaneseQtTranslation();
    QtInteraction ui;
    Application program(ui);
    single.SetMainWindow(&program.window());
    QObject::connect(&single, &SingleInstance::PathsForwarded, &program.window(),
                     [&program](const QStringList& paths) { program.TakeForwardedPaths(paths); });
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
