// SPDX-License-Identifier: GPL-3.0-or-later
#include "mediainfo/MediaLength.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>

#include "mediainfo/MidiTempoMap.h"
#include "support/MediaBuilder.h"
#include "support/MidiBuilder.h"
#include "support/RiffBuilder.h"

namespace saffrel {
namespace {

using test::B;
using test::Bytes;
using test::Cat;
using test::Hex;

// Builds small media files in memory and checks the format and playing time that the measuring
// code reports for them. The length tests put rows of bytes and expected results in a table;
// CheckAll passes each row to Measure, which wraps the bytes in a ReaderFile, and compares format
// and length. The tempo map test parses one of the same MIDI files itself and converts ticks and
// milliseconds both ways. The last two tests look at format sniffing and at real paths on disk, a
// FIFO and a folder among them.
MediaLength Measure(const Bytes& bytes) {
    ReaderFile memory(bytes);
    return MeasureMedia(memory);
}

// Milliseconds of n MPEG-1 layer III frames at 44.1 kHz.
double FramesMs(int n) { return n * 1152 * 1000.0 / 44100; }

// The round brackets pick the constructor taking a count and a value; in braces the two numbers
// would be list elements. The count must not be negative, as the cast would turn it into a huge
// size.
std::vector<int> Constant(int kbps, int count) {
    return std::vector<int>(static_cast<std::size_t>(count), kbps);
}

// A variable bitrate pattern as an encoder makes it: quiet frames low, loud ones high.
std::vector<int> Variable(int count) {
    // The first rate is 32 and the mean about 148, so a length worked out from the first frame's
    // rate alone would come out more than four times too long.
    static const int pattern[] = {32, 64, 128, 256, 320, 192, 96, 160, 224, 112, 48};
    std::vector<int> rates;
    rates.reserve(static_cast<std::size_t>(count));
    // The 11 must stay equal to the number of rates in pattern, or the index runs past its end or
    // misses some.
    for (int i = 0; i < count; ++i) rates.push_back(pattern[i % 11]);
    return rates;
}

std::uint32_t Size(const Bytes& b) { return static_cast<std::uint32_t>(b.size()); }

struct LengthCase {
    const char* what;
    Bytes bytes;
    MediaFormat format;
    double ms;  // negative: no length
};

// The format is checked even in rows without a length, because a file can be recognised and still
// have no length to give, such as a MIDI file with division zero.
void CheckAll(const std::vector<LengthCase>& cases) {
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.what);
        const MediaLength got = Measure(c.bytes);
        EXPECT_EQ(static_cast<int>(got.format), static_cast<int>(c.format));
        if (c.ms < 0) {
            EXPECT_FALSE(got.ms);
        } else {
            // On failure this leaves CheckAll, so an empty length is never dereferenced below; the
            // remaining rows of the table are then not tried.
            ASSERT_TRUE(got.ms);
            // The tolerance lets a whole number of milliseconds pass whether rounded or cut off:
            // 383 MP3 frames last 10004.9 ms, so 10004 and 10005 are both accepted.
            EXPECT_NEAR(static_cast<double>(*got.ms), c.ms, 1.0);
        }
    }
}

