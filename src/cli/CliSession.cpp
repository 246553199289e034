#include "cli/CliSession.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "filelist/basFileControl.h"
#include "platform/RegexLibrary.h"

namespace saffrel::cli {

namespace {

// The window program sits beside this one; both use its settings file.
QString WindowProgramPath() {
    QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                  : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!QCoreApplication::instance()) folder = QFileInfo(folder).path();
    return AppFolderOf(folder) + QStringLiteral("saffrel");
}

// Every value the window's start-up reads, in its order, so that the tool refuses exactly the files
// the window refuses; the window's own values are read and dropped.
SettingsReadResult ReadAsTheWindowDoes(const IniDocument& ini, Settings& settings) {
    if (auto failure = ReadSystemPaths(ini, settings)) return failure;
    WindowSettings window;
    if (auto failure = ReadWindowSettings(ini, 0, 0, window)) return failure;
    qint16 repeat = 0;
    if (auto failure = ReadRepeat(ini, repeat)) return failure;
    if (auto failure = ReadRemainingSettings(ini, settings)) return failure;
    bool front = false;
    return ReadFront(ini, front);
}

}  // namespace

HeadlessSession::HeadlessSession() : session(ui, view) {
    session.SettingsFilePath = SettingsFilePath(WindowProgramPath());
    settingsError = ReadAsTheWindowDoes(IniDocument::Load(session.SettingsFilePath), session.settings);
    session.OpenRegexLibrary();
}

QString SettingsErrorText(const QString& file, const SettingsError& error) {
    return QStringLiteral("the settings file %1 is broken: [%2] %3 = \"%4\" (%5)")
        .arg(file, error.Section, error.Key, error.Value, error.Reason);
}

}  // namespace saffrel::cli
