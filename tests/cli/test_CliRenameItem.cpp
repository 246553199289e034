// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/CliRenameItem.h"
#include "core/MessageTexts.h"
#include "filelist/RenameFixture.h"

namespace saffrel::test {
namespace {

using cli::RenamedItem;
using cli::RenameItem;

class CliRenameItem : public RenameFixture {
  protected:
    // Uses EXPECT because ASSERT works only in functions that return void. If the text is not an
    // object, the caller gets an empty one and its own checks fail as well.
    static QJsonObject Object(const RenamedItem& item) {
        EXPECT_TRUE(item.output.endsWith('\n'));
        const QJsonDocument doc = QJsonDocument::fromJson(item.output);
        EXPECT_TRUE(doc.isObject()) << item.output.toStdString();
        return doc.object();
    }
};

// The item follows its file to the temporary name a failed case change left it under, and the
// output says where that is: the old location alone would send the user to a file that is gone.
TEST_F(CliRenameItem, AFileLeftUnderATemporaryNameIsNamed) {
    for (const bool json : {true, false}) {
        SCOPED_TRACE(json ? "json" : "text");
        const QString name = json ? QStringLiteral("SONG") : QStringLiteral("TUNE");
        const ItemIndex i = AddFile(name + QStringLiteral(".MP3"), name);
        HookedFileSystem hooked;
        TakeTheNameDuringACaseChange(hooked, PathOf(name + QStringLiteral(".MP3")),
                                     PathOf(name + QStringLiteral(".mp3")));
        fs.below = &hooked;
        const RenamedItem item = RenameItem(session, i, true, json);
        const QString stranded = TemporaryName();
        ASSERT_TRUE(stranded.startsWith(name)) << Names().join(u' ').toStdString();
        EXPECT_TRUE(item.failed);
        EXPECT_EQ(Item(i).Location, PathOf(stranded));
        const QString reason = ApplyReasonLine(ApplyResult::NameTaken);
        if (json) {
            const QJsonObject object = Object(item);
            EXPECT_EQ(object[QStringLiteral("location")].toString(), PathOf(QStringLiteral("SONG.MP3")));
            EXPECT_EQ(object[QStringLiteral("new_path")].toString(), PathOf(QStringLiteral("SONG.mp3")));
            EXPECT_EQ(object[QStringLiteral("result")].toInt(), 3);
            EXPECT_EQ(object[QStringLiteral("reason")].toString(), reason);
            EXPECT_EQ(object[QStringLiteral("stranded_at")].toString(), PathOf(stranded));
        } else {
            EXPECT_EQ(QString::fromUtf8(item.output), QStringLiteral("TUNE.MP3 -> TUNE.mp3  [") + reason +
                                                          QStringLiteral("]  ") +
                                                          StrandedLine(PathOf(stranded)) + QLatin1Char('\n'));
        }
        QFile::remove(PathOf(stranded));
    }
}

// Where neither a no-replace rename nor links are there (exFAT), another program may save into the
// new name just before the rename lands on it: the file has its new name, the other program's file
// is kept beside it, and the output names both instead of reading as done.
TEST_F(CliRenameItem, AnotherProgramsSaveKeptBesideIsNamed) {
    const ItemIndex i = AddFile(QStringLiteral("a.mp3"), QStringLiteral("b"));
    const QByteArray target = QFile::encodeName(PathOf(QStringLiteral("b.mp3")));
    HookedFileSystem hooked;
    hooked.before = [&](const std::string& call, const QByteArray& path) {
        if (call == "noreplace") return EINVAL;
        if (call == "link") return EPERM;
        if (call == "rename" && path == target) {
            QFile theirs(QFile::decodeName(target));
            EXPECT_TRUE(theirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
            theirs.write("theirs");
        }
        return 0;
    };
    fs.below = &hooked;
    const RenamedItem item = RenameItem(session, i, true, true);
    EXPECT_TRUE(item.failed);
    const QJsonObject object = Object(item);
    EXPECT_EQ(object[QStringLiteral("result")].toInt(), 3);
    EXPECT_EQ(object[QStringLiteral("stranded_at")].toString(), PathOf(QStringLiteral("b.mp3")));
    const QString kept = object[QStringLiteral("kept_at")].toString();
    EXPECT_TRUE(kept.startsWith(PathOf(QStringLiteral("b.saffrel-kept-")))) << kept.toStdString();
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), "theirs");
    EXPECT_EQ(Item(i).Location, PathOf(QStringLiteral("b.mp3")));
}

TEST_F(CliRenameItem, OtherOutcomesNameNoTemporaryPath) {
    const struct {
        QString renameName;
        QString reason;  // empty when the file is renamed
    } cases[] = {
        {QStringLiteral("done"), {}},
        {QStringLiteral("bad?"), ApplyReasonLine(ApplyResult::InvalidChar)},
        // A "/" is a character of the name, not a folder: the line shows the name that was tried.
        {QStringLiteral("Blue Sky / Part "), ApplyReasonLine(ApplyResult::InvalidChar)},
    };
    int n = 0;
    for (const auto& c : cases) {
        for (const bool json : {true, false}) {
            SCOPED_TRACE(c.renameName.toStdString() + (json ? " json" : " text"));
            const QString file = QStringLiteral("a%1.mp3").arg(n);
            const QString renameName = c.renameName + QString::number(n++);
            const ItemIndex i = AddFile(file, renameName);
            const RenamedItem item = RenameItem(session, i, true, json);
            EXPECT_EQ(item.failed, !c.reason.isEmpty());
            EXPECT_TRUE(TemporaryName().isEmpty());
            if (json) {
                const QJsonObject object = Object(item);
                EXPECT_EQ(object.keys(), (QStringList{QStringLiteral("location"), QStringLiteral("new_path"),
                                                      QStringLiteral("reason"), QStringLiteral("rename_name"),
                                                      QStringLiteral("result")}));
                EXPECT_EQ(object[QStringLiteral("reason")].toString(), c.reason);
            } else {
                const QString failure =
                    c.reason.isEmpty() ? QString() : QStringLiteral("  [") + c.reason + QLatin1Char(']');
                EXPECT_EQ(QString::fromUtf8(item.output), file + QStringLiteral(" -> ") + renameName +
                                                              QStringLiteral(".mp3") + failure +
                                                              QLatin1Char('\n'));
            }
        }
    }
}

}  // namespace
}  // namespace saffrel::test
