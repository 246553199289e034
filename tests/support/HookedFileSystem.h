// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <functional>
#include <memory>
#include <string>

#include "platform/FileSystemOps.h"

namespace saffrel::test {

// The running system's calls, each preceded by before(call, path) with the names ModelFileSystem
// uses ("noreplace", "rename", "link", "unlink", "identify", "create", "list", "copy", "syncfolder";
// the path is the new name for renames, links and copies). A test acts there as another program on
// the real disk; a non-zero return is the call's answer instead.
class HookedFileSystem : public FileSystemOps {
  public:
    int RenameNoReplace(const QByteArray& from, const QByteArray& to) override;
    int Rename(const QByteArray& from, const QByteArray& to) override;
    int Link(const QByteArray& from, const QByteArray& to) override;
    int Unlink(const QByteArray& path) override;
    bool LinksKeepIdentity(const QByteArray& folder) override { return real.LinksKeepIdentity(folder); }
    using FileSystemOps::Identify;
    int Identify(const QByteArray& path, FileIdentity& identity, FileVersion* version) override;
    long NameMax(const QByteArray& folder) override { return real.NameMax(folder); }
    int CreateExclusive(const QByteArray& path, FileIdentity& identity, FileVersion& version,
                        std::unique_ptr<HeldFile>& held) override;
    int ListFolder(const QByteArray& folder, QByteArrayList& names) override;
    int CopyInto(const QByteArray& from, const QByteArray& to, FileIdentity& source,
                 FileVersion& sourceVersion, FileIdentity& copy) override;
    int SyncFolder(const QByteArray& folder) override;
    int OpenElsewhere(const QByteArray& path, bool& open) override {
        if (const int forced = Before("openelsewhere", path)) return forced;
        return real.OpenElsewhere(path, open);
    }

    std::function<int(const std::string& call, const QByteArray& path)> before;
    // The system's calls, which every call reaches that before did not answer.
    const std::unique_ptr<FileSystemOps> system = NewPosixFileSystem();
    FileSystemOps& real = *system;

  private:
    int Before(const char* call, const QByteArray& path) { return before ? before(call, path) : 0; }
};

}  // namespace saffrel::test
