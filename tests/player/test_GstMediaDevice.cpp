// SPDX-License-Identifier: GPL-3.0-or-later
// The media service on the real GStreamer back end, with sinks that keep real time but make no
// sound: files the tests write (WAVE, MIDI) or encode with gst-launch-1.0 (MP3, AVI, MPEG), played,
// paused, sought, run to their end and closed.

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <map>
#include <utility>

#include "mediainfo/MediaLength.h"
#include "player/MediaService.h"
#include "support/MediaBuilder.h"
#include "support/MidiBuilder.h"
#include "support/QStringPrinter.h"
#include "support/RiffBuilder.h"

namespace saffrel {
namespace {

using test::Bytes;
using test::Cat;
using test::Hex;

QTemporaryDir* gDir = nullptr;
std::map<std::string, QString> gFiles;  // name → path, for the files that could be made
QString gMissingEncoder;                // why the encoded files are missing, when they are

QString PathOf(const char* name) { return gDir->filePath(QString::fromUtf8(name)); }

bool Encode(const char* name, const QString& pipeline) {
    QProcess p;
    QStringList args{QStringLiteral("-q")};
    args += QProcess::splitCommand(pipeline.arg(PathOf(name)));
    p.start(QStringLiteral("gst-launch-1.0"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0 || QFileInfo(PathOf(name)).size() == 0) {
        gMissingEncoder =
            QStringLiteral("gst-launch-1.0 could not make %1: %2")
                .arg(QString::fromUtf8(name), QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return false;
    }
    gFiles[name] = PathOf(name);
    return true;
}

void Write(const char* name, const Bytes& bytes) {
    test::WriteFile(PathOf(name), bytes);
    gFiles[name] = PathOf(name);
}

Bytes BytesOf(const QByteArray& data) {
    const auto* p = reinterpret_cast<const std::byte*>(data.constData());
    return Bytes(p, p + data.size());
}

Bytes ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return BytesOf(f.readAll());
}

// A melody of quarter notes: n at 120 beats a minute, then n at 60.
Bytes TwoTempoMidi(int quarters) {
    Bytes notes;
    for (int i = 0; i < 2 * quarters; ++i)
        notes = Cat({notes, test::MidiEvent(0, Hex({0x90, 60u + (i % 12), 90})),
                     test::MidiEvent(480, Hex({0x80, 60u + (i % 12), 0}))});
    const Bytes tempo = Cat({test::TempoEvent(0, 500000), test::TempoEvent(480u * quarters, 1000000),
                             test::EndOfTrackAfter(480u * quarters)});
    return test::MidiFile(
        1, 480, {tempo, Cat({test::MidiEvent(0, Hex({0xC0, 0})), notes, test::EndOfTrackAfter(0)})});
}

// Milliseconds of sound a full decode gives: the truth the lengths are held to.
std::optional<double> DecodedMs(const QString& path) {
    const QString description = QStringLiteral(
        "filesrc name=src ! decodebin ! audioconvert ! audio/x-raw,format=S16LE ! fakesink name=out");
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), nullptr);
    if (!pipeline) return std::nullopt;
    GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    g_object_set(src, "location", QFile::encodeName(path).constData(), nullptr);
    gst_object_unref(src);
    struct Count {
        guint64 bytes = 0;
        int bytesPerSecond = 0;
    } count;
    GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    GstPad* pad = gst_element_get_static_pad(out, "sink");
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad* p, GstPadProbeInfo* info, gpointer data) {
            auto* c = static_cast<Count*>(data);
            c->bytes += gst_buffer_get_size(GST_PAD_PROBE_INFO_BUFFER(info));
            if (c->bytesPerSecond == 0) {
                if (GstCaps* caps = gst_pad_get_current_caps(p)) {
                    const GstStructure* s = gst_caps_get_structure(caps, 0);
                    int rate = 0, channels = 0;
                    gst_structure_get_int(s, "rate", &rate);
                    gst_structure_get_int(s, "channels", &channels);
                    c->bytesPerSecond = rate * channels * 2;
                    gst_caps_unref(caps);
                }
            }
            return GST_PAD_PROBE_OK;
        },
        &count, nullptr);
    gst_object_unref(pad);
    gst_object_unref(out);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* m = gst_bus_timed_pop_filtered(
        bus, 60 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS;
    if (m) gst_message_unref(m);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    if (!ok || count.bytesPerSecond == 0) return std::nullopt;
    return static_cast<double>(count.bytes) * 1000.0 / static_cast<double>(count.bytesPerSecond);
}

