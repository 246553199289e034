// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "player/basMCIControl.h"
#include "support/ByteFiles.h"
#include "support/FakeMciService.h"

using namespace saffrel;
using saffrel::test::FakeMciService;
using Commands = std::vector<QString>;

namespace {

// Drives basMCIControl against a fake service that logs each command text and its buffer size, and
// checks both the texts sent and how answers are turned into values. Every test starts with one
// real file that the fake knows as media, set as SelectedMediaPath. Playback runs under the alias
// MCI, while a length measurement opens and closes its own alias, MCILENGTH. TakeCommands hands
// out the log and empties it, so tests call it between steps to look at one step alone.
class MciControlTest : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    FakeMciService service;
    // Declared after service because members are built in order: the control takes a service that
    // already exists, and is destroyed before it.
    basMCIControl mci{service};
    QString song;

    // The song needs both halves: a file on disk to pass the control's regular file check, and a
    // media entry so that the fake opens it with a length of 185400 ms.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        song = tmp.path() + QStringLiteral("/song.mp3");
        test::WriteFile(song, test::B("ID3"));
        service.media[song] = {185400, {}};
        mci.SelectedMediaPath = song;
    }
};

TEST_F(MciControlTest, EveryCommandWordSendsItsTextInAnyLetterCase) {
    struct Case {
        const char* word;
        const char* sent;
    };
    const Case cases[] = {
        {"play", "Play MCI"},          {"Play", "Play MCI"},          {"stop", "Stop MCI"},
        {"STOP", "Stop MCI"},          {"pause", "Pause MCI"},        {"PAUSE", "Pause MCI"},
        {"prev", "Seek MCI to Start"}, {"pReV", "Seek MCI to Start"}, {"close", "Close MCI"},
        {"Close", "Close MCI"},
    };
    for (const Case& c : cases) {
        // Nothing has been opened here, yet the answer is 0: it says the word was known and its
        // text sent, not that a device obeyed.
        EXPECT_EQ(mci.MCICommand(QString::fromLatin1(c.word)), 0) << c.word;
        EXPECT_EQ(service.TakeCommands(), Commands{QString::fromLatin1(c.sent)}) << c.word;
    }
}

TEST_F(MciControlTest, UnknownWordsSendNothingAndAnswerTwo) {
    // Words are matched whole and untrimmed, so a blank before or after "play" makes it unknown.
    // The answer 2 stays apart from 1, which open gives when there is no file.
    for (const char* word : {"", "resume", "play ", " play", "seek", "opened"}) {
        EXPECT_EQ(mci.MCICommand(QString::fromLatin1(word)), 2) << word;
        EXPECT_TRUE(service.TakeCommands().empty()) << word;
    }
}

TEST_F(MciControlTest, OpenQuotesThePathUnderTheAliasMci) {
    EXPECT_EQ(mci.MCICommand(QStringLiteral("OPEN")), 0);
    EXPECT_EQ(service.TakeCommands(),
              Commands{QStringLiteral("Open \"") + song + QStringLiteral("\" alias MCI")});
    EXPECT_TRUE(service.IsOpen());
}

TEST_F(MciControlTest, OpenTakesAPathWithQuotesSpacesAndJapaneseAsItStands) {
    // The inner quotes go out neither doubled nor escaped; the path is simply put between the
    // outer pair.
    const QString odd = tmp.path() + QStringLiteral("/曲 \"a\" 100%#?.mp3");
    test::WriteFile(odd, test::B("x"));
    service.media[odd] = {1000, {}};
    mci.SelectedMediaPath = odd;
    EXPECT_EQ(mci.MCICommand(QStringLiteral("open")), 0);
    EXPECT_EQ(service.TakeCommands(),
              Commands{QStringLiteral("Open \"") + odd + QStringLiteral("\" alias MCI")});
}

