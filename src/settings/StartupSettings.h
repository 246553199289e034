// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <optional>

#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/basINIControl.h"

namespace saffrel {

// The groups of values the start-up reads, in the order it reads them.
enum class StartupStep { SystemPaths, Window, Repeat, Remaining, Front, Extension, Done };

// Everything the start-up reads from the settings file, and where the reading stopped. Every step
// before failedStep was read whole; the failed step holds the values read before its refused key (its
// reading function leaves them so); the steps after it keep their defaults. The window and
// saffrel-cli both read through ReadStartupSettings, so they refuse exactly the same files.
struct StartupSettings {
    Settings settings;
    WindowSettings window;
    qint16 repeat = 0;
    bool front = false;
    StartupStep failedStep = StartupStep::Done;
    std::optional<SettingsError> error;  // set exactly when failedStep is not Done

    bool Complete(StartupStep step) const { return step < failedStep; }
};

// Reads every step in order and stops at the first refused value. defaultTop and defaultLeft stand in
// for a missing Top or Left (the window centres itself; the tool has no window and passes 0).
StartupSettings ReadStartupSettings(const IniDocument& ini, std::int32_t defaultTop,
                                    std::int32_t defaultLeft);

}  // namespace saffrel
