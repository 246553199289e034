// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/CodePage.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/basINIControl.h"

namespace saffrel {

// The section of the features beyond the classic behaviour. It is read after every other section
// and stays out of a settings file until the user changes one of its values, so a file written with
// every default is the same file the program has always written.
inline const QString kExtensionSection = QStringLiteral("Extension");

// ExtraFormats, RenameFormat, History, ForwardPaths, CounterStart, CounterStep, CounterPerFolder,
// ResolveChains and TextEncoding, in that order; stops at the first value that does not convert (a
// switch outside 16 bits, a number of the counter that is no integer of 32 bits), keeping the
// defaults from there on. An encoding name the program does not know reads as the default.
Result<void, SettingsError> ReadExtensionSettings(const IniDocument& ini, Settings& settings);

// Writes the section when the file already has it or one of its values differs from its default.
// The keys of the counter and ResolveChains are written only when they differ from their defaults or the file
// holds them.
void WriteExtensionSettings(IniDocument& ini, const Settings& settings);

// The readers' encoding of 8-bit texts that the settings choose.
TextEncoding TextEncodingOf(const Settings& settings);

}  // namespace saffrel
