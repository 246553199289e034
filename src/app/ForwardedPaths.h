// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace saffrel {

// The message a second start sends to the running instance: a version line, then the paths, each
// ended by a NUL. Bounded, so a peer cannot make the running program hold an unbounded message.
inline constexpr qsizetype kForwardMessageLimit = 1 << 20;

// Paths that are not absolute (an empty one among them) are left out.
QByteArray EncodeForwardedPaths(const QStringList& absolutePaths);

// The paths of a well-formed message of the version we speak; nothing for anything else (another
// version, a message over the limit, text that is no UTF-8, a path that is not absolute).
std::optional<QStringList> DecodeForwardedPaths(const QByteArray& message);

// The program's arguments as paths: relative ones made absolute against the working folder; an
// argument that is no valid UTF-8 becomes empty, a path that names no file, so it is never decoded
// into the name of another file. So does a relative one when the working folder has no name (see
// WorkingFolder), which would otherwise be another folder's.
QStringList ArgumentPaths(int argc, char** argv, const std::optional<QString>& workingFolder);

}  // namespace saffrel
