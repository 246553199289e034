// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "support/AudioFileBuilder.h"
#include "support/ByteFiles.h"
#include "support/CliProcess.h"
#include "support/Id3Builder.h"

namespace saffrel {
namespace {

using test::Ascii;
using test::Bytes;
using test::CliRun;

// Runs the rename command as a child process and checks the names it builds from a format: tag
// fields, optional parts in brackets and counters. Every test starts with a fresh folder of two
// tagged files, of which only the first has an artist and a track, so one format shows both a
// filled and a missing field. Settings are written to a file that the command finds through an
// environment variable; they have to be written and closed before the run, and stay in force until
// rewritten. The results are read from the JSON lines, the exit status, the error text and the
// folder's listing.
QString U(const char* s) { return QString::fromUtf8(s); }

class CliRenameFormat : public ::testing::Test {
  protected:
    // The settings file is named but not created, so a run before any write shows the behaviour
    // without stored values.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        music_ = dir_.filePath(U("music"));
        ASSERT_TRUE(QDir().mkpath(music_));
        ini_ = dir_.filePath(U("saffrel.ini"));
        Tagged(U("a.mp3"), "Song", "Band", "4");
        Tagged(U("b.mp3"), "Other", "", "");
    }

    // An empty artist or track leaves its frame out of the tag altogether instead of writing an
    // empty one. The title is stored as UTF-16, the other two as plain ASCII under encoding 0.
    void Tagged(const QString& name, const char* title, const char* artist, const char* track) {
        test::Id3v2Builder tag(3);
        tag.Text("TIT2", 1, test::Utf16(U(title), false, true));
        if (*artist) tag.Text("TPE1", 0, Ascii(artist));
        if (*track) tag.Text("TRCK", 0, Ascii(track));
        Bytes bytes = tag.Build();
        bytes.resize(bytes.size() + 64, std::byte{0x55});
        test::WriteFile(music_ + QLatin1Char('/') + name, bytes);
    }