TEST(MediaLength, Mp3ByHeaderOrByCountingFrames) {
    const Bytes cbr = test::Mp3Frames(Constant(128, 383));
    const Bytes vbr = test::Mp3Frames(Variable(500));
    // The count of 500 leaves out the header frame, and so does the expected time; counting that
    // frame too would add 26 ms and fail. The 417 is the length of a 128 kbps frame at 44.1 kHz,
    // 144 * 128000 / 44100 rounded down.
    const Bytes xing = test::Mp3InfoFrame("Xing", 500, Size(vbr) + 417);
    // LAME leaves out its delay and the decoder's 529 samples, and whatever padding exceeds them.
    const Bytes info = test::Mp3InfoFrame("Info", 383, Size(cbr) + 417, std::pair{576u, 1000u});
    // A padding of 100 is below 529, so nothing is taken off for it: 441216 - 576 - 529 = 440111
    // samples, 9979.8 ms. Subtracting 529 without a floor at zero would add 429 samples back. With
    // the padding of 1000 above, 471 more samples go, which leaves 9969.2 ms.
    const Bytes infoShortPadding = test::Mp3InfoFrame("Info", 383, Size(cbr) + 417, std::pair{576u, 100u});
    const Bytes vbri = test::Mp3VbriFrame(500, Size(vbr) + 417);
    // An ID3v1 tag is 128 bytes at the very end of the file: the three letters and 125 more.
    const Bytes id3v1 = Cat({B("TAG"), Bytes(125)});
    const Bytes ape = Cat({B("APETAGEX"), Bytes(24), B("song text")});
    // One frame that fills the file exactly counts as a stream although no second one follows,
    // unlike the scattered syncs in the next test.
    const Bytes frame = test::Mp3Frames({128});

    // Frames that are present win over what a header claims: the Xing header of 90000 frames would
    // mean 39 minutes, but 500 frames follow it and 500 are expected. Junk is stepped over and
    // counting goes on after it, 383 + 383 = 766. Cutting 100 bytes off the end costs one whole
    // frame.
    CheckAll({
        {"CBR without a header", cbr, MediaFormat::Mp3, FramesMs(383)},
        {"VBR without a header: every frame counted", vbr, MediaFormat::Mp3, FramesMs(500)},
        {"VBR with a Xing header", Cat({xing, vbr}), MediaFormat::Mp3, FramesMs(500)},
        {"CBR with an Info header and a LAME tag", Cat({info, cbr}), MediaFormat::Mp3,
         (383 * 1152 - 576 - 529 - (1000 - 529)) * 1000.0 / 44100},
        {"padding shorter than the decoder's delay", Cat({infoShortPadding, cbr}), MediaFormat::Mp3,
         (383 * 1152 - 576 - 529) * 1000.0 / 44100},
        {"VBR with a VBRI header", Cat({vbri, vbr}), MediaFormat::Mp3, FramesMs(500)},
        {"a header kept from the whole file of a cut one",
         Cat({test::Mp3InfoFrame("Xing", 90000, 40000000), vbr}), MediaFormat::Mp3, FramesMs(500)},
        {"ID3v2 in front, ID3v1 at the end", Cat({test::Id3v2Padding(4096), cbr, id3v1}), MediaFormat::Mp3,
         FramesMs(383)},
        {"an APE tag at the end", Cat({cbr, ape, id3v1}), MediaFormat::Mp3, FramesMs(383)},
        {"junk between frames", Cat({cbr, B("some text that is no frame at all"), cbr}), MediaFormat::Mp3,
         FramesMs(766)},
        {"the last frame cut short plays nothing", Bytes(cbr.begin(), cbr.end() - 100), MediaFormat::Mp3,
         FramesMs(382)},
        {"mono frames", test::Mp3Frames(Constant(64, 100), true), MediaFormat::Mp3, FramesMs(100)},
        {"padding before the first frame", Cat({Bytes(700), cbr}), MediaFormat::Mp3, FramesMs(383)},
        {"a lone frame", frame, MediaFormat::Mp3, FramesMs(1)},
    });
}

