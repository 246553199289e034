#include "cli/CliSession.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "filelist/basFileControl.h"
#include "settings/ExtensionSettings.h"
#include "settings/SettingsStore.h"

namespace saffrel::cli {

namespace {

// The window program sits beside this one; both use its settings file.
QString WindowProgramPath() {
    QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                  : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!QCoreApplication::instance()) folder = QFileInfo(folder).path();
    return AppFolderOf(folder) + QStringLiteral("saffrel");
}

void Warn(const SettingsReadResult& failure) {
    if (!failure) return;
    std::fprintf(stderr, "saffrel-cli: settings: [%s] %s: %s; defaults used from there on\n",
                 failure->Section.toLocal8Bit().constData(), failure->Key.toLocal8Bit().constData(),
                 failure->Reason.toLocal8Bit().constData());
}

}  // namespace

HeadlessSession::HeadlessSession() : session(ui, view) {
    session.SettingsFilePath = SettingsFilePath(WindowProgramPath());
    const IniDocument ini = IniDocument::Load(session.SettingsFilePath);
    SettingsReadResult failure = ReadSystemPaths(ini, session.settings);
    if (!failure) failure = ReadRemainingSettings(ini, session.settings);
    if (!failure) failure = ReadExtensionSettings(ini, session.settings);
    Warn(failure);
}

}  // namespace saffrel::cli
