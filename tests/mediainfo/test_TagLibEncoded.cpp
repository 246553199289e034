// SPDX-License-Identifier: GPL-3.0-or-later
// Files from real encoders and muxers, made with GStreamer when it is installed: the reader must
// take what the programs out there write, not only what our own builder writes.

#include <gtest/gtest.h>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/basFileControl.h"
#include "mediainfo/ExtraMediaFields.h"
#include "mediainfo/TagLibInfo.h"
#include "mediainfo/basMediaInfo.h"
#include "support/QStringPrinter.h"

namespace saffrel {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

bool HasElement(const QString& inspect, const QString& element) {
    QProcess process;
    process.start(inspect, {U("--exists"), element});
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

TEST(TagLibEncoded, FilesOfGStreamersEncodersAndMuxers) {
    const QString launch = QStandardPaths::findExecutable(U("gst-launch-1.0"));
    const QString inspect = QStandardPaths::findExecutable(U("gst-inspect-1.0"));
    if (launch.isEmpty() || inspect.isEmpty())
        GTEST_SKIP() << "gst-launch-1.0 is not installed: no encoded files to read";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const struct {
        const char* name;
        std::vector<const char*> elements;  // after the tags, before the file
        // GStreamer's MP4 muxer writes its tags to the track, where TagLib does not look, and its
        // AIFF muxer writes none: only their lengths are checked.
        bool tagged;
        // Its ASF muxer counts the header's objects one short, so TagLib never reaches the one
        // with the album, date and track: only the title and artist are checked there.
        bool numbered;
    } cases[] = {
        {"a.flac", {"flacenc"}, true, true},
        {"a.ogg", {"vorbisenc", "!", "oggmux"}, true, true},
        {"a.opus", {"audioresample", "!", "opusenc", "!", "oggmux"}, true, true},
        {"a.m4a", {"avenc_aac", "!", "mp4mux"}, false, false},
        {"a.wma", {"avenc_wmav2", "!", "asfmux"}, true, false},
        {"a.aiff", {"aiffmux"}, false, false},
    };
    int made = 0;
    for (const auto& c : cases) {
        bool available = true;
        for (const char* element : c.elements)
            if (QLatin1StringView(element) != QLatin1StringView("!"))
                available = available && HasElement(inspect, U(element));
        if (!available) {
            std::printf("skipped %s: a GStreamer element it needs is missing\n", c.name);
            continue;
        }
        const QString path = dir.filePath(U(c.name));
        // Five seconds of a test tone.
        QStringList args{U("-q"),
                         U("audiotestsrc"),
                         U("num-buffers=50"),
                         U("samplesperbuffer=4410"),
                         U("!"),
                         U("audio/x-raw,rate=44100,channels=2"),
                         U("!"),
                         U("audioconvert"),
                         U("!"),
                         U("taginject"),
                         U("tags=title=(string)\"春の曲\",artist=(string)\"歌い手\",album=(string)\"盤\","
                           "track-number=(uint)7,"
                           "track-count=(uint)12,album-disc-number=(uint)2,datetime=(GstDateTime)2004-05-01"),
                         U("!")};
        for (const char* element : c.elements) args << U(element);
        args << U("!") << U("filesink") << U("location=") + path;
        QProcess process;
        process.start(launch, args);
        ASSERT_TRUE(process.waitForFinished(60000)) << c.name;
        ASSERT_EQ(process.exitCode(), 0) << c.name << ": " << process.readAllStandardError().toStdString();
        ++made;

        const QString kind = FileKindFromExtension(FileExtension(path), true);
        const TagLibDetails got = ReadTagLibDetails(path, kind);
        EXPECT_NEAR(static_cast<double>(got.LengthMs), 5000.0, 50.0) << c.name;
        if (c.tagged) {
            EXPECT_EQ(got.Title, U("春の曲")) << c.name;
            EXPECT_EQ(got.Artist, U("歌い手")) << c.name;
            EXPECT_EQ(ReadListInfo(path, kind).info.Title, U("春の曲")) << c.name;
        }
        if (c.numbered) {
            const ExtraMediaFields fields = ReadExtraMediaFields(path, kind);
            EXPECT_EQ(fields.Album, U("盤")) << c.name;
            EXPECT_EQ(fields.Year, U("2004")) << c.name;
            EXPECT_EQ(fields.Track, 7) << c.name;
            EXPECT_EQ(fields.Disc, 2) << c.name;
        }
    }
    if (made == 0) GTEST_SKIP() << "none of the GStreamer encoders and muxers is installed";
}

}  // namespace
}  // namespace saffrel