TEST(MediaLength, WhatIsNoMediaHasNoLength) {
    Bytes text;
    for (int i = 0; i < 200; ++i) text = Cat({text, B("This is a text file with a media name.\n")});
    Bytes noise;
    // A fixed sequence that looks random, so each run sees the same bytes. The unsigned product
    // wraps by definition and the cast keeps the low eight bits after the shift; i = 1 gives 0xBB.
    for (unsigned i = 0; i < 65536; ++i) noise.push_back(static_cast<std::byte>((i * 2654435761u) >> 13));
    // Frame syncs that do not chain to a second frame are no stream.
    Bytes scattered;
    // This header announces a frame of 417 bytes, but the next header comes after 304, so the
    // place where a second frame should start holds zeros.
    for (int i = 0; i < 50; ++i) scattered = Cat({scattered, Hex({0xFF, 0xFB, 0x90, 0x00}), Bytes(300)});
    // The 0xFF bytes show a sync at each offset, but with a bitrate index of 15, which is not
    // valid. The tag's four 0x7F bytes claim 268,435,455 bytes in a file of ten. The program
    // stream is turned down for its first four bytes, although twenty good frames follow them.
    CheckAll({
        {"empty", {}, MediaFormat::Unknown, -1},
        {"text", text, MediaFormat::Unknown, -1},
        {"noise", noise, MediaFormat::Unknown, -1},
        {"all ones", Bytes(65536, std::byte{0xFF}), MediaFormat::Unknown, -1},
        {"all zeros", Bytes(65536), MediaFormat::Unknown, -1},
        {"scattered frame syncs", scattered, MediaFormat::Unknown, -1},
        {"an ID3v2 tag and nothing after it", test::Id3v2Padding(2048), MediaFormat::Unknown, -1},
        {"a tag that claims more than the file", Cat({B("ID3"), Hex({3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F})}),
         MediaFormat::Unknown, -1},
        {"an MPEG program stream", Cat({Hex({0, 0, 1, 0xBA}), test::Mp3Frames(Constant(128, 20))}),
         MediaFormat::Unknown, -1},
        {"a RIFF of another form", test::RiffList("RIFF", "CDXA", {test::RiffChunk("data", Bytes(100))}),
         MediaFormat::Unknown, -1},
        // A video CD's packets hold audio frames among other data: the frames are no whole stream.
        {"a RIFF of another form with audio frames inside",
         test::RiffList("RIFF", "CDXA", {test::RiffChunk("data", test::Mp3Frames(Constant(128, 20)))}),
         MediaFormat::Unknown, -1},
    });
}

