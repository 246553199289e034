// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "filelist/FolderLoader.h"
#include "support/AudioFileBuilder.h"
#include "support/ByteFiles.h"

namespace saffrel::test {
namespace {

// The switch decides the kind, and so the reader, of a file the load meets.
TEST(ExtraFormatsLoad, TheSwitchGivesTheNewKindsAndTheirTitles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AudioTags tags;
    tags.title = QString::fromUtf8("夜明けの歌");
    tags.artist = QStringLiteral("Artist");
    const QString path = dir.filePath(QStringLiteral("song.flac"));
    WriteFile(path, AudioFile(AudioFormat::Flac, tags));
    // Default settings have the extra formats off. The same file goes through MakeFileItem twice,
    // so the setting is the only difference between the two results.
    Settings settings;
    FileItemResult off = MakeFileItem(path, settings);
    ASSERT_TRUE(off.item);
    EXPECT_EQ(off.item->Kind, QStringLiteral("flac"));
    // The tags are in the file, but a kind without a reader leaves the placeholder.
    EXPECT_EQ(off.item->Title, QStringLiteral("---"));

    // Takes effect at the next call, as the settings are passed in each time; the item made
    // earlier is not touched.
    settings.ExtraFormats = 1;
    FileItemResult on = MakeFileItem(path, settings);
    ASSERT_TRUE(on.item);
    EXPECT_EQ(on.item->Kind, QStringLiteral("FLAC"));
    EXPECT_EQ(on.item->Title, QString::fromUtf8("夜明けの歌"));
    EXPECT_EQ(on.item->Artist, QStringLiteral("Artist"));
}

}  // namespace
}  // namespace saffrel::test
