// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <memory>

#include "core/MessageBoxReporter.h"
#include "core/Session.h"
#include "filelist/ApplyRenames.h"
#include "support/FakeMainView.h"
#include "support/HookedFileSystem.h"
#include "support/ScriptedInteraction.h"

namespace saffrel::test {

// The real file system, except that a test may dictate the answer of every call that changes a
// name, or the longest name a folder takes. The session of a fixture runs on it.
class AnsweringFileSystem : public FileSystemOps {
  public:
    int RenameNoReplace(const QByteArray& from, const QByteArray& to) override {
        ++changes;
        if (onChange) onChange();
        return answer ? answer : below->RenameNoReplace(from, to);
    }
    int Rename(const QByteArray& from, const QByteArray& to) override {
        ++changes;
        return answer ? answer : below->Rename(from, to);
    }
    int Link(const QByteArray& from, const QByteArray& to) override {
        ++changes;
        return answer ? answer : below->Link(from, to);
    }
    int Unlink(const QByteArray& path) override { return below->Unlink(path); }
    bool LinksKeepIdentity(const QByteArray& folder) override { return below->LinksKeepIdentity(folder); }
    using FileSystemOps::Identify;
    int Identify(const QByteArray& path, FileIdentity& identity, FileVersion* version) override {
        return below->Identify(path, identity, version);
    }
    long NameMax(const QByteArray& folder) override {
        nameMaxAsked.push_back(folder);
        return nameMax ? nameMax : below->NameMax(folder);
    }
    int CreateExclusive(const QByteArray& path, FileIdentity& identity, FileVersion& version,
                        std::unique_ptr<HeldFile>& held) override {
        return below->CreateExclusive(path, identity, version, held);
    }
    int ListFolder(const QByteArray& folder, QByteArrayList& names) override {
        return below->ListFolder(folder, names);
    }
    int CopyInto(const QByteArray& from, const QByteArray& to, FileIdentity& source,
                 FileVersion& sourceVersion, FileIdentity& copy) override {
        return below->CopyInto(from, to, source, sourceVersion, copy);
    }
    int SyncFolder(const QByteArray& folder) override { return below->SyncFolder(folder); }
    int OpenElsewhere(const QByteArray& path, bool& open) override {
        return below->OpenElsewhere(path, open);
    }

    // Where the calls go unless answered: the system's, or another file system a test puts there.
    std::unique_ptr<FileSystemOps> system = NewPosixFileSystem();
    FileSystemOps* below = system.get();
    int answer = 0;
    long nameMax = 0;
    int changes = 0;
    QByteArrayList nameMaxAsked;     // the folders whose limit was asked, in order
    std::function<void()> onChange;  // runs as each rename starts
};

// The real disk, answering as a case-insensitive folder does in which another program takes the
// name while the case change from one spelling to the other has stepped aside: the new spelling and
// the old one are both taken then, and the file is left under its temporary name.
inline void TakeTheNameDuringACaseChange(HookedFileSystem& fs, const QString& from, const QString& to) {
    fs.before = [from = QFile::encodeName(from), to = QFile::encodeName(to)](const std::string& call,
                                                                             const QByteArray& path) {
        return call == "noreplace" && (path == from || path == to) ? EEXIST : 0;
    };
}

// A session over a temporary folder of real files, with every message box recorded.
class RenameFixture : public testing::Test {
  protected:
    // Creates the file (its content is its name) and lists it; the rename name starts as given.
    ItemIndex AddFile(const QString& fileName, const QString& renameName, bool checked = true,
                      const QString& title = {}) {
        const QString path = dir.filePath(fileName);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(fileName.toUtf8());
        f.close();
        FileItem item;
        item.Location = path;
        item.RenameName = renameName;
        item.Title = title;
        item.Checked = checked;
        item.Kind = QStringLiteral("MP3");
        item.SizeText = QStringLiteral("1");
        session.list.Append(item);
        return session.list.Count();
    }
    QString PathOf(const QString& fileName) const { return dir.filePath(fileName); }
    // The one name of the folder that is a temporary name of a rename, empty when there is none.
    QString TemporaryName() const {
        const QStringList names = Names().filter(QStringLiteral(".saffrel-tmp-"));
        return names.size() == 1 ? names.front() : QString();
    }
    QStringList Names() const {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.sort();
        return names;
    }
    QByteArray ContentOf(const QString& fileName) const {
        QFile f(dir.filePath(fileName));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    const FileItem& Item(ItemIndex i) const { return session.list.Item(i); }
    // One item applied as a command applies it: the failure told as ErrSkip says.
    struct Applied {
        ApplyResult result;
        bool told;
    };
    Applied Apply(ItemIndex i) {
        const ApplyOutcome outcome = ApplyOne(session, i);
        const AfterApply after =
            TellApplyOutcome(session, outcome, ApplyPolicy::FromSettings(session.settings), reporter);
        return {outcome.result, after == AfterApply::Stop};
    }
    void Select(ItemIndex i) { session.list.SetSelected(i, true); }
    // The items' rename names and checks, in list order.
    std::vector<QString> RenameNames() const {
        std::vector<QString> names;
        for (const FileItem& item : session.list.Items()) names.push_back(item.RenameName);
        return names;
    }
    std::vector<bool> Checks() const {
        std::vector<bool> checks;
        for (const FileItem& item : session.list.Items()) checks.push_back(item.Checked);
        return checks;
    }
    std::vector<QString> Prompts() const {
        std::vector<QString> prompts;
        for (const RecordedBox& b : ui.boxes) prompts.push_back(b.prompt);
        return prompts;
    }

    QTemporaryDir dir;
    ScriptedInteraction ui;
    FakeMainView view;
    AnsweringFileSystem fs;
    Session session{ui, view, fs};
    MessageBoxReporter reporter{ui};
};

inline QString Lines(const QString& first, const QString& second) {
    return first + QStringLiteral("\r\n") + second;
}

}  // namespace saffrel::test
