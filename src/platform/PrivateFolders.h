// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace saffrel {

// Makes the folder at the absolute path and every missing folder above it, each one made here with
// mode 0700: the base folders of the desktop's specification (~/.local, ~/.local/share,
// ~/.local/state) hold what is the user's alone, and the specification asks that a program that
// makes one makes it private. Folders that exist keep their mode. 0, or the errno of the failure
// (ENOTDIR when something on the way is no folder).
int MakePrivateFolders(const QByteArray& path);

}  // namespace saffrel
