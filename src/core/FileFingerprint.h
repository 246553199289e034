// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

#include "platform/FileSystemOps.h"

namespace saffrel {

// What the history keeps of a file before changing it, to tell it apart later from another file that
// took one of its names: where it lives, its size and modification time, and a hash of its first
// bytes, which survives a copy to another file system and file systems that number a file anew
// under each spelling of its name.
struct FileFingerprint {
    static constexpr std::int64_t kHeadBytes = std::int64_t{64} * 1024;

    bool known = false;  // false: nothing was recorded (an older history, or the file was unreadable)
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool hasHead = false;  // the first bytes could be read (not for a symbolic link)
    std::uint64_t head = 0;
    bool operator==(const FileFingerprint&) const = default;
};

// The fingerprint of the entry at path (a symbolic link is not followed); unknown when there is none.
FileFingerprint TakeFingerprint(FileSystemOps& fs, const QString& path);

enum class Sameness { Same, Different, Unknown };

// Whether now is the file that recorded was. The same inode with the same size and time is the same
// file; another inode is still the same file when size and first bytes agree and the times agree as
// finely as the coarsest file system keeps them (a copy to exFAT, a per-spelling inode number). A
// file written into since counts as another: the history cannot tell it from a new one that took the
// inode number of a deleted file.
Sameness CompareFingerprints(const FileFingerprint& recorded, const FileFingerprint& now);

// A hash of the bytes (not for storing secrets: it only tells files apart), stable across runs and
// builds.
std::uint64_t HeadHash(const char* data, std::int64_t size);

}  // namespace saffrel