// Descriptors of this process that lead to path.
int DescriptorsOf(const QString& path) {
    const QString target = QFileInfo(path).canonicalFilePath();
    int n = 0;
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        if (fd.symLinkTarget() == target) ++n;
    return n;
}

class GstMediaDeviceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Real time without a sound card; the tests run on Qt's offscreen platform, so pictures go
        // to a fakesink too.
        qputenv("SAFFREL_AUDIO_SINK", "fakesink sync=true");
        gst_init(nullptr, nullptr);
        gDir = new QTemporaryDir;
        Write("tone.wav", test::WaveFile({}, test::PcmTone(44100 * 5 / 2, 2, 44100)));
        Write("song.mid", TwoTempoMidi(3));  // 1.5 s at 120, then 3 s at 60
        Write("short.mid", TwoTempoMidi(1));
        Write("empty tracks.mid", [] {
            Bytes midi = test::MidiHeader(1, 65535, 480);
            const Bytes track = test::MidiTrack(test::EndOfTrack());
            for (int i = 0; i < 65535; ++i) midi.insert(midi.end(), track.begin(), track.end());
            return midi;
        }());
        Write("text.mp3", BytesOf(QByteArray("This is no sound at all.\n").repeated(100)));
        Write("empty.mp3", {});
        Write("not midi.mid", test::B("MThd but nothing that follows makes sense"));

        const bool haveGst = !QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0")).isEmpty();
        if (!haveGst) {
            gMissingEncoder = QStringLiteral("gst-launch-1.0 is not installed (Debian: gstreamer1.0-tools)");
            return;
        }
        const QString tone = QStringLiteral(
            "audiotestsrc wave=%1 num-buffers=%2 samplesperbuffer=1102 ! "
            "audio/x-raw,rate=44100,channels=2 ! lamemp3enc %3 ");
        Encode("cbr.mp3", tone.arg(QStringLiteral("sine"))
                                  .arg(400)
                                  .arg(QStringLiteral("target=bitrate cbr=true bitrate=128")) +
                              QStringLiteral("! filesink location=%1"));
        Encode(
            "vbr.mp3",
            tone.arg(QStringLiteral("pink-noise")).arg(400).arg(QStringLiteral("target=quality quality=2")) +
                QStringLiteral("! filesink location=%1"));
        Encode(
            "xing.mp3",
            tone.arg(QStringLiteral("pink-noise")).arg(400).arg(QStringLiteral("target=quality quality=2")) +
                QStringLiteral("! xingmux ! filesink location=%1"));
        Encode("cbr-xing.mp3", tone.arg(QStringLiteral("sine"))
                                       .arg(400)
                                       .arg(QStringLiteral("target=bitrate cbr=true bitrate=128")) +
                                   QStringLiteral("! xingmux ! filesink location=%1"));
        Encode("short.mp3", tone.arg(QStringLiteral("sine"))
                                    .arg(100)
                                    .arg(QStringLiteral("target=bitrate cbr=true bitrate=128")) +
                                QStringLiteral("! filesink location=%1"));
        Encode(
            "clip.avi",
            QStringLiteral("videotestsrc num-buffers=75 ! video/x-raw,width=160,height=120,framerate=25/1 ! "
                           "jpegenc ! avimux name=m ! filesink location=%1 audiotestsrc num-buffers=150 "
                           "samplesperbuffer=441 ! audio/x-raw,rate=22050,channels=1 ! m."));
        Encode("clip.mpg", QStringLiteral("videotestsrc num-buffers=100 ! "
                                          "video/x-raw,width=160,height=128,framerate=25/1,format=I420 ! "
                                          "mpeg2enc ! mpegvideoparse ! mpegpsmux ! filesink location=%1"));
        // The same pictures on a clock that starts half a second late, as other muxers write them.
        Encode("late.mpg", QStringLiteral("videotestsrc num-buffers=100 timestamp-offset=529000000 ! "
                                          "video/x-raw,width=160,height=128,framerate=25/1,format=I420 ! "
                                          "mpeg2enc ! mpegvideoparse ! mpegpsmux ! filesink location=%1"));
        // Derived files: the CBR stream's Xing header renamed Info, as LAME writes it for CBR; a VBRI
        // header in front of the headerless VBR stream; the CBR stream inside RIFF.
        if (gFiles.count("cbr-xing.mp3")) {
            QFile f(gFiles["cbr-xing.mp3"]);
            QByteArray b = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            if (const qsizetype at = b.indexOf("Xing"); at >= 0)
                Write("cbr-info.mp3", BytesOf(b.replace(at, 4, "Info")));
        }
        if (gFiles.count("vbr.mp3")) {
            const Bytes vbr = ReadAll(gFiles["vbr.mp3"]);
            if (const std::optional<double> ms = DecodedMs(gFiles["vbr.mp3"])) {
                const auto frames = static_cast<std::uint32_t>(std::lround(*ms * 44.1 / 1152));
                Write("vbri.mp3",
                      Cat({test::Mp3VbriFrame(frames, static_cast<std::uint32_t>(vbr.size() + 417)), vbr}));
            }
        }
        if (gFiles.count("cbr.mp3"))
            Write("riff.mp3",
                  test::RiffList("RIFF", "RMP3", {test::RiffChunk("data", ReadAll(gFiles["cbr.mp3"]))}));
    }

    static void TearDownTestSuite() {
        delete gDir;
        gDir = nullptr;
        gFiles.clear();
    }

    // The path of a made file; skips the test when it could not be made.
    static std::optional<QString> File(const char* name) {
        const auto it = gFiles.find(name);
        if (it == gFiles.end()) return std::nullopt;
        return it->second;
    }

    QString Ask(const QString& command, int capacity = 16) {
        QString answer;
        const int rc = mci->SendString(command, &answer, capacity);
        return rc == 0 ? answer : QStringLiteral("error %1").arg(rc);
    }
    QString Mode() { return Ask(QStringLiteral("status MCI mode")); }
    qint64 Position() { return Ask(QStringLiteral("status MCI position")).toLongLong(); }
    int Open(const QString& path, const char* alias = "MCI") {
        return mci->SendString(QStringLiteral("open \"%1\" alias %2").arg(path, QLatin1String(alias)));
    }

    // Polls every 20 ms, as the player's timer does, until done or timeoutMs passed.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > timeoutMs) return false;
            QThread::msleep(20);
        }
        return true;
    }

    // The program gives an open 3 s; a sanitizer build on a machine busy with the other tests can
    // need longer to preroll a file that plays, and a late success is no failure of the device.
    static MediaPlatformOptions PatientOptions() {
        MediaPlatformOptions options;
        options.openTimeoutMs = 30'000;
        return options;
    }

    std::unique_ptr<MciService> mci = MakeMediaService(PatientOptions());
};