TEST(MediaLength, WaveByBlocksOrTheFactChunk) {
    test::WaveFormat pcm;  // 16-bit stereo 44.1 kHz
    // The values are format tag, channels, sample rate, bits per sample, block size, bytes a
    // second and extra format bytes. For the float format below, 48000 * 8 = 384000 bytes a
    // second, so 288000 bytes last 750 ms.
    test::WaveFormat mono8{1, 1, 8000, 8, 1, 8000, {}};
    test::WaveFormat floats{3, 2, 48000, 32, 8, 384000, {}};
    // WAVE_FORMAT_EXTENSIBLE naming PCM in its sub-format.
    test::WaveFormat extensible{0xFFFE,
                                2,
                                44100,
                                16,
                                4,
                                176400,
                                Cat({Hex({16, 0, 3, 0, 0, 0}), Hex({1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0,
                                                                    0xAA, 0, 0x38, 0x9B, 0x71})})};
    // IMA ADPCM, mono 22.05 kHz, 512-byte blocks of 1017 samples.
    test::WaveFormat ima{0x11, 1, 22050, 4, 512, 11100, Hex({0xF9, 0x03})};
    // Without the extra bytes the samples per block must come from the block size: (512 - 4) * 2 +
    // 1 = 1017. A hundred blocks give 101700 samples, 4612.2 ms; the fact chunk's 101600 would
    // give 4607.7, far enough apart to show which source was used.
    test::WaveFormat imaBare{0x11, 1, 22050, 4, 512, 11100, {}};
    // Microsoft ADPCM, stereo 44.1 kHz, 2048-byte blocks of (2048 - 14) + 2 samples.
    test::WaveFormat msadpcm{2, 2, 44100, 4, 2048, 44359, Cat({Hex({0xF4, 0x07, 7, 0}), Bytes(28)})};
    // The byte rate says 128 kbps, but the 200 variable frames average 147, so dividing the data
    // by it would come out about 15 percent too long. The frames have to be counted.
    test::WaveFormat mp3{0x55, 2, 44100, 0, 1, 16000, Bytes(12)};
    test::WaveFormat gsm{0x31, 1, 8000, 0, 65, 1625, Hex({0x40, 0x01})};
    // Sample rate and byte rate are both zero, so there is nothing to divide by; the file is still
    // a Wave, without a length.
    test::WaveFormat noRate{1, 2, 0, 16, 4, 0, {}};

    const Bytes second = Bytes(176400);
    // The last argument of WaveFile, where given, is the data size the file declares. With 176400
    // or 0xFFFFFFFF declared and 88200 bytes present, the bytes present decide: 500 ms.
    CheckAll({
        {"PCM", test::WaveFile(pcm, second), MediaFormat::Wave, 1000},
        {"8-bit mono PCM", test::WaveFile(mono8, Bytes(20000)), MediaFormat::Wave, 2500},
        {"float", test::WaveFile(floats, Bytes(288000)), MediaFormat::Wave, 750},
        {"extensible PCM", test::WaveFile(extensible, second), MediaFormat::Wave, 1000},
        {"data cut short: what is there counts", test::WaveFile(pcm, Bytes(88200), {}, 176400),
         MediaFormat::Wave, 500},
        {"data size left open by a streaming writer", test::WaveFile(pcm, Bytes(88200), {}, 0xFFFFFFFF),
         MediaFormat::Wave, 500},
        {"IMA ADPCM with a fact chunk", test::WaveFile(ima, Bytes(51200), 101600), MediaFormat::Wave,
         101600 * 1000.0 / 22050},
        {"IMA ADPCM by blocks", test::WaveFile(ima, Bytes(51200)), MediaFormat::Wave,
         101700 * 1000.0 / 22050},
        {"IMA ADPCM without samples per block", test::WaveFile(imaBare, Bytes(51200)), MediaFormat::Wave,
         101700 * 1000.0 / 22050},
        {"MS ADPCM by blocks", test::WaveFile(msadpcm, Bytes(std::size_t{50} * 2048)), MediaFormat::Wave,
         50 * 2036 * 1000.0 / 44100},
        {"MPEG audio inside", test::WaveFile(mp3, test::Mp3Frames(Variable(200))), MediaFormat::Wave,
         FramesMs(200)},
        {"another codec by its byte rate", test::WaveFile(gsm, Bytes(16250)), MediaFormat::Wave, 10000},
        {"no sample rate", test::WaveFile(noRate, second), MediaFormat::Wave, -1},
        {"no data chunk", test::RiffList("RIFF", "WAVE", {test::RiffChunk("fmt ", Bytes(16))}),
         MediaFormat::Wave, -1},
        {"RIFF-wrapped MP3",
         test::RiffList("RIFF", "RMP3", {test::RiffChunk("data", test::Mp3Frames(Variable(300)))}),
         MediaFormat::RiffMp3, FramesMs(300)},
    });
}

// Format 1, 480 ticks a quarter: two seconds at 120 beats a minute, then four at 60.
Bytes TempoMapTrack() {
    // The first argument is a delta, not a position: the tempo changes at tick 1920 and the track
    // ends at 3840. That is 4 quarters of 0.5 s, then 4 of 1 s, 6 s in all.
    return Cat({test::TempoEvent(0, 500000), test::TempoEvent(1920, 1000000), test::EndOfTrackAfter(1920)});
}

// The last event lies at tick 1440, so the track ends at 1440 + endDelta. A note-on with velocity
// 0, the third event, acts as a note-off.
Bytes NotesTrack(std::uint32_t endDelta) {
    // Running status: the second and third notes leave out the status byte.
    return Cat({test::MidiEvent(0, Hex({0x90, 60, 100})), test::MidiEvent(480, Hex({62, 100})),
                test::MidiEvent(480, Hex({60, 0})), test::MidiEvent(480, Hex({0x80, 62, 0})),
                test::EndOfTrackAfter(endDelta)});
}