// Only a regular file, reached through links or not, is handed to the service: anything else fails
// there or, a FIFO, blocks its open.
TEST_F(MciControlTest, OpenSendsNothingForAnythingButARegularFile) {
    const QString dir = tmp.path() + QStringLiteral("/folder.mp3");
    ASSERT_TRUE(QDir().mkdir(dir));
    const QString fifo = tmp.path() + QStringLiteral("/pipe.mp3");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString linkToDir = tmp.path() + QStringLiteral("/dirlink.mp3");
    ASSERT_TRUE(QFile::link(dir, linkToDir));
    const QString dangling = tmp.path() + QStringLiteral("/dangling.mp3");
    // The link itself can be made although its target does not exist, so this path has a directory
    // entry but leads to no file.
    ASSERT_TRUE(QFile::link(tmp.path() + QStringLiteral("/gone.mp3"), dangling));
    const QString missing = tmp.path() + QStringLiteral("/missing.mp3");
    for (const QString& path : {QString(), missing, dir, fifo, linkToDir, dangling}) {
        mci.SelectedMediaPath = path;
        // The command and MCIOpen must refuse alike, and the log is read after both, so it covers
        // either one sending something.
        EXPECT_EQ(mci.MCICommand(QStringLiteral("open")), 1) << path.toStdString();
        EXPECT_EQ(mci.MCIOpen(), MciOpenResult::NoFile) << path.toStdString();
        EXPECT_TRUE(service.TakeCommands().empty()) << path.toStdString();
    }
}

TEST_F(MciControlTest, OpenAcceptsLinksToFilesHiddenAndReadOnlyFiles) {
    const QString hidden = tmp.path() + QStringLiteral("/.hidden.mp3");
    test::WriteFile(hidden, test::B("x"));
    const QString readOnly = tmp.path() + QStringLiteral("/ro.mp3");
    test::WriteFile(readOnly, test::B("x"));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner));
    const QString link = tmp.path() + QStringLiteral("/link.mp3");
    ASSERT_TRUE(QFile::link(song, link));
    for (const QString& path : {hidden, readOnly, link}) {
        service.media[path] = {1000, {}};
        mci.SelectedMediaPath = path;
        EXPECT_EQ(mci.MCICommand(QStringLiteral("open")), 0) << path.toStdString();
        EXPECT_EQ(service.TakeCommands().size(), 1u) << path.toStdString();
        // Frees the alias MCI for the next path, which would otherwise meet a device still open.
        // The log is then emptied again so that this Close is not counted with the next Open.
        mci.MCICommand(QStringLiteral("close"));
        service.TakeCommands();
    }
}

TEST_F(MciControlTest, OpenResultTellsAFileNoDeviceTakesFromAnAliasStillOpen) {
    EXPECT_EQ(mci.MCIOpen(), MciOpenResult::Opened);
    // The first open still holds the alias, so the second reports that instead of a plain failure.
    EXPECT_EQ(mci.MCIOpen(), MciOpenResult::AlreadyOpen);
    mci.MCICommand(QStringLiteral("close"));
    const QString text = tmp.path() + QStringLiteral("/text.mp3");
    test::WriteFile(text, test::B("not a sound"));
    mci.SelectedMediaPath = text;
    service.TakeCommands();
    // The file is regular, so the open does reach the service, but the fake has no media entry for
    // it and refuses. NoFile would mean that nothing was sent.
    EXPECT_EQ(mci.MCIOpen(), MciOpenResult::Failed);
    // The plain command still answers 0 for a file that exists, whatever the service said.
    EXPECT_EQ(mci.MCICommand(QStringLiteral("open")), 0);
}

