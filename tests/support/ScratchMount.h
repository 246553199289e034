// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <ostream>

namespace saffrel::test {

// A file system of a test's own: a size-limited tmpfs, or a fresh image of exFAT or NTFS mounted
// through FUSE (exfat-fuse over a loop device, ntfs-3g). Mounting needs root, /dev/fuse and the
// tools; where any is missing Mount answers why, for the test's skip line. Unmounted on destruction.
class ScratchMount {
  public:
    enum class Type { Tmpfs, ExFat, Ntfs };

    ScratchMount() = default;
    ~ScratchMount();
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    // Empty on success; otherwise the reason it could not be mounted.
    QString Mount(Type type, qint64 bytes);
    // The mount point with a closing "/", as the rename layer's paths are written.
    QByteArray Folder() const;

    static const char* Name(Type type);
    friend void PrintTo(Type type, std::ostream* os) { *os << Name(type); }

  private:
    QTemporaryDir dir_;
    QString point_;
    QString loopDevice_;
    bool mounted_ = false;
};

}  // namespace saffrel::test
