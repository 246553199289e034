// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliSession.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <utility>

#include "core/basFileControl.h"
#include "platform/RegexLibrary.h"
#include "settings/ExtensionSettings.h"
#include "settings/StartupSettings.h"

namespace saffrel::cli {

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

HeadlessSession::HeadlessSession() : fs(NewPosixFileSystem()), session(ui, view, *fs) {
    session.SettingsFilePath = SettingsFilePath(WindowProgramPath());
    // The window's own values are read and dropped: the tool refuses exactly the files the window
    // refuses.
    StartupSettings read = ReadStartupSettings(IniDocument::Load(session.SettingsFilePath), 0, 0);
    session.settings = std::move(read.settings);
    settingsError = std::move(read.error);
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
