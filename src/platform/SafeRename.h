// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/FileSystemOps.h"

namespace saffrel {

// How a rename or a move ended. error is 0 on success or the errno of the failure. After a failure
// the file carries its old name, unless strandedAt is set: then the file could be given neither its
// new name nor its old one back, and strandedAt is the path where it now is.
struct RenameResult {
    int error = 0;
    QByteArray strandedAt;
    bool operator==(const RenameResult&) const = default;
};

// Renames from to to without ever replacing an existing file, also when another program creates
// the new name at the same moment. Where the file system offers no renaming without replacement it
// falls back to linking and unlinking, and where links are refused too, to taking the new name with
// an empty file of our own first and renaming onto that while it is still ours and still empty. A
// new name that differs only in letter case and leads to the file itself (a case-insensitive
// folder) goes through a temporary name in the same folder, "NAME.saffrel-tmp-N.EXT".
//
// beforeTemporary, when set, is told each temporary name before the file is moved there, so that a
// record of the change can say where to look for the file should the process end between the two
// steps.
using TemporaryNameHook = std::function<void(const QByteArray& temporary)>;
RenameResult SafeRename(const QByteArray& from, const QByteArray& to, FileSystemOps& fs = PosixFileSystem(),
                        const TemporaryNameHook& beforeTemporary = {});

}  // namespace saffrel