#define REQUIRE_FILE(var, name)                                                               \
    std::optional<QString> var##Path = File(name);                                            \
    if (!var##Path) GTEST_SKIP() << "no " << (name) << ": " << gMissingEncoder.toStdString(); \
    const QString var = std::move(*var##Path)

// Play, pause, seek, the end of the stream and close, for one file of each kind.
class Playback : public GstMediaDeviceTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Playback, PlaysPausesSeeksEndsAndReleasesTheFile) {
    REQUIRE_FILE(path, GetParam());
    ASSERT_EQ(Open(path), 0);
    EXPECT_EQ(Mode(), QStringLiteral("stopped"));
    EXPECT_EQ(Position(), 0);
    const qint64 length = Ask(QStringLiteral("status MCI length")).toLongLong();
    ASSERT_GT(length, 2000);

    // Play returns at once; the position advances in real time.
    ASSERT_EQ(Ask(QStringLiteral("play MCI")), QString());
    EXPECT_EQ(Mode(), QStringLiteral("playing"));
    EXPECT_TRUE(WaitFor([&] { return Position() >= 400; }, 5000)) << Position();

    // Pause keeps the position.
    ASSERT_EQ(Ask(QStringLiteral("pause MCI")), QString());
    EXPECT_EQ(Mode(), QStringLiteral("paused"));
    const qint64 paused = Position();
    QThread::msleep(300);
    EXPECT_NEAR(Position(), paused, 30);
    EXPECT_EQ(Ask(QStringLiteral("play MCI")), QString());
    EXPECT_TRUE(WaitFor([&] { return Position() >= paused + 200; }, 5000));

    // A seek leaves the device stopped at the target, from playing as from paused.
    ASSERT_EQ(Ask(QStringLiteral("seek MCI to 1000")), QString());
    EXPECT_EQ(Mode(), QStringLiteral("stopped"));
    EXPECT_NEAR(Position(), 1000, 50);
    QThread::msleep(200);
    EXPECT_NEAR(Position(), 1000, 50);
    EXPECT_EQ(Ask(QStringLiteral("play MCI")), QString());
    EXPECT_TRUE(WaitFor([&] { return Position() >= 1200; }, 5000));

    // Near the end: the device stops by itself at the length.
    ASSERT_EQ(Ask(QStringLiteral("seek MCI to %1").arg(length - 400)), QString());
    EXPECT_NEAR(Position(), length - 400, 50);
    ASSERT_EQ(Ask(QStringLiteral("play MCI")), QString());
    EXPECT_TRUE(WaitFor([&] { return Mode() == QStringLiteral("stopped"); }, 5000));
    EXPECT_EQ(Position(), length);
    // Play at the end plays nothing; back at the start it plays again.
    EXPECT_EQ(Ask(QStringLiteral("play MCI")), QString());
    EXPECT_TRUE(WaitFor([&] { return Mode() == QStringLiteral("stopped"); }, 1000));
    ASSERT_EQ(Ask(QStringLiteral("seek MCI to start")), QString());
    EXPECT_NEAR(Position(), 0, 50);
    ASSERT_EQ(Ask(QStringLiteral("play MCI")), QString());
    EXPECT_TRUE(WaitFor([&] { return Position() >= 200; }, 5000));
    EXPECT_EQ(Mode(), QStringLiteral("playing"));

    // Close releases the file at once, so it can be renamed or deleted.
    ASSERT_EQ(Ask(QStringLiteral("close MCI")), QString());
    EXPECT_EQ(DescriptorsOf(path), 0);
    EXPECT_EQ(Mode(), QStringLiteral("error 263"));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, Playback,
                         ::testing::Values("tone.wav", "cbr.mp3", "song.mid", "clip.avi"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

struct LengthCase {
    const char* file;
    // Milliseconds by construction; 0: by decoding the file, or the file named in decodedFrom.
    double truthMs;
    const char* decodedFrom = nullptr;
};

// Our lengths against the truth, from the parsers alone (as the length query gets them) and from a
// device opened for playback.
TEST_F(GstMediaDeviceTest, LengthsAreWithinOnePercentOfTheTruth) {
    const LengthCase cases[] = {
        {"cbr.mp3", 0},
        {"cbr-info.mp3", 0, "cbr.mp3"},
        {"cbr-xing.mp3", 0, "cbr.mp3"},
        {"vbr.mp3", 0},
        {"xing.mp3", 0},
        {"vbri.mp3", 0, "vbr.mp3"},
        {"riff.mp3", 0, "cbr.mp3"},
        {"tone.wav", 2500},
        {"song.mid", 4500},
        {"clip.avi", 3000},
        // 100 pictures, but mpegpsmux starts its clock 18 pictures (720 ms) after the first one, so
        // the pictures before it are never shown: the stream plays for 3280 ms.
        {"clip.mpg", 3280},
    };
    int checked = 0;
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::optional<QString> path = File(c.file);
        if (!path) continue;
        double truth = c.truthMs;
        if (truth == 0) {
            const std::optional<double> decoded = DecodedMs(*File(c.decodedFrom ? c.decodedFrom : c.file));
            ASSERT_TRUE(decoded);
            truth = *decoded;
        }
        ASSERT_EQ(Open(*path, "MCILENGTH"), 0);
        const double measured = Ask(QStringLiteral("status MCILENGTH length")).toDouble();
        Ask(QStringLiteral("close MCILENGTH"));
        EXPECT_NEAR(measured, truth, truth / 100);
        ASSERT_EQ(Open(*path), 0);
        EXPECT_NEAR(Ask(QStringLiteral("status MCI length")).toDouble(), truth, truth / 100);
        Ask(QStringLiteral("close MCI"));
        ++checked;
    }
    if (checked < static_cast<int>(std::size(cases)))
        GTEST_SKIP() << "only WAVE and MIDI: " << gMissingEncoder.toStdString();
}

// A stream whose clock starts late has the length it plays for, and its positions and seeks count
// from its first picture, not from the clock's start.
TEST_F(GstMediaDeviceTest, AStreamThatStartsLateCountsFromItsFirstPicture) {
    REQUIRE_FILE(clip, "clip.mpg");
    REQUIRE_FILE(late, "late.mpg");
    ASSERT_EQ(Open(clip, "MCILENGTH"), 0);
    const qint64 length = Ask(QStringLiteral("status MCILENGTH length")).toLongLong();
    Ask(QStringLiteral("close MCILENGTH"));
    ASSERT_GT(length, 2000);
    ASSERT_EQ(Open(late, "MCILENGTH"), 0);
    EXPECT_NEAR(Ask(QStringLiteral("status MCILENGTH length")).toLongLong(), length, 40);
    Ask(QStringLiteral("close MCILENGTH"));

    ASSERT_EQ(Open(late), 0);
    EXPECT_NEAR(Ask(QStringLiteral("status MCI length")).toLongLong(), length, 40);
    EXPECT_LT(Position(), 40);
    ASSERT_EQ(Ask(QStringLiteral("play MCI")), QString());
    EXPECT_TRUE(WaitFor([&] { return Position() >= 300; }, 5000));
    Ask(QStringLiteral("pause MCI"));
    EXPECT_LT(Position(), 1000);
    ASSERT_EQ(Ask(QStringLiteral("seek MCI to 1000")), QString());
    EXPECT_NEAR(Position(), 1000, 50);
    ASSERT_EQ(Ask(QStringLiteral("play MCI")), QString());
    EXPECT_TRUE(WaitFor([&] { return Mode() == QStringLiteral("stopped"); }, 5000));
    EXPECT_EQ(Position(), length);
}

TEST_F(GstMediaDeviceTest, WhereSourceAnswersOnlyForAPicture) {
    ASSERT_EQ(Open(*File("tone.wav")), 0);
    EXPECT_EQ(Ask(QStringLiteral("where MCI source"), 1024), QStringLiteral("error 274"));
    Ask(QStringLiteral("close MCI"));
    REQUIRE_FILE(avi, "clip.avi");
    ASSERT_EQ(Open(avi), 0);
    EXPECT_EQ(Ask(QStringLiteral("where MCI source"), 1024), QStringLiteral("0 0 160 120"));
    // Without a screen to draw on the window commands change nothing, and fail nothing.
    EXPECT_EQ(Ask(QStringLiteral("window MCI handle 12345")), QString());
    EXPECT_EQ(Ask(QStringLiteral("put MCI destination at 0 0 320 240")), QString());
    EXPECT_EQ(Ask(QStringLiteral("play MCI")), QString());
    EXPECT_TRUE(WaitFor([&] { return Position() >= 200; }, 5000));
}

TEST_F(GstMediaDeviceTest, ASecondOpenUnderTheAliasLeavesThePlayingDevice) {
    ASSERT_EQ(Open(*File("tone.wav")), 0);
    ASSERT_EQ(Ask(QStringLiteral("play MCI")), QString());
    EXPECT_EQ(Open(*File("song.mid")), 289);
    EXPECT_EQ(Mode(), QStringLiteral("playing"));
    EXPECT_TRUE(WaitFor([&] { return Position() >= 200; }, 5000));
    EXPECT_EQ(Ask(QStringLiteral("status MCI length")), QStringLiteral("2500"));
}

TEST_F(GstMediaDeviceTest, OneSynthesizerPlaysForOneDeviceAtATime) {
    ASSERT_EQ(Open(*File("song.mid")), 0);
    EXPECT_EQ(Open(*File("short.mid"), "second"), 288);
    // Measuring needs no synthesizer.
    EXPECT_EQ(Open(*File("short.mid"), "MCILENGTH"), 0);
    EXPECT_EQ(Ask(QStringLiteral("status MCILENGTH length")), QStringLiteral("1500"));
    Ask(QStringLiteral("close MCILENGTH"));
    Ask(QStringLiteral("close MCI"));
    EXPECT_EQ(Open(*File("short.mid"), "second"), 0);
    EXPECT_EQ(Ask(QStringLiteral("play second")), QString());
    EXPECT_TRUE(WaitFor(
        [&] { return Ask(QStringLiteral("status second mode")) == QStringLiteral("stopped"); }, 5000));
}

// A file our reader measures but the synthesizer will not load (running status carried across a
// meta event, which the standard forbids and many writers do): its open fails, so the player tells
// the user, instead of a device that ends at once in silence.
TEST_F(GstMediaDeviceTest, AMidiFileTheSynthesizerRefusesFailsItsOpen) {
    // A note, a text event, a second note by running status, both let go 5 s later.
    const Bytes events =
        Cat({test::MidiEvent(0, Hex({0x90, 60, 90})), test::MidiEvent(0, Hex({0xFF, 0x01, 1, 'x'})),
             test::MidiEvent(0, Hex({64, 90})), test::MidiEvent(4800, Hex({0x80, 60, 0})),
             test::MidiEvent(0, Hex({64, 0})), test::EndOfTrackAfter(0)});
    Write("running after meta.mid", test::MidiFile(0, 480, {events}));
    const QString path = *File("running after meta.mid");
    ASSERT_EQ(Open(path, "MCILENGTH"), 0);
    EXPECT_EQ(Ask(QStringLiteral("status MCILENGTH length")), QStringLiteral("5000"));
    Ask(QStringLiteral("close MCILENGTH"));
    QElapsedTimer t;
    t.start();
    EXPECT_NE(Open(path), 0);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(DescriptorsOf(path), 0);
    // The synthesizer is free for the next file.
    ASSERT_EQ(Open(*File("short.mid")), 0);
    EXPECT_EQ(Ask(QStringLiteral("play MCI")), QString());
    EXPECT_TRUE(WaitFor([&] { return Position() >= 200; }, 5000));
}

TEST_F(GstMediaDeviceTest, FilesThatCannotPlayFailTheOpenAtOnceAndHoldNothing) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.mp3"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString cases[] = {*File("text.mp3"),
                             *File("empty.mp3"),
                             *File("not midi.mid"),
                             fifo,
                             dir.path(),
                             dir.filePath(QStringLiteral("missing.wav"))};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        for (const char* alias : {"MCI", "MCILENGTH"}) {
            EXPECT_NE(Open(path, alias), 0);
            EXPECT_EQ(DescriptorsOf(path), 0);
        }
        EXPECT_TRUE(mci->SendString(QStringLiteral("status MCI mode")) != 0);
    }
}

