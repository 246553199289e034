// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/RenameChains.h"

#include <cerrno>

#include "RenameFixture.h"
#include "core/MessageTexts.h"

namespace saffrel::test {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

std::string Written(const std::vector<ChainStep>& steps) {
    std::string text;
    for (const ChainStep& step : steps) {
        if (!text.empty()) text += ' ';
        text += step.kind == ChainStep::Kind::Park ? "P" : step.kind == ChainStep::Kind::Unpark ? "U" : "R";
        text += std::to_string(step.move);
    }
    return text;
}

TEST(RenameChainsPlan, ChainsWaitAndCyclesParkOneFile) {
    const struct {
        const char* what;
        std::vector<std::pair<QString, QString>> moves;
        const char* order;
    } cases[] = {
        {"unrelated keep their order", {{U("a"), U("x")}, {U("b"), U("y")}}, "R0 R1"},
        {"shift by one", {{U("1"), U("2")}, {U("2"), U("3")}, {U("3"), U("4")}}, "R2 R1 R0"},
        {"shift, listed backwards", {{U("3"), U("4")}, {U("2"), U("3")}, {U("1"), U("2")}}, "R0 R1 R2"},
        {"swap", {{U("a"), U("b")}, {U("b"), U("a")}}, "P0 R1 U0"},
        {"rotation", {{U("a"), U("b")}, {U("b"), U("c")}, {U("c"), U("a")}}, "P0 R2 R1 U0"},
        {"a chain into a cycle", {{U("p"), U("a")}, {U("a"), U("b")}, {U("b"), U("a")}}, "P1 R2 U1 R0"},
        {"unchanged names wait for nothing", {{U("a"), U("a")}, {U("b"), U("a")}}, "R0 R1"},
        {"two to one name", {{U("a"), U("c")}, {U("b"), U("c")}, {U("c"), U("d")}}, "R2 R0 R1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Written(PlanChainOrder(c.moves)), c.order) << c.what;
}

// Files named by numbers in one folder, checked, each to take the name given.
class RenameChainsTest : public RenameFixture {
  protected:
    void Batch(const std::vector<std::pair<const char*, const char*>>& renames) {
        for (const auto& [from, to] : renames) AddFile(U(from), U(to));
    }
    void ApplyChecked() { ApplyItems(session, false, ApplyPolicy::FromSettings(session.settings), reporter); }
    QStringList Contents() const {
        QStringList contents;
        for (const QString& name : Names()) contents << name + U("=") + QString::fromUtf8(ContentOf(name));
        return contents;
    }
};

TEST_F(RenameChainsTest, ShiftSwapAndRotationSucceedWithTheSwitchOnAndFailItemByItemWithItOff) {
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> renames;
        QStringList after;  // name=what the file held, with the switch on
    } cases[] = {
        {"shift by one",
         {{"01.mp3", "02"}, {"02.mp3", "03"}, {"03.mp3", "04"}},
         {U("02.mp3=01.mp3"), U("03.mp3=02.mp3"), U("04.mp3=03.mp3")}},
        {"swap", {{"a.mp3", "b"}, {"b.mp3", "a"}}, {U("a.mp3=b.mp3"), U("b.mp3=a.mp3")}},
        {"rotation",
         {{"a.mp3", "b"}, {"b.mp3", "c"}, {"c.mp3", "a"}},
         {U("a.mp3=c.mp3"), U("b.mp3=a.mp3"), U("c.mp3=b.mp3")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const qint16 on : {0, 1}) {
            for (const QString& name : Names()) QFile::remove(PathOf(name));
            session.list.RemoveAll();
            ui.boxes.clear();
            session.settings.ResolveChains = on;
            session.settings.ErrSkip = 1;  // failures are counted, not asked about
            Batch(c.renames);
            const QStringList before = Contents();
            ApplyChecked();
            if (on == 1) {
                EXPECT_EQ(Contents(), c.after);
                EXPECT_EQ(ui.boxes.size(), 1u);
                EXPECT_TRUE(Prompts().back().startsWith(QString::number(c.renames.size()) +
                                                        U(" 個のファイルを適応しました")))
                    << Prompts().back().toStdString();
                for (const FileItem& item : session.list.Items()) EXPECT_EQ(NewPath(item), item.Location);
            } else {
                // Item by item, the first rename meets the name the second still holds.
                EXPECT_NE(Contents(), c.after);
                EXPECT_TRUE(Prompts().back().contains(U("個のファイルがエラーでスキップされました")))
                    << Prompts().back().toStdString();
                if (std::string(c.what) != "shift by one") {
                    EXPECT_EQ(Contents(), before);
                }
            }
            EXPECT_TRUE(TemporaryName().isEmpty());
        }
    }
}

TEST_F(RenameChainsTest, AFileOutsideTheBatchIsNeverReplacedAndAParkedFileGoesBack) {
    session.settings.ResolveChains = 1;
    session.settings.ErrSkip = 1;
    // c.mp3 is not in the list: b cannot move there, so the rotation's parked file cannot take b's
    // name and returns to its own.
    {
        QFile f(PathOf(U("c.mp3")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("outsider");
    }
    Batch({{"a.mp3", "b"}, {"b.mp3", "c"}});
    AddFile(U("d.mp3"), U("a"), false);  // not checked: not in the batch
    ApplyChecked();
    EXPECT_EQ(Contents(),
              (QStringList{U("a.mp3=a.mp3"), U("b.mp3=b.mp3"), U("c.mp3=outsider"), U("d.mp3=d.mp3")}));
    EXPECT_TRUE(TemporaryName().isEmpty());

    // A swap whose second half fails: the parked file comes back, no temporary name is left.
    for (const QString& name : Names()) QFile::remove(PathOf(name));
    session.list.RemoveAll();
    Batch({{"x.mp3", "y"}, {"y.mp3", "x?"}});
    ApplyChecked();
    EXPECT_EQ(Contents(), (QStringList{U("x.mp3=x.mp3"), U("y.mp3=y.mp3")}));
    EXPECT_EQ(Item(1).Location, PathOf(U("x.mp3")));
    EXPECT_TRUE(TemporaryName().isEmpty());
}

TEST_F(RenameChainsTest, AStoppedCycleStillBringsItsParkedFileHomeOrTellsWhereItIs) {
    session.settings.ResolveChains = 1;
    session.settings.ErrSkip = 0;  // the failure box ends the batch
    // The rotation parks a.mp3 first; the next rename (c to a) is refused by the disk.
    Batch({{"a.mp3", "b"}, {"b.mp3", "c"}, {"c.mp3", "a"}});
    fs.onChange = [this] { fs.answer = fs.changes == 2 ? EACCES : 0; };
    ApplyChecked();
    EXPECT_EQ(Contents(), (QStringList{U("a.mp3=a.mp3"), U("b.mp3=b.mp3"), U("c.mp3=c.mp3")}));
    EXPECT_TRUE(TemporaryName().isEmpty());
    EXPECT_EQ(Item(1).Location, PathOf(U("a.mp3")));
    ASSERT_EQ(ui.boxes.size(), 1u) << "only the refused rename is told";
    EXPECT_TRUE(ui.boxes.front().prompt.startsWith(U("ファイルにアクセスできません")))
        << ui.boxes.front().prompt.toStdString();

    // When the disk refuses the way back too, the file stays under its temporary name, the item
    // follows it there and the user is told where it is.
    ui.boxes.clear();
    fs.changes = 0;
    fs.onChange = [this] { fs.answer = fs.changes >= 2 ? EACCES : 0; };
    ApplyChecked();
    const QString temporary = TemporaryName();
    ASSERT_FALSE(temporary.isEmpty());
    EXPECT_EQ(QString::fromUtf8(ContentOf(temporary)), U("a.mp3"));
    EXPECT_EQ(Item(1).Location, PathOf(temporary));
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_TRUE(ui.boxes.back().prompt.contains(temporary)) << ui.boxes.back().prompt.toStdString();
}

}  // namespace
}  // namespace saffrel::test
