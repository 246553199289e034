#include <QApplication>
#include <QFileInfo>

#include "ui/MainLifecycle.h"
#include "ui/QtInteraction.h"
#include "ui/SingleInstance.h"
#include "ui/frmMain.h"

namespace {

// Wayland ignores the window positions and the stay-on-top state that this program restores, so it
// runs through XWayland unless the user picked a platform.
void PreferXcbUnderWayland() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

}  // namespace

int main(int argc, char** argv) {
    PreferXcbUnderWayland();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Saffrel"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("saffrel")));

    saffrel::SingleInstance single(saffrel::SingleInstance::ServerNameFor(QApplication::applicationFilePath()));
    // A second start only brings the running instance to the front; it touches no settings.
    if (single.NotifyRunningInstance()) return 0;
    if (!single.Listen() && single.NotifyRunningInstance()) return 0;

    saffrel::InstallJapaneseQtTranslation();
    saffrel::QtInteraction ui;
    saffrel::frmMain window(ui);
    single.SetMainWindow(&window);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!saffrel::RunStartupSequence(window, QApplication::applicationFilePath(), arguments)) {
        // The failure path has shown its message and closed the window, writing the settings back.
        return 0;
    }
    return QApplication::exec();
}