TEST_F(MciControlTest, QueriesSendTheirTextsWithTheirBufferSizes) {
    struct Case {
        std::function<void()> call;
        Commands sent;
        // One size per command, in the order sent: 16 for a status query, 1024 for the source and
        // 0 for the others.
        std::vector<int> capacities;
    };
    // Position, length and seek each set the time format first, because the numbers that follow
    // are only milliseconds once the device has been told so.
    const std::vector<Case> cases = {
        {[&] { mci.MCIMode(); }, {QStringLiteral("status MCI mode")}, {16}},
        {[&] { mci.MCIPosition(); },
         {QStringLiteral("set MCI time format milliseconds"), QStringLiteral("status MCI position")},
         {0, 16}},
        {[&] { mci.MCILength(); },
         {QStringLiteral("set MCI time format milliseconds"), QStringLiteral("status MCI length")},
         {0, 16}},
        {[&] { mci.MCISeek(83500); },
         {QStringLiteral("set MCI time format milliseconds"), QStringLiteral("seek MCI to 83500")},
         {0, 0}},
        {[&] { mci.MCISeek(0); },
         {QStringLiteral("set MCI time format milliseconds"), QStringLiteral("seek MCI to 0")},
         {0, 0}},
        {[&] { mci.MCISource(); }, {QStringLiteral("where MCI source")}, {1024}},
        {[&] { mci.MCIWindow(123456789012ULL); }, {QStringLiteral("window MCI handle 123456789012")}, {0}},
        {[&] { mci.MCIPutDestination(320, 240); },
         {QStringLiteral("put MCI destination at 0 0 320 240")},
         {0}},
        {[&] { mci.MCICloseAll(); }, {QStringLiteral("close all")}, {0}},
    };
    for (const Case& c : cases) {
        c.call();
        // The sizes are compared before TakeCommands empties the log.
        EXPECT_EQ(service.capacities, c.capacities) << c.sent.back().toStdString();
        EXPECT_EQ(service.TakeCommands(), c.sent);
    }
}

TEST_F(MciControlTest, ASeekTargetIsPlainDigits) {
    // A negative target becomes 0. The second target, 4000000000, is above the 32-bit limit of
    // 2147483647 and must come out whole, without a sign, an exponent or grouping.
    mci.MCISeek(-5);
    EXPECT_EQ(service.TakeCommands().back(), QStringLiteral("seek MCI to 0"));
    mci.MCISeek(4000000000LL);
    EXPECT_EQ(service.TakeCommands().back(), QStringLiteral("seek MCI to 4000000000"));
}

TEST_F(MciControlTest, AnswersAreTextUpToTheFirstNulAndNumbersTheirLeadingNumber) {
    struct Case {
        QString answer;
        QString mode;
        qint32 number;
    };
    // Each answer is read twice, as mode text and as a number. The text keeps its blanks, while
    // the number skips leading ones and stops at the first character that does not belong: "  1234
    // ms" gives 1234. A number too large is held at 2147483647. The explicit lengths 14 and 5
    // carry the NUL and the tail behind it into the QString; without them the string would end at
    // the NUL.
    const Case cases[] = {
        {QStringLiteral("playing"), QStringLiteral("playing"), 0},
        {QString::fromUtf16(u"paused\0garbage", 14), QStringLiteral("paused"), 0},
        {QStringLiteral("83500"), QStringLiteral("83500"), 83500},
        {QStringLiteral("  1234 ms"), QStringLiteral("  1234 ms"), 1234},
        {QStringLiteral("12.5"), QStringLiteral("12.5"), 12},  // halves go to the even neighbour
        {QStringLiteral("13.5"), QStringLiteral("13.5"), 14},
        {QStringLiteral("-7"), QStringLiteral("-7"), -7},
        {QString::fromUtf16(u"42\0"
                            u"99",
                            5),
         QStringLiteral("42"), 42},
        {QStringLiteral("abc"), QStringLiteral("abc"), 0},
        {QString(), QString(), 0},
        {QStringLiteral("99999999999999"), QStringLiteral("99999999999999"), 2147483647},
    };
    for (const Case& c : cases) {
        // The keys are in small letters although the control sends "status MCI mode". A scripted
        // answer also needs no open device.
        service.scripted[QStringLiteral("status mci mode")] = {c.answer};
        service.scripted[QStringLiteral("status mci position")] = {c.answer};
        EXPECT_EQ(mci.MCIMode(), c.mode);
        EXPECT_EQ(mci.MCIPosition(), c.number) << c.answer.toStdString();
    }
}

