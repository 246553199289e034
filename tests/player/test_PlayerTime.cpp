// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "player/PlayerTime.h"
#include "player/basMCIControl.h"
#include "settings/Settings.h"
#include "support/ByteFiles.h"
#include "support/FakeMciService.h"

using namespace saffrel;

namespace {

// Checks how times in milliseconds become the texts and steps a player shows: the label of
// position and length, the slider's page step, the position alone and the play time suffix. Most
// tests pass plain numbers straight to one function. The last one runs MediaPlayTime through a
// basMCIControl on a fake service, so it can also count the commands that a measurement sends.
TEST(PlayerTime, TimeLabelTable) {
    struct Case {
        qint64 position, length;
        const char* label;
    };
    const Case cases[] = {
        {0, 0, "00:00 / 00:00"},
        {499, 500, "00:00 / 00:00"},     // half a second goes to the even 0
        {1500, 2500, "00:02 / 00:02"},   // 1.5 up to 2, 2.5 down to 2
        {3500, 83500, "00:04 / 01:24"},  // 83.5 s to 84 s
        {59499, 59500, "00:59 / 01:00"},
        {600000, 7500000, "10:00 / 125:00"},  // minutes past 99 take more digits
        {-61000, -500, "01:01 / 00:00"},      // signs are dropped
        {6000000000LL, 1, "100000:00 / 00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeLabelText(c.position, c.length), QString::fromUtf8(c.label))
            << c.position << " " << c.length;
    EXPECT_EQ(TimeLabelText(0, 0), kIdleTimeText);
}

TEST(PlayerTime, APageIsTenSecondsOrATenthOfTheLength) {
    // The page is a tenth of the length by integer division, but at least 10000: 100009 / 10 is
    // 10000, 250000 / 10 is 25000.
    const std::pair<int, int> cases[] = {
        {0, 10000},      {5000, 10000},     {100000, 10000},        {100009, 10000},
        {250000, 25000}, {7500000, 750000}, {2147483647, 214748364}};
    for (const auto& [length, page] : cases) EXPECT_EQ(SliderPageStepMs(length), page) << length;
    EXPECT_EQ(kSliderArrowStepMs, 1000);
}

TEST(PlayerTime, PopUpTextIsThePositionPartOnly) {
    EXPECT_EQ(PositionText(83500), QStringLiteral("01:24"));
    EXPECT_EQ(PositionText(0), QStringLiteral("00:00"));
    // Rounding to seconds comes before the split into minutes: 5999999 ms becomes 6000 s, so
    // 100:00 and not 99:60.
    EXPECT_EQ(PositionText(5999999), QStringLiteral("100:00"));
}

TEST(PlayerTime, PlayTimeTable) {
    struct Case {
        qint64 length;
        const char* text;
    };
    // Minutes have no leading zero here, unlike in the label: 185400 ms rounds to 185 s, which
    // reads 3:05.
    const Case cases[] = {
        {185400, " / 演奏時間： 3:05"}, {0, " / 演奏時間： 0:00"},         {59500, " / 演奏時間： 1:00"},
        {2500, " / 演奏時間： 0:02"},   {7500000, " / 演奏時間： 125:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(PlayTimeSuffix(c.length), QString::fromUtf8(c.text)) << c.length;
}

TEST(PlayerTime, PlayTimeIsMeasuredOnlyForMediaKindsWithLoadTimeOn) {
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/a.mp3");
    test::WriteFile(path, test::B("x"));
    test::FakeMciService service;
    service.media[path] = {185400, {}};
    basMCIControl mci(service);
    mci.SelectedMediaPath = path;

    EXPECT_EQ(MediaPlayTime(mci, QStringLiteral("MP3"), 1), QStringLiteral(" / 演奏時間： 3:05"));
    // One measurement sends four commands: open, set the time format, ask the length, close.
    EXPECT_EQ(service.TakeCommands().size(), 4u);
    for (const char* kind : {"MIDI", "AVI", "MPEG", "WAVE"})
        EXPECT_EQ(MediaPlayTime(mci, QString::fromLatin1(kind), 1), QStringLiteral(" / 演奏時間： 3:05"))
            << kind;
    // Drops what the four kinds above sent, so the empty log below speaks for the refused calls
    // alone.
    service.TakeCommands();
    EXPECT_EQ(MediaPlayTime(mci, QStringLiteral("MP3"), 0), QString());
    EXPECT_EQ(MediaPlayTime(mci, QStringLiteral("MP3"), 2), QString());
    EXPECT_EQ(MediaPlayTime(mci, QStringLiteral("HTML"), 1), QString());
    // Kinds are compared with their letter case, so "midi" is not "MIDI".
    EXPECT_EQ(MediaPlayTime(mci, QStringLiteral("midi"), 1), QString());
    EXPECT_TRUE(service.TakeCommands().empty());

    // A file that no device measures shows 0:00.
    service.media.clear();
    EXPECT_EQ(MediaPlayTime(mci, QStringLiteral("WAVE"), 1), QStringLiteral(" / 演奏時間： 0:00"));
}

}  // namespace
