// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/HookedFileSystem.h"

namespace saffrel::test {

int HookedFileSystem::RenameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (const int forced = Before("noreplace", to)) return forced;
    return real.RenameNoReplace(from, to);
}

int HookedFileSystem::Rename(const QByteArray& from, const QByteArray& to) {
    if (const int forced = Before("rename", to)) return forced;
    return real.Rename(from, to);
}

int HookedFileSystem::Link(const QByteArray& from, const QByteArray& to) {
    if (const int forced = Before("link", to)) return forced;
    return real.Link(from, to);
}

int HookedFileSystem::Unlink(const QByteArray& path) {
    // A forced answer leaves the file on disk.
    if (const int forced = Before("unlink", path)) return forced;
    return real.Unlink(path);
}

int HookedFileSystem::Identify(const QByteArray& path, FileIdentity& identity, FileVersion* version) {
    // When the hook answers, identity and version stay as the caller passed them.
    if (const int forced = Before("identify", path)) return forced;
    return real.Identify(path, identity, version);
}

int HookedFileSystem::CreateExclusive(const QByteArray& path, FileIdentity& identity, FileVersion& version,
                                      std::unique_ptr<HeldFile>& held) {
    if (const int forced = Before("create", path)) return forced;
    return real.CreateExclusive(path, identity, version, held);
}

int HookedFileSystem::ListFolder(const QByteArray& folder, QByteArrayList& names) {
    // A forced answer leaves names untouched, including entries from an earlier listing.
    if (const int forced = Before("list", folder)) return forced;
    return real.ListFolder(folder, names);
}

int HookedFileSystem::CopyInto(const QByteArray& from, const QByteArray& to, FileIdentity& source,
                               FileVersion& sourceVersion, FileIdentity& copy) {
    // Cleared before the hook runs, so a forced answer cannot leave an identity from an earlier
    // copy here. The two source outputs are not reset.
    copy = {};
    if (const int forced = Before("copy", to)) return forced;
    return real.CopyInto(from, to, source, sourceVersion, copy);
}

int HookedFileSystem::SyncFolder(const QByteArray& folder) {
    if (const int forced = Before("syncfolder", folder)) return forced;
    return real.SyncFolder(folder);
}

}  // namespace saffrel::test
