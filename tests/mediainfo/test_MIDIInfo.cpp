// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "mediainfo/ReaderFile.h"
#include "mediainfo/basMIDIInfo.h"
#include "support/ByteFiles.h"
#include "support/MidiBuilder.h"
#include "support/RiffBuilder.h"

namespace saffrel {
namespace {

using test::B;
using test::Bytes;
using test::Cat;
using test::EndOfTrack;
using test::Hex;
using test::MetaEvent;
using test::MidiFile;
using test::MidiHeader;
using test::MidiTrack;
using test::NoteEvents;

// Checks how MIDI header numbers and text events become a MIDIInfo, first from bytes in memory and
// then from files on disk. Each table entry pairs a built byte string with the result it must
// give, and one parameterised test hands the bytes to ParseMIDIInfo and compares the fields. The
// later tests go through ReadMIDIInfo with files in a temporary folder, and cover what bytes alone
// cannot show: a missing path and the limit on how much of a file is read.
struct MidiCase {
    const char* name;
    Bytes file;
    MIDIInfo expected;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as a raw dump of the struct's bytes.
void PrintTo(const MidiCase& c, std::ostream* os) { *os << c.name; }

// The casts are needed because brace initialisation refuses to narrow an int variable to 16 bits.
// The table stays within 0 to 32767, so no value changes on the way.
MIDIInfo Info(int format, int tracks, int division, const char* title, const char* copyright) {
    return {static_cast<std::int16_t>(format), static_cast<std::int16_t>(tracks),
            static_cast<std::int16_t>(division), QString::fromUtf8(title), QString::fromUtf8(copyright)};
}

// A refused file must leave no partial result: the SMPTE case has format 1, one track and a title,
// yet has to come back equal to this default value. It is defined above kCases because the table
// copies it.
const MIDIInfo kEmpty{};

const MidiCase kCases[] = {
    {"NameAndCopyrightOfTheFirstTrack",
     MidiFile(1, 480,
              {Cat({MetaEvent(0x03, B("Song")), MetaEvent(0x02, B("(C) X")), EndOfTrack()}),
               Cat({MetaEvent(0x03, B("Piano")), NoteEvents(), EndOfTrack()})}),
     Info(1, 2, 480, "Song", "(C) X")},
    {"TextEventBeforeTheNameWins",
     MidiFile(
         1, 96,
         {Cat({MetaEvent(0x01, B("text first")), MetaEvent(0x03, B("name")), EndOfTrack()}), EndOfTrack()}),
     Info(1, 2, 96, "text first", "")},
    {"NameBeforeTheTextWins",
     MidiFile(1, 96,
              {Cat({MetaEvent(0x03, B("name")), MetaEvent(0x01, B("text")), EndOfTrack()}), EndOfTrack()}),
     Info(1, 2, 96, "name", "")},
    {"EventsOfTheSecondTrackDoNotCount",
     MidiFile(1, 480,
              {Cat({NoteEvents(), EndOfTrack()}),
               Cat({MetaEvent(0x03, B("Late")), MetaEvent(0x02, B("(C) Late")), EndOfTrack()})}),
     Info(1, 2, 480, "", "")},
    // Without a second "MTrk" everything after the first counts, even bytes past the track's end.
    {"SingleTrackCountsToTheEndOfTheFile",
     Cat({MidiFile(0, 480, {Cat({NoteEvents(), EndOfTrack()})}), MetaEvent(0x03, B("Tail"))}),
     Info(0, 1, 480, "Tail", "")},
    {"RiffWrappedFile",
     test::RiffList(
         "RIFF", "RMID",
         {test::RiffChunk("data", MidiFile(0, 240, {Cat({MetaEvent(0x03, B("Wrapped")), EndOfTrack()})}))}),
     Info(0, 1, 240, "Wrapped", "")},
    // E7 28: 25 frames per second in SMPTE timing, bit 15 set.
    {"SmpteDivisionGivesTheEmptyResult",
     Cat({MidiHeader(1, 1, 0xE728), MidiTrack(Cat({MetaEvent(0x03, B("Song")), MetaEvent(0x02, B("C"))}))}),
     kEmpty},
    {"TrackCountAbove32767GivesTheEmptyResult",
     Cat({MidiHeader(1, 40000, 96), MidiTrack(MetaEvent(0x03, B("S")))}), kEmpty},
    {"LargestNumbersThatFit", Cat({MidiHeader(32767, 32767, 32767), MidiTrack(EndOfTrack())}),
     Info(32767, 32767, 32767, "", "")},
    {"ZeroLengthText", MidiFile(0, 96, {Cat({MetaEvent(0x03, {}), MetaEvent(0x02, B("c")), EndOfTrack()})}),
     Info(0, 1, 96, "", "c")},
    {"HeaderWithoutTrack", MidiHeader(0, 1, 96), kEmpty},
    {"HeaderTooShortForItsNumbers", Cat({B("MThd"), Hex({0, 0, 0, 6, 0, 1, 0})}), kEmpty},
    {"MarkerAnywhere",
     Cat({B("junk before the header "), MidiFile(0, 120, {Cat({MetaEvent(0x03, B("S")), EndOfTrack()})})}),
     Info(0, 1, 120, "S", "")},
    {"NoHeader", Cat({B("MTrk"), MetaEvent(0x03, B("S"))}), kEmpty},
    {"Empty", {}, kEmpty},
    // The pairs are raw bytes: one standing inside a SysEx message is taken as the event.
    {"PairInsideOtherDataCounts",
     MidiFile(0, 96, {Cat({Hex({0x00, 0xF0, 0x05, 0xFF, 0x03, 0x02, 'H', 'i', 0xF7}), EndOfTrack()})}),
     Info(0, 1, 96, "Hi", "")},
    {"TextCutByTheEndOfTheFile",
     Cat({MidiHeader(0, 1, 96), B("MTrk"), Hex({0, 0, 0, 9, 0, 0xFF, 0x03, 10}), B("abc")}),
     Info(0, 1, 96, "abc", "")},
    {"LengthByteCutByTheEndOfTheFile",
     Cat({MidiHeader(0, 1, 96), B("MTrk"), Hex({0, 0, 0, 3, 0, 0xFF, 0x03})}), Info(0, 1, 96, "", "")},
    {"Cp932Texts",
     MidiFile(0, 480,
              {Cat({MetaEvent(0x03, Hex({0x8B, 0xC8, 0x96, 0xBC})), MetaEvent(0x02, Hex({0xB6, 0xDE})),
                    EndOfTrack()})}),
     Info(0, 1, 480, "曲名", "ｶﾞ")},
};

class MidiCases : public ::testing::TestWithParam<MidiCase> {};

TEST_P(MidiCases, ReadsHeaderAndFirstTrackTexts) {
    const MidiCase& c = GetParam();
    const MIDIInfo got = ParseMIDIInfo(c.file);
    // EXPECT instead of ASSERT lets one run report each field that differs. QString equality
    // treats null and empty as equal, so these checks do not tell the two apart.
    EXPECT_EQ(got.Format, c.expected.Format);
    EXPECT_EQ(got.Tracks, c.expected.Tracks);
    EXPECT_EQ(got.Division, c.expected.Division);
    EXPECT_EQ(got.Title, c.expected.Title);
    EXPECT_EQ(got.Copyright, c.expected.Copyright);
}

// The lambda makes the case name part of the test name, so names in kCases must be unique and free
// of spaces and punctuation, or GoogleTest rejects them.
INSTANTIATE_TEST_SUITE_P(Files, MidiCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class MidiFiles : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
    // that was not created.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    // GoogleTest builds a new fixture for each test, so each gets its own folder, which is deleted
    // with its contents when the fixture goes.
    QTemporaryDir dir_;
};

TEST_F(MidiFiles, ReadsAFileAndGivesTheEmptyResultForAMissingOne) {
    test::WriteFile(Path("a.mid"),
                    MidiFile(1, 480, {Cat({MetaEvent(0x03, B("Song")), EndOfTrack()}), EndOfTrack()}));
    const MIDIInfo got = ReadMIDIInfo(Path("a.mid"));
    EXPECT_EQ(got.Tracks, 2);
    EXPECT_EQ(got.Title, QStringLiteral("Song"));

    const MIDIInfo missing = ReadMIDIInfo(Path("gone.mid"));
    EXPECT_EQ(missing.Format, 0);
    EXPECT_EQ(missing.Title, QString());
}

// Only the first 16 MiB are looked at: a header past them is not found, while a file that starts
// like a MIDI file is read whatever its length. The files are sparse, so this costs no disk space.
TEST_F(MidiFiles, LooksAtTheFirstSixteenMebibytesOnly) {
    // Zeros will follow this single track in long.mid and count as part of it, but they hold no
    // 0xFF byte and so add no event.
    const Bytes midi = MidiFile(0, 96, {Cat({MetaEvent(0x03, B("Early")), EndOfTrack()})});
    {
        // The inner scope closes the file, which flushes the buffered bytes before ReadMIDIInfo
        // opens the same path.
        QFile file(Path("long.mid"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(midi.data()), static_cast<qint64>(midi.size()));
        ASSERT_TRUE(file.resize(static_cast<qint64>(kReaderByteLimit) + 4096));
    }
    EXPECT_EQ(ReadMIDIInfo(Path("long.mid")).Title, QStringLiteral("Early"));

    {
        QFile file(Path("late.mid"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(static_cast<qint64>(kReaderByteLimit)));
        // Growing the file leaves the write position at 0. Without this seek the header would land
        // at the start and be found; with it, its first byte sits at offset kReaderByteLimit, the
        // first one outside the range.
        ASSERT_TRUE(file.seek(file.size()));
        file.write(reinterpret_cast<const char*>(midi.data()), static_cast<qint64>(midi.size()));
    }
    const MIDIInfo late = ReadMIDIInfo(Path("late.mid"));
    EXPECT_EQ(late.Division, 0);
    EXPECT_EQ(late.Title, QString());
}

}  // namespace
}  // namespace saffrel
