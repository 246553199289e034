// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliSession.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "core/basFileControl.h"
#include "platform/RegexLibrary.h"
#include "settings/ExtensionSettings.h"

namespace saffrel::cli {

namespace {

// Every value the window's start-up reads, in its order, so that the tool refuses exactly the files
// the window refuses; the window's own values are read and dropped.
Result<void, SettingsError> ReadAsTheWindowDoes(const IniDocument& ini, Settings& settings) {
    if (auto read = ReadSystemPaths(ini, settings); !read.HasValue()) return read;
    WindowSettings window;
    if (auto read = ReadWindowSettings(ini, 0, 0, window); !read.HasValue()) return read;
    qint16 repeat = 0;
    if (auto read = ReadRepeat(ini, repeat); !read.HasValue()) return read;
    if (auto read = ReadRemainingSettings(ini, settings); !read.HasValue()) return read;
    bool front = false;
    if (auto read = ReadFront(ini, front); !read.HasValue()) return read;
    return ReadExtensionSettings(ini, settings);
}

}  // namespace

QString WindowProgramPath() {
    QString folder = QCoreApplication::instance()
                         ? QCoreApplication::applicationDirPath()
                         : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!QCoreApplication::instance()) folder = QFileInfo(folder).path();
    return AppFolderOf(folder) + QStringLiteral("saffrel");
}

Settings WindowExtensionSettings() {
    const IniDocument ini = IniDocument::Load(SettingsFilePath(WindowProgramPath()));
    Settings settings;
    if (!ReadExtensionSettings(ini, settings).HasValue()) return Settings{};
    return settings;
}

HeadlessSession::HeadlessSession() : session(ui, view) {
    session.SettingsFilePath = SettingsFilePath(WindowProgramPath());
    const Result<void, SettingsError> read =
        ReadAsTheWindowDoes(IniDocument::Load(session.SettingsFilePath), session.settings);
    if (!read.HasValue()) settingsError = read.Error();
    session.OpenRegexLibrary();
}

QString SettingsErrorText(const QString& file, const SettingsError& error) {
    // A file refused as a whole (too large to read) names no key.
    if (error.Key.isEmpty())
        return QStringLiteral("the settings file %1 cannot be used: %2").arg(file, error.Reason);
    return QStringLiteral("the settings file %1 is broken: [%2] %3 = \"%4\" (%5)")
        .arg(file, error.Section, error.Key, error.Value, error.Reason);
}

}  // namespace saffrel::cli
