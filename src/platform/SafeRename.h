// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>

#include "platform/FileSystemOps.h"

namespace saffrel {

// How a rename or a move ended. error is 0 on success or the errno of the failure. After a failure
// the file carries its old name, unless strandedAt is set: then strandedAt is the path where it now
// is, because it could be given neither its new name nor its old one back, or because it took its
// new name while another program saved a file under that name (error EEXIST): that program's file
// is then kept under keptAt, a free name beside it, instead of being replaced.
struct RenameResult {
    RenameResult(int error = 0, QByteArray strandedAt = {}, QByteArray keptAt = {})
        : error(error), strandedAt(std::move(strandedAt)), keptAt(std::move(keptAt)) {}
    int error = 0;
    QByteArray strandedAt;
    QByteArray keptAt;
    bool operator==(const RenameResult&) const = default;
};

// Renames from to to without ever replacing an existing file, also when another program creates
// the new name at the same moment. Where the file system offers no renaming without replacement it
// falls back to linking the new name and moving the old one aside before unlinking it, and where
// links are refused too, to taking the new name with an empty file of our own first and renaming
// onto that while it is still ours and still empty. A
// new name that differs only in letter case and leads to the file itself (a case-insensitive
// folder) goes through a temporary name in the same folder, "NAME.saffrel-tmp-N.EXT".
//
// beforeTemporary, when set, is told each temporary name before the file is moved there, so that a
// record of the change can say where to look for the file should the process end between the two
// steps.
using TemporaryNameHook = std::function<void(const QByteArray& temporary)>;
RenameResult SafeRename(const QByteArray& from, const QByteArray& to, FileSystemOps& fs,
                        const TemporaryNameHook& beforeTemporary = {});

// A temporary name beside from, "NAME.saffrel-tmp-N.EXT", that no file holds at this moment.
QByteArray FreeTemporaryName(const QByteArray& from, FileSystemOps& fs);

// Moves path to "NAME.saffrel-aside-PID-N.EXT" beside it, a name of this process alone that no
// other program opens or saves into, and tells that name; a name in use is passed over. Whatever
// held path at that moment is at aside then. Answers 0 or the rename's errno.
int StepAside(const QByteArray& path, QByteArray& aside, FileSystemOps& fs);

}  // namespace saffrel