TEST(MediaLength, MidiFollowsEveryTempoChangeToTheLastEndOfTrack) {
    const Bytes midi = test::MidiFile(1, 480, {TempoMapTrack(), NotesTrack(500)});
    // This track ends at tick 4800, 960 ticks after the tempo track. Those are two quarters at the
    // last tempo, one second each, so 6 s becomes 8.
    const Bytes later = test::MidiFile(1, 480, {TempoMapTrack(), NotesTrack(4800 - 1440)});
    // 25 frames of 40 ticks: a thousand ticks a second, whatever the tempo.
    const Bytes smpte =
        test::MidiFile(0, 0xE728, {Cat({test::TempoEvent(0, 250000), test::EndOfTrackAfter(5000)})});
    // The last event, at tick 960, stands in for the missing end. With no tempo event MIDI's
    // default of 500000 microseconds a quarter holds, so two quarters last 1000 ms.
    const Bytes noEnd = test::MidiFile(
        0, 480, {Cat({test::MidiEvent(0, Hex({0x90, 60, 100})), test::MidiEvent(960, Hex({0x80, 60, 0}))})});
    Bytes cut = test::MidiFile(0, 480, {NotesTrack(480)});
    // Six bytes are the five of the end-of-track event with its delta and the last byte of the
    // note-off at tick 1440. The last whole event is then at tick 960, which gives 1000 ms.
    cut.resize(cut.size() - 6);
    const Bytes zeroTempo =
        test::MidiFile(0, 480, {Cat({test::TempoEvent(0, 0), test::EndOfTrackAfter(960)})});
    // The declared track count cannot steer the reading: it has to stop when the bytes run out,
    // and the three tracks there give 480 ticks, 500 ms.
    Bytes manyTracks = test::MidiHeader(1, 65535, 480);
    for (int i = 0; i < 3; ++i) manyTracks = Cat({manyTracks, test::MidiTrack(test::EndOfTrackAfter(480))});
    const Bytes rmid = test::RiffList("RIFF", "RMID", {test::RiffChunk("data", midi)});

    CheckAll({
        {"a tempo change halfway", midi, MediaFormat::Midi, 6000},
        {"a later end of track in another track", later, MediaFormat::Midi, 8000},
        {"time-code division", smpte, MediaFormat::Midi, 5000},
        {"a track without an end-of-track event", noEnd, MediaFormat::Midi, 1000},
        {"a track cut short", cut, MediaFormat::Midi, 1000},
        {"a zero tempo is ignored", zeroTempo, MediaFormat::Midi, 1000},
        {"65,535 tracks declared, three there", manyTracks, MediaFormat::Midi, 500},
        {"inside a RIFF RMID", rmid, MediaFormat::Midi, 6000},
        {"division zero", test::MidiFile(0, 0, {test::EndOfTrackAfter(480)}), MediaFormat::Midi, -1},
        {"only a header", test::MidiHeader(1, 4, 480), MediaFormat::Midi, -1},
    });
}

TEST(MediaLength, MidiTimesAndTicksConvertBothWays) {
    const Bytes midi = test::MidiFile(1, 480, {TempoMapTrack(), NotesTrack(500)});
    const std::optional<MidiTempoMap> map = MidiTempoMap::Parse(midi);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->EndTick(), 3840u);
    EXPECT_DOUBLE_EQ(map->TickToMs(960), 1000);
    EXPECT_DOUBLE_EQ(map->TickToMs(1920), 2000);
    // Tick 2400 lies past the change: 2000 ms up to tick 1920, then 480 ticks at 1000 ms a
    // quarter.
    EXPECT_DOUBLE_EQ(map->TickToMs(2400), 3000);
    EXPECT_EQ(map->MsToTick(1000), 960u);
    EXPECT_EQ(map->MsToTick(3000), 2400u);
    EXPECT_EQ(map->MsToTick(6000), 3840u);
    // A time before the start gives tick 0; converted to an unsigned tick without a clamp it could
    // become a huge one.
    EXPECT_EQ(map->MsToTick(-5), 0u);
}