    // Replaces the whole file, so the format becomes the only stored setting. The text goes in as
    // it is, with no quoting of its brackets or percent signs.
    void StoredFormat(const char* format) {
        QFile f(ini_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[Extension]\nRenameFormat=") + format + "\n");
    }

    // The command sees this test's settings file in place of the one the user's environment may
    // name. Callers leave out the subcommand, which is added in front.
    CliRun Run(QStringList args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(U("SAFFREL_SETTINGS"), ini_);
        args.prepend(U("rename"));
        return test::RunCli(QStringLiteral(SAFFREL_CLI), args, env);
    }

    // The proposed rename names, in list order.
    QStringList Names(const CliRun& run) const {
        QStringList names;
        // The output has one object per line, so the final newline leaves an empty piece to skip.
        // A line that does not parse still adds an empty name, which makes the comparison fail
        // instead of hiding the line.
        for (const QByteArray& line : run.out.split('\n'))
            if (!line.isEmpty()) names << QJsonDocument::fromJson(line).object()[U("rename_name")].toString();
        return names;
    }

    QStringList Listing() const { return QDir(music_).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir_;
    QString music_;
    QString ini_;
};

TEST_F(CliRenameFormat, TheOptionOverridesTheStoredFormat) {
    EXPECT_EQ(Names(Run({U("--to-title"), U("--json"), music_})), (QStringList{U("Song"), U("Other")}));

    // The brackets drop their literal text along with the missing field: b.mp3 has no artist and
    // becomes "Other", not " - Other".
    StoredFormat("[%artist% - ]%title%");
    EXPECT_EQ(Names(Run({U("--to-title"), U("--json"), music_})),
              (QStringList{U("Band - Song"), U("Other")}));

    // The stored artist format is still in the file, so "04 Song" proves that the option wins.
    // %track% pads 4 to two digits.
    const CliRun given = Run({U("--to-title"), U("--format"), U("[%track% ]%title%"), U("--json"), music_});
    EXPECT_EQ(given.exitCode, 0) << given.err.toStdString();
    EXPECT_EQ(Names(given), (QStringList{U("04 Song"), U("Other")}));
    // %track1% does not pad, and outside brackets a missing track leaves the text around it:
    // "4.Song" but ".Other". This also covers the form with an equals sign.
    EXPECT_EQ(Names(Run({U("--to-title"), U("--format=%track1%.%title%"), U("--json"), music_})),
              (QStringList{U("4.Song"), U(".Other")}));

    const CliRun applied =
        Run({U("--to-title"), U("--format"), U("[%track% ]%title%"), U("--apply"), music_});
    EXPECT_EQ(applied.exitCode, 0) << applied.err.toStdString();
    EXPECT_EQ(Listing(), (QStringList{U("04 Song.mp3"), U("Other.mp3")}));
}

TEST_F(CliRenameFormat, RefusedFormatsEndWithStatusTwoInTheWindowsWords) {
    const QStringList before = Listing();
    const struct {
        const char* format;
        const char* err;
    } cases[] = {
        {"%titel%", "saffrel-cli: rename: リネーム名の形式に不明な項目があります\n%titel%\n"},
        {"[%title%", "saffrel-cli: rename: リネーム名の形式の括弧が正しくありません\n"},
        {"50% %title%", "saffrel-cli: rename: リネーム名の形式の % が正しくありません\n"},
    };
    // From the second round on, the file still holds the previous bad format while the option is
    // tried. As each case has its own message, the match also shows that the option was the one
    // checked.
    for (const auto& c : cases) {
        const CliRun given = Run({U("--to-title"), U("--format"), U(c.format), U("--apply"), music_});
        EXPECT_EQ(given.exitCode, 2) << c.format;
        EXPECT_EQ(given.err, QByteArray(c.err)) << c.format;
        EXPECT_TRUE(given.out.isEmpty());

        StoredFormat(c.format);
        // The same format now comes from the file and has to be refused with the same status and
        // words.
        const CliRun stored = Run({U("--to-title"), U("--apply"), music_});
        EXPECT_EQ(stored.exitCode, 2) << c.format;
        EXPECT_EQ(stored.err, QByteArray(c.err)) << c.format;
        // A stored format plays no part when no title is asked for.
        EXPECT_EQ(Run({U("--json"), music_}).exitCode, 0);
    }
    EXPECT_EQ(Listing(), before);
}

TEST_F(CliRenameFormat, TheExtraFormatsGiveTheirAlbumAndNumbers) {
    const QString folder = dir_.filePath(U("flac"));
    ASSERT_TRUE(QDir().mkpath(folder));
    test::AudioTags tags;
    tags.title = U("FlacTitle");
    tags.album = U("盤");
    // Only the part before the slash is used, so %track% gives "07". The disc number is not padded
    // and gives "2".
    tags.track = U("7/12");
    tags.disc = U("2");
    // Named itself: the folder filter's default music extensions leave out the new formats.
    const QString file = folder + U("/a.flac");
    test::WriteFile(file, test::AudioFile(test::AudioFormat::Flac, tags));
    QFile f(ini_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Extension]\nExtraFormats=1\n");
    // Closed by hand because f lives until the end of the test; text still in its buffer would not
    // be seen by the command.
    f.close();

    EXPECT_EQ(Names(Run({U("--to-title"), U("--format=%album% - [%disc%-]%title%"), U("--json"), file})),
              QStringList{U("盤 - 2-FlacTitle")});
    const CliRun applied = Run({U("--to-title"), U("--format"), U("[%track% ]%title%"), U("--apply"), file});
    EXPECT_EQ(applied.exitCode, 0) << applied.err.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{U("07 FlacTitle.flac")});
}

TEST_F(CliRenameFormat, CounterOptionsOverrideTheStoredNumbers) {
    ASSERT_TRUE(QDir().mkpath(music_ + U("/sub")));
    Tagged(U("sub/c.mp3"), "Third", "", "");
    {
        QFile f(ini_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Extension]\nRenameFormat=%counter:2% %title%\nCounterStart=5\nCounterStep=5\n");
    }
    // Options replace just the stored number they name. A start of -1 keeps the stored step of 5
    // and gives -1, 4, 9; a step of -10 keeps the start and gives 5, -5, -15. The width of 2 pads
    // the digits and not the sign, hence "-01". Counting per folder starts again at 5 for the file
    // in sub.
    const struct {
        QStringList options;
        QStringList names;
    } cases[] = {
        {{}, {U("05 Song"), U("10 Other"), U("15 Third")}},
        {{U("--counter-start=-1")}, {U("-01 Song"), U("04 Other"), U("09 Third")}},
        {{U("--counter-step"), U("-10")}, {U("05 Song"), U("-05 Other"), U("-15 Third")}},
        {{U("--counter-per-folder"), U("--counter-step=1")}, {U("05 Song"), U("06 Other"), U("05 Third")}},
        {{U("--format=%parent%-%counter%"), U("--counter-start=0")},
         {U("music-0"), U("music-5"), U("sub-10")}},
    };
    for (const auto& c : cases) {
        // -r brings in sub/c.mp3, which is listed after the files of the root and so takes the
        // last number.
        const CliRun run =
            Run(QStringList{U("--to-title"), U("--json"), U("-r")} + c.options + QStringList{music_});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(Names(run), c.names) << c.options.join(u' ').toStdString();
    }
}

TEST_F(CliRenameFormat, CountersThatDoNotFitOrAreNoNumbersEndWithStatusTwo) {
    // The first number fits and the second, 2147483647 + 1000 = 2147484647, does not. The listing
    // below shows that the numbers are checked before the first file is renamed.
    const CliRun overflow = Run({U("--to-title"), U("--format=%counter%"), U("--counter-start=2147483647"),
                                 U("--counter-step=1000"), U("--apply"), music_});
    EXPECT_EQ(overflow.exitCode, 2);
    EXPECT_EQ(overflow.err, U("saffrel-cli: rename: 連番が -2147483648 から 2147483647 までの範囲を超えます\n"
                              "開始番号 2147483647、増分 1000 では 2 個目の番号が 2147484647 になります\n")
                                .toUtf8());
    EXPECT_TRUE(overflow.out.isEmpty());
    EXPECT_EQ(Listing(), (QStringList{U("a.mp3"), U("b.mp3")})) << "nothing renamed";

    // A start one above the 32-bit maximum, a step that is no number, and two counter options
    // without --to-title, which they need.
    for (const QStringList& args :
         {QStringList{U("--to-title"), U("--counter-start=2147483648")},
          QStringList{U("--to-title"), U("--counter-step=x")}, QStringList{U("--counter-start=1")},
          QStringList{U("--counter-per-folder")}}) {
        const CliRun run = Run(args + QStringList{music_});
        EXPECT_EQ(run.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }

    // A stored number that is no integer stops the command like any broken value of the file.
    QFile f(ini_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Extension]\nCounterStep=99999999999\n");
    f.close();
    const CliRun stored = Run({U("--to-title"), music_});
    EXPECT_EQ(stored.exitCode, 2);
    EXPECT_TRUE(stored.err.contains("CounterStep")) << stored.err.toStdString();
}

TEST_F(CliRenameFormat, ResolvedChainsRenumberTheFilesTheyHold) {
    // a.mp3 and b.mp3 take "b" and "c": a waits for b.
    {
        QFile f(ini_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Extension]\nRenameFormat=%counter%\n");
    }
    // With the counter starting at 2, 1.mp3 wants "2" and 2.mp3 wants "3", so the first target is
    // taken until the second file has moved.
    QFile::rename(music_ + U("/a.mp3"), music_ + U("/1.mp3"));
    QFile::rename(music_ + U("/b.mp3"), music_ + U("/2.mp3"));
    const QStringList args{U("--to-title"), U("--counter-start=2"), U("--apply"), music_};
    // In list order 1.mp3 is refused because 2.mp3 exists, and then 2.mp3 moves to 3.mp3. That
    // leaves 1.mp3 and 3.mp3.
    const CliRun plain = Run(args);
    EXPECT_EQ(plain.exitCode, 1) << "item by item the first rename meets the second file";
    EXPECT_EQ(Listing(), (QStringList{U("1.mp3"), U("3.mp3")}));
    // Puts the second file back, so that the next run starts from the same two names.
    QFile::rename(music_ + U("/3.mp3"), music_ + U("/2.mp3"));

    const CliRun chained = Run(QStringList{U("--resolve-chains")} + args);
    EXPECT_EQ(chained.exitCode, 0) << chained.err.toStdString();
    EXPECT_EQ(chained.out, QByteArray("1.mp3 -> 2.mp3\n2.mp3 -> 3.mp3\n")) << "printed in the list's order";
    EXPECT_EQ(Listing(), (QStringList{U("2.mp3"), U("3.mp3")}));
    EXPECT_EQ(Run({U("--resolve-chains"), music_}).exitCode, 2) << "--resolve-chains needs --apply";
}

TEST_F(CliRenameFormat, FormatNeedsToTitleAndAValue) {
    EXPECT_EQ(Run({U("--format"), U("%title%"), music_}).exitCode, 2);
    // --format comes last so that it has no value at all; placed before the folder, it would take
    // the path as its format.
    EXPECT_EQ(Run({U("--to-title"), music_, U("--format")}).exitCode, 2);
}

}  // namespace
}  // namespace saffrel
