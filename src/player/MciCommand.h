// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

#include "player/MciError.h"

namespace saffrel {

enum class MciVerb { Open, Play, Pause, Stop, Seek, Close, Status, Set, Where, Window, Put };
enum class MciStatusItem { Mode, Position, Length };

// One command string taken apart. Only the fields of its verb are filled.
struct MciCommand {
    MciVerb verb = MciVerb::Play;
    // The device name as written; commands compare it without regard to case.
    QString alias;
    // "close all".
    bool all = false;
    // open: the file, exactly as it stood between the quotes.
    QString path;
    // seek: the target in milliseconds; empty for "to start".
    std::optional<std::uint32_t> seekTarget;
    // status: what is asked.
    MciStatusItem statusItem = MciStatusItem::Mode;
    // window: the native window to draw in; empty for "handle default" (the device's own place).
    std::optional<quintptr> windowHandle;
    // put: the rectangle to draw the picture in; empty for "put A destination" (the whole window).
    std::optional<QRect> destination;
};

struct MciParseResult {
    MciError error = MciError::None;
    MciCommand command;
};

// Parses one command of the forms
//   open "PATH" alias A          (the path unquoted when it holds no white space)
//   play A | pause A | stop A | close A | close all
//   seek A to start | seek A to N
//   status A mode | status A position | status A length
//   set A time format milliseconds   (or "ms")
//   where A source
//   window A handle N | window A handle default
//   put A destination | put A destination at X Y W H
// Words and aliases are compared without regard to case. The alias clause of "open" is the last
// " alias " of the command, so a path may hold quotes, the word alias, newlines or any other
// character without ending early. Anything else answers an error and no command.
MciParseResult ParseMciCommand(const QString& text);

}  // namespace saffrel