// The path goes to GStreamer exactly: quotes, a line break, URI characters and Japanese.
TEST_F(GstMediaDeviceTest, AnyPathOpensExactlyThatFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8("say \"hi\" alias B\n100%#?&;音楽 ファイル.wav"));
    ASSERT_TRUE(QFile::copy(*File("tone.wav"), path));
    ASSERT_EQ(Open(path), 0);
    EXPECT_EQ(Ask(QStringLiteral("status MCI length")), QStringLiteral("2500"));
    ASSERT_EQ(Ask(QStringLiteral("play MCI")), QString());
    EXPECT_TRUE(WaitFor([&] { return Position() >= 200; }, 5000));
    EXPECT_EQ(DescriptorsOf(path), 1);
    Ask(QStringLiteral("close MCI"));
    EXPECT_EQ(DescriptorsOf(path), 0);
    EXPECT_EQ(Open(path, "MCILENGTH"), 0);
    EXPECT_EQ(Ask(QStringLiteral("status MCILENGTH length")), QStringLiteral("2500"));
}

TEST_F(GstMediaDeviceTest, AFileDeletedWhilePlayingPlaysOnOrStops) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("going.wav"));
    ASSERT_TRUE(QFile::copy(*File("tone.wav"), path));
    ASSERT_EQ(Open(path), 0);
    ASSERT_EQ(Ask(QStringLiteral("play MCI")), QString());
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(WaitFor([&] { return Position() >= 300; }, 5000));
    EXPECT_EQ(Ask(QStringLiteral("seek MCI to 2000")), QString());
    EXPECT_EQ(Ask(QStringLiteral("play MCI")), QString());
    EXPECT_TRUE(WaitFor([&] { return Mode() == QStringLiteral("stopped"); }, 5000));
    EXPECT_EQ(Ask(QStringLiteral("close MCI")), QString());
}