TEST(MediaLength, AviByItsLongestStream) {
    // A stream lasts length * scale / rate: 75 * 1 / 25 = 3 s. A fifth value is the start, in the
    // same units, so 25 + 50 frames at 25 a second also end at 3 s.
    const test::AviStream video{"vids", 1, 25, 75};
    // Without streams the main header decides: 75 frames of 40000 microseconds are 3 s. A file cut
    // inside its frames keeps its format but gets no length.
    CheckAll({
        {"video and sound of three seconds", test::AviFile({video, {"auds", 1, 22050, 66150}}, 75, 40000),
         MediaFormat::Avi, 3000},
        {"sound outlasting the picture", test::AviFile({video, {"auds", 1, 22050, 77175}}, 75, 40000),
         MediaFormat::Avi, 3500},
        {"sound counted in bytes", test::AviFile({video, {"auds", 1, 44100, 154350}}, 75, 40000),
         MediaFormat::Avi, 3500},
        {"a stream that starts late", test::AviFile({{"vids", 1, 25, 50, 25}}, 50, 40000), MediaFormat::Avi,
         3000},
        {"no stream header: the main header's frames", test::AviFile({}, 75, 40000), MediaFormat::Avi, 3000},
        {"cut inside its frames", test::AviFile({video}, 75, 40000, true), MediaFormat::Avi, -1},
    });
}

// The first bytes choose the device, and whether it may need a picture output.
TEST(MediaLength, SniffingReadsOnlyTheStart) {
    struct Sniff {
        const char* what;
        Bytes bytes;
        MediaFormat format;
    };
    // Sniffing asks for less than measuring: an ID3v2 tag with nothing behind it is Mp3 here,
    // while the same kind of file measured in full is Unknown.
    const Sniff cases[] = {
        {"MIDI", test::MidiFile(0, 96, {test::EndOfTrack()}), MediaFormat::Midi},
        {"RMID", test::RiffList("RIFF", "RMID", {test::RiffChunk("data", Bytes(4))}), MediaFormat::Midi},
        {"WAVE", test::WaveFile({}, Bytes(16)), MediaFormat::Wave},
        {"AVI", test::AviFile({}, 1, 40000), MediaFormat::Avi},
        {"RMP3", test::RiffList("RIFF", "RMP3", {}), MediaFormat::RiffMp3},
        {"MP3 behind a tag", test::Id3v2Padding(100), MediaFormat::Mp3},
        {"MP3 from its first frame", test::Mp3Frames({128}), MediaFormat::Mp3},
        {"MPEG program stream", Cat({Hex({0, 0, 1, 0xBA}), Bytes(20)}), MediaFormat::Unknown},
        {"text", B("just words"), MediaFormat::Unknown},
        {"nothing", {}, MediaFormat::Unknown},
    };
    for (const Sniff& c : cases) {
        SCOPED_TRACE(c.what);
        ReaderFile memory(c.bytes);
        EXPECT_EQ(static_cast<int>(SniffMediaFormat(memory)), static_cast<int>(c.format));
    }
}

TEST(MediaLength, FilesThatAreNotRegularAreNotRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe.mp3"));
    // mkfifo takes the name in the file system's own encoding. The temporary QByteArray lives
    // until the call has returned, so the pointer stays valid.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for reading without a writer would wait for ever.
    EXPECT_EQ(MeasureMediaFile(fifo).format, MediaFormat::Unknown);
    EXPECT_EQ(MeasureMediaFile(dir.path()).format, MediaFormat::Unknown);
    EXPECT_EQ(MeasureMediaFile(dir.filePath(QStringLiteral("missing.mp3"))).format, MediaFormat::Unknown);

    // Spaces, quotes and characters outside ASCII in the name must reach the file system
    // unchanged, or the song would not be found and have no length.
    const QString song = dir.filePath(QStringLiteral("名前 \"quoted\".mp3"));
    test::WriteFile(song, test::Mp3Frames(Constant(128, 383)));
    const MediaLength got = MeasureMediaFile(song);
    ASSERT_TRUE(got.ms);
    EXPECT_NEAR(static_cast<double>(*got.ms), FramesMs(383), 1.0);
}

}  // namespace
}  // namespace saffrel
