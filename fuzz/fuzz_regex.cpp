// SPDX-License-Identifier: GPL-3.0-or-later
// Input: the command text, a line feed, then the target text (both UTF-8; the rest after the first
// line feed is the target, so targets may hold line feeds of their own).
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "filelist/basString.h"
#include "platform/RegexLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype split = input.indexOf('\n');
    const QString command = QString::fromUtf8(split < 0 ? input : input.first(split));
    const QString target = split < 0 ? QString() : QString::fromUtf8(input.sliced(split + 1));

    static const saffrel::RegexLibrary library(saffrel::RegexLibraryFile());
    const std::optional<saffrel::RegexCommand> parsed = saffrel::ParseRegexCommand(command);
    const QString result = library.Replace(command, target);
    // A command the parser refuses must come back as the command error, never reach the engine.
    if (!parsed && result != saffrel::kRegexCommandError) __builtin_trap();
    if (library.IsOpen() && parsed && result == saffrel::kRegexMissingError) __builtin_trap();
    (void)saffrel::IsRegexErrorText(result);
    return 0;
}
