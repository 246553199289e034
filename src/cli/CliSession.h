// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "core/Session.h"
#include "headless/HeadlessWindow.h"
#include "settings/SettingsStore.h"

namespace saffrel::cli {

// A session over the settings file the window program uses (SAFFREL_SETTINGS, or the one beside
// the executables), with the regular-expression library opened as the window opens it. The file is
// only read, never written.
struct HeadlessSession {
    HeadlessSession();
    HeadlessInteraction ui;
    HeadlessView view;
    CollectingReporter reporter;
    std::unique_ptr<FileSystemOps> fs;
    Session session;
    // The first stored value that does not convert, as the window would refuse it at start-up.
    // A command must not go on with defaults in its place: a default extension list, for one,
    // would widen what an apply touches.
    std::optional<SettingsError> settingsError;
};

// The window program beside this one; both use its settings file.
QString WindowProgramPath();

// The "Extension" section of that settings file (whether the extra formats are switched on, the
// encoding of 8-bit texts); all defaults when the section cannot be read.
Settings WindowExtensionSettings();

// "the settings file PATH is broken: [Section] Key = "value" (reason)".
QString SettingsErrorText(const QString& file, const SettingsError& error);

}  // namespace saffrel::cli