// Cut, damaged and odd files either play as far as they go or fail the open; none hangs or
// crashes, and each is released when closed.
TEST_F(GstMediaDeviceTest, DamagedFilesNeverHangOrCrash) {
    mci = MakeMediaService({});  // the program's own bound on an open is what is under test
    std::vector<QString> paths{*File("empty tracks.mid")};
    QTemporaryDir dir;
    auto derive = [&](const char* from, const char* name, const std::function<Bytes(Bytes)>& change) {
        const std::optional<QString> source = File(from);
        if (!source) return;
        const QString path = dir.filePath(QString::fromUtf8(name));
        test::WriteFile(path, change(ReadAll(*source)));
        paths.push_back(path);
    };
    derive("cbr.mp3", "cut.mp3", [](Bytes b) { return Bytes(b.begin(), b.begin() + 5000); });
    derive("cbr.mp3", "scrambled.mp3", [](Bytes b) {
        for (std::size_t i = 0; i < b.size(); i += 7) b[i] = static_cast<std::byte>(i * 31);
        return b;
    });
    derive("clip.avi", "cut.avi",
           [](Bytes b) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(b.size() / 3)); });
    derive("clip.avi", "header only.avi", [](Bytes b) { return Bytes(b.begin(), b.begin() + 300); });
    derive("song.mid", "cut.mid", [](Bytes b) { return Bytes(b.begin(), b.begin() + 40); });
    derive("tone.wav", "cut.wav", [](Bytes b) { return Bytes(b.begin(), b.begin() + 30); });
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        QElapsedTimer t;
        t.start();
        if (Open(path) == 0) {
            Ask(QStringLiteral("status MCI length"));
            Ask(QStringLiteral("play MCI"));
            QThread::msleep(100);
            Mode();
            Position();
            Ask(QStringLiteral("close MCI"));
        }
        if (Open(path, "MCILENGTH") == 0) Ask(QStringLiteral("close MCILENGTH"));
        EXPECT_EQ(DescriptorsOf(path), 0);
        EXPECT_LT(t.elapsed(), 8000);
    }
}

// Every file of the shared corpus, when SAFFREL_CORPUS names it: opened, measured, played a moment
// and closed without harm.
TEST_F(GstMediaDeviceTest, CorpusFilesOpenOrFailQuietly) {
    const QString corpus = qEnvironmentVariable("SAFFREL_CORPUS");
    if (corpus.isEmpty()) GTEST_SKIP() << "SAFFREL_CORPUS names no folder of real files";
    QDirIterator it(corpus, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String("/LICENSES/")) || path.endsWith(QLatin1String(".md"))) continue;
        SCOPED_TRACE(path.toStdString());
        if (Open(path, "MCILENGTH") == 0) {
            Ask(QStringLiteral("status MCILENGTH length"));
            Ask(QStringLiteral("close MCILENGTH"));
        }
        if (Open(path) == 0) {
            Ask(QStringLiteral("status MCI length"));
            Ask(QStringLiteral("where MCI source"), 1024);
            Ask(QStringLiteral("play MCI"));
            QThread::msleep(30);
            Mode();
            Ask(QStringLiteral("close MCI"));
        }
        EXPECT_EQ(DescriptorsOf(path), 0);
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace saffrel
