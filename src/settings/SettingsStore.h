// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/Result.h"
#include "settings/Settings.h"
#include "settings/basINIControl.h"

namespace saffrel {

// Where the settings file lives, with the process environment made explicit for tests.
struct SettingsPathEnvironment {
    QString settingsOverride;  // SAFFREL_SETTINGS: a full file path that wins over everything
    QString xdgConfigHome;     // XDG_CONFIG_HOME
    QString home;              // HOME
    QString installBinFolder;  // the bin folder of the configured install prefix, e.g. /usr/bin
    std::function<bool(const QString& folder)> folderWritable;
    std::function<bool(const QString& file)> fileExists;

    static SettingsPathEnvironment FromProcess();
};

// Beside the executable, named after it ("<folder>/<base name>.ini"). When the executable's folder
// cannot be written, the per-user configuration folder holds the only file. A program run from the
// folder it was installed into never writes there, even as root: it keeps its file in the per-user
// configuration folder too, unless a file already lies beside it (a portable copy).
QString SettingsFilePath(const QString& executablePath);
QString SettingsFilePath(const QString& executablePath, const SettingsPathEnvironment& env);

// Which stored value stopped the start-up, and why. The values read before it are kept; it and every
// value after it keep their defaults. A settings file too large to be read stops every step, with
// no section or key named.
struct SettingsError {
    QString Section;
    QString Key;
    QString Value;
    QString Reason;
};

// The window's stored geometry, in twips.
struct WindowSettings {
    std::int32_t Top = 0;
    std::int32_t Left = 0;
    std::int32_t WindowHeight = 6655;
    std::int32_t WindowWidth = 9520;
    std::array<std::int32_t, 6> ColWidth{1800, 1800, 1800, 660, 900, 2300};
    // The open-file dialog's size as the user left it. The keys are written only once it differs
    // from this built-in size (or the file has them), so a file of defaults stays as it always was.
    std::int32_t OpenDialogWidth = 11250;
    std::int32_t OpenDialogHeight = 6750;
};

// The reading steps of the start-up, in the order the start-up runs them. Each assigns the fields
// it reads, in the file's key order, and stops at the first value that does not convert.
Result<void, SettingsError> ReadSystemPaths(const IniDocument& ini, Settings& settings);
// Top and Left are taken as stored (a negative one is the window's business to raise to 0); a
// negative height, width or column width is refused. An open-file dialog size that is not above 0
// stands for the built-in one.
Result<void, SettingsError> ReadWindowSettings(const IniDocument& ini, std::int32_t defaultTop,
                                               std::int32_t defaultLeft, WindowSettings& window);
Result<void, SettingsError> ReadRepeat(const IniDocument& ini, qint16& repeat);
Result<void, SettingsError> ReadRemainingSettings(const IniDocument& ini, Settings& settings);
Result<void, SettingsError> ReadFront(const IniDocument& ini, bool& front);

// What the window holds at shutdown besides the Settings record.
struct WindowState {
    WindowSettings geometry;
    bool writeGeometry = true;  // false while minimised or maximised: the stored geometry stays
    qint16 repeat = 0;
    bool front = false;
};

// Every key except AutoUpdate, in the shutdown order, into ini; the Extension section last, and only
// when the file has it or one of its values is not the default.
void WriteAllSettings(IniDocument& ini, const Settings& settings, const WindowState& window);
// The same on the settings file, in one write of the file. False when the file could not be written.
bool WriteAllSettings(const QString& path, const Settings& settings, const WindowState& window);

// AutoUpdate goes to the file the moment it changes.
bool WriteAutoUpdate(const QString& path, qint16 value);
// The stored AutoUpdate (0 when missing or not a 16-bit number).
qint16 ReadAutoUpdateFromFile(const QString& path);

// Conversions of stored text. A Boolean word is "True" or "False" in any letter case, or a number
// (non-zero is true). A text number is a decimal number, rounded half to even, in the 16-bit range.
std::optional<bool> ParseBooleanWord(const QString& text);
std::optional<qint16> ParseTextNumber(const QString& text);

}  // namespace saffrel
