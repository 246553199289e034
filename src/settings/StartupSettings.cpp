// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/StartupSettings.h"

#include "settings/ExtensionSettings.h"

namespace saffrel {

// Chains the reading functions with &&, so the first refused value short-circuits the rest; the
// lambda turns each Result into the bool that decides this.
StartupSettings ReadStartupSettings(const IniDocument& ini, std::int32_t defaultTop,
                                    std::int32_t defaultLeft) {
    StartupSettings read;
    const auto step = [&read](StartupStep current, const Result<void, SettingsError>& result) {
        if (result.HasValue()) return true;
        // If ReadRepeat refuses its value, this becomes Repeat: Complete(Window) is then true,
        // Complete(Repeat) and Complete(Front) false.
        read.failedStep = current;
        read.error = result.Error();
        return false;
    };
    // Each step runs only while every one before it succeeded.
    static_cast<void>(
        step(StartupStep::SystemPaths, ReadSystemPaths(ini, read.settings)) &&
        step(StartupStep::Window, ReadWindowSettings(ini, defaultTop, defaultLeft, read.window)) &&
        step(StartupStep::Repeat, ReadRepeat(ini, read.repeat)) &&
        step(StartupStep::Remaining, ReadRemainingSettings(ini, read.settings)) &&
        step(StartupStep::Front, ReadFront(ini, read.front)) &&
        step(StartupStep::Extension, ReadExtensionSettings(ini, read.settings)));
    // With no refusal failedStep is still Done, which compares above the six reading steps, so
    // Complete holds for each.
    return read;
}

}  // namespace saffrel
