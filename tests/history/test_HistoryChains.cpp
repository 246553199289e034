// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>

#include "HistoryFixture.h"
#include "core/basFileControl.h"
#include "history/HistoryUndo.h"

namespace saffrel::test {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class HistoryChainsTest : public HistoryFixture {
  protected:
    // Pairs each name with its file's bytes, because names alone cannot show a swap: a.mp3 and
    // b.mp3 both still exist afterwards, but a.mp3=a.mp3 has become a.mp3=b.mp3.
    QStringList Contents() const {
        QStringList contents;
        for (const QString& name : Names()) contents << name + U("=") + QString::fromUtf8(ContentOf(name));
        return contents;
    }
};

TEST_F(HistoryChainsTest, ShiftSwapAndRotationAreJournaledSoThatUndoGivesEveryNameBack) {
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> renames;
    } cases[] = {
        {"shift by one", {{"01.mp3", "02"}, {"02.mp3", "03"}, {"03.mp3", "04"}}},
        {"swap", {{"a.mp3", "b"}, {"b.mp3", "a"}}},
        {"rotation", {{"a.mp3", "b"}, {"b.mp3", "c"}, {"c.mp3", "d"}, {"d.mp3", "a"}}},
    };
    // Each case has a target still held by another file of the batch, as 02.mp3 is when 01.mp3 is
    // to take it, so the apply has to resolve chains.
    session.settings.ResolveChains = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder and one list; files left by the previous case would end up in
        // this one's starting contents.
        for (const QString& name : Names()) QFile::remove(PathOf(name));
        session.list.RemoveAll();
        for (const auto& [from, to] : c.renames) AddFile(U(from), U(to));
        const QStringList before = Contents();
        ApplyItems(session, false, ApplyPolicy::FromSettings(session.settings), reporter);
        ASSERT_NE(Contents(), before);
        for (const FileItem& item : session.list.Items()) EXPECT_EQ(NewPath(item), item.Location);

        const BatchRecord batch = Newest();
        EXPECT_EQ(batch.undoable, batch.files);
        ui.boxes.clear();
        CmdUndoBatch(session, batch.id, reporter);
        EXPECT_EQ(Contents(), before);
        EXPECT_TRUE(TemporaryName().isEmpty());
        // A file's bytes are the name it was created with, so bytes equal to the current name
        // prove the item points at its own file.
        for (const FileItem& item : session.list.Items())
            EXPECT_EQ(QFile::decodeName(ContentOf(FileName(item.Location)).constData()),
                      FileName(item.Location))
                << "the item follows its file back";
    }
}

}  // namespace
}  // namespace saffrel::test