TEST_F(MciControlTest, AFailedQueryReadsAsEmptyTextAndZero) {
    // No device is open: the service fails every status query.
    EXPECT_EQ(mci.MCIMode(), QString());
    // Empty text is none of the three states, so a failed query must not pass for a stopped
    // device.
    EXPECT_FALSE(basMCIControl::IsPlaying(mci.MCIMode()));
    EXPECT_FALSE(basMCIControl::IsPaused(mci.MCIMode()));
    EXPECT_FALSE(basMCIControl::IsStopped(mci.MCIMode()));
    EXPECT_EQ(mci.MCIPosition(), 0);
    EXPECT_EQ(mci.MCILength(), 0);
    EXPECT_EQ(mci.MCISource(), QString());
}

TEST_F(MciControlTest, AnswersLongerThanTheirBufferAreCut) {
    service.scripted[QStringLiteral("status mci mode")] = {QStringLiteral("playing and a very long tail")};
    // The buffer of 16 leaves room for 15 characters and the closing NUL, and "playing and a v" is
    // exactly 15 long.
    EXPECT_EQ(mci.MCIMode(), QStringLiteral("playing and a v"));
}

TEST_F(MciControlTest, MediaLengthMeasuresThroughItsOwnDeviceAndClosesIt) {
    EXPECT_EQ(mci.MCIMediaLength(), 185400);
    EXPECT_EQ(service.TakeCommands(),
              (Commands{QStringLiteral("Open \"") + song + QStringLiteral("\" alias MCILENGTH"),
                        QStringLiteral("set MCILENGTH time format milliseconds"),
                        QStringLiteral("status MCILENGTH length"), QStringLiteral("Close MCILENGTH")}));
    EXPECT_FALSE(service.IsOpen(QStringLiteral("MCILENGTH")));
}

TEST_F(MciControlTest, MediaLengthLeavesThePlayingDeviceAlone) {
    mci.MCIOpen();
    mci.MCICommand(QStringLiteral("play"));
    service.TakeCommands();
    const QString other = tmp.path() + QStringLiteral("/other.wav");
    test::WriteFile(other, test::B("RIFF"));
    service.media[other] = {2000, {}};
    mci.SelectedMediaPath = other;
    EXPECT_EQ(mci.MCIMediaLength(), 2000);
    // Open, play and close for the player's alias all end in " MCI", whereas those of the
    // measurement end in MCILENGTH and do not match.
    for (const QString& c : service.TakeCommands())
        EXPECT_FALSE(c.endsWith(QStringLiteral(" MCI"))) << c.toStdString();
    EXPECT_EQ(service.Find(QStringLiteral("MCI"))->mode, QStringLiteral("playing"));
}

TEST_F(MciControlTest, MediaLengthOfAFileNoDeviceTakesIsZeroAndTheDeviceIsClosedAnyway) {
    const QString text = tmp.path() + QStringLiteral("/text.mp3");
    test::WriteFile(text, test::B("not a sound"));
    mci.SelectedMediaPath = text;
    EXPECT_EQ(mci.MCIMediaLength(), 0);
    // Close goes out last even though the open failed, so the measurement does not depend on the
    // open result to clean up.
    EXPECT_EQ(service.TakeCommands().back(), QStringLiteral("Close MCILENGTH"));

    mci.SelectedMediaPath = song;
    // Makes the fake throw at the length query, when the device is already open. The exception
    // must reach the caller, but only after Close was sent; otherwise MCILENGTH would stay open
    // and be in the way of the next measurement.
    service.throwOn = QStringLiteral("status mcilength length");
    EXPECT_ANY_THROW(mci.MCIMediaLength());
    EXPECT_EQ(service.TakeCommands().back(), QStringLiteral("Close MCILENGTH"));
    EXPECT_FALSE(service.IsOpen(QStringLiteral("MCILENGTH")));
}

TEST_F(MciControlTest, MediaLengthOfAFifoSendsNothing) {
    const QString fifo = tmp.path() + QStringLiteral("/pipe.mid");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    mci.SelectedMediaPath = fifo;
    EXPECT_EQ(mci.MCIMediaLength(), 0);
    // Not even a Close is sent: the file check comes before the first command, unlike the case of
    // a regular file that the service refuses.
    EXPECT_TRUE(service.TakeCommands().empty());
}

}  // namespace
