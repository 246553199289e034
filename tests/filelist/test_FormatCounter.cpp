// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FormatCounter.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/MessageTexts.h"
#include "support/QStringPrinter.h"

namespace saffrel {
namespace {

// Pins down how rename counters number a list: when a run of numbers would leave 32 bits, how each
// refusal reads, which typed texts pass as numbers, and how one counter hands out numbers item by
// item. A refusal carries its fault and, for an overflow, the start, step and position that its
// message quotes. The two limits here are shared by the overflow, message and parsing cases.
constexpr qint32 kMax = 2147483647;
// The minus sign is applied after the literal is read, and 2147483648 does not fit a 32-bit int,
// so the lowest value is reached by a subtraction.
constexpr qint32 kMin = -2147483647 - 1;

// Positions count from 1, and the first number is the start itself. From kMax - 10 by 5, the
// numbers kMax - 10, kMax - 5 and kMax fit, so a count of 3 passes and a count of 4 is refused at
// position 4. From kMax by kMin the run is kMax, -1, kMin - 1, which leaves the range at position
// 3.
TEST(FormatCounter, RunsThatLeaveThe32BitRangeAreRefusedAtTheirFirstNumberOutside) {
    const struct {
        qint32 start;
        qint32 step;
        qint64 count;
        qint64 position;  // 0: every number fits
    } cases[] = {
        {kMax, 1000, 1, 0},   {kMax, 1000, 2, 2}, {kMax, 1, 2, 2},       {kMax - 10, 5, 3, 0},
        {kMax - 10, 5, 4, 4}, {kMin, -1, 2, 2},   {kMin + 9, -3, 4, 0},  {kMin + 9, -3, 5, 5},
        {kMin, kMax, 3, 0},   {kMax, kMin, 2, 0}, {kMax, kMin, 3, 3},    {1, 1, 100000, 0},
        {0, kMax, 2, 0},      {1, kMax, 2, 2},    {5, 0, 1000000000, 0}, {1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        const std::optional<CounterRefused> refused = CounterOverflow({c.start, c.step, false}, c.count);
        SCOPED_TRACE(testing::Message() << c.start << " by " << c.step << " for " << c.count);
        if (c.position == 0) {
            EXPECT_FALSE(refused);
            continue;
        }
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->fault, CounterFault::Overflow);
        EXPECT_EQ(refused->position, c.position);
        // Worked out in 64 bits, because the number sought is by definition one that qint32 cannot
        // hold: kMax by 1000 at position 2 gives 2147484647.
        const qint64 outside = qint64{c.start} + (c.position - 1) * c.step;
        EXPECT_TRUE(outside > kMax || outside < kMin);
    }
}

TEST(FormatCounter, RefusalTexts) {
    const struct {
        CounterRefused refused;
        const char* prompt;
    } cases[] = {
        {{CounterFault::StartNotANumber},
         "開始番号には -2147483648 から 2147483647 までの整数を指定してください"},
        {{CounterFault::StepNotANumber}, "増分には -2147483648 から 2147483647 までの整数を指定してください"},
        {{CounterFault::Overflow, kMax, 1000, 2},
         "連番が -2147483648 から 2147483647 までの範囲を超えます\r\n"
         "開始番号 2147483647、増分 1000 では 2 個目の番号が 2147484647 になります"},
    };
    for (const auto& c : cases) {
        const MessageText text = ComposeMessage(c.refused);
        EXPECT_EQ(text.prompt, QString::fromUtf8(c.prompt));
        EXPECT_EQ(text.icon, MsgIcon::Exclamation);
    }
}

// Surrounding blanks and a sign are accepted. Anything else beside the digits, or a value one past
// either limit, gives no number at all instead of a cut-off or clamped one.
TEST(FormatCounter, NumbersAreTakenWholeOrNotAtAll) {
    const struct {
        const char* text;
        std::optional<qint32> value;
    } cases[] = {
        {"1", 1},           {" -20 ", -20},      {"+7", 7}, {"2147483647", kMax}, {"-2147483648", kMin},
        {"2147483648", {}}, {"-2147483649", {}}, {"", {}},  {"1.5", {}},          {"12abc", {}},
        {"0x10", {}},       {"１２", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseCounterNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Folders are told apart by their whole path: "/m/a/b" and "/m/b" share the last name "b", yet the
// fourth location starts again at 1 and the fifth gets 2.
TEST(FormatCounter, EachFolderCountsOnItsOwnWhenAsked) {
    const QString order[] = {QStringLiteral("/m/a/1.mp3"), QStringLiteral("/m/b/1.mp3"),
                             QStringLiteral("/m/a/2.mp3"), QStringLiteral("/m/a/b/1.mp3"),
                             QStringLiteral("/m/b/2.mp3")};
    const struct {
        CounterRule rule;
        std::vector<qint64> numbers;
    } cases[] = {
        {{1, 1, false}, {1, 2, 3, 4, 5}},
        {{10, -5, false}, {10, 5, 0, -5, -10}},
        {{1, 1, true}, {1, 1, 2, 1, 2}},
        {{0, 10, true}, {0, 0, 10, 0, 10}},
    };
    for (const auto& c : cases) {
        // The counter remembers where it stands between calls, so each rule needs a fresh one.
        ItemCounter counter(c.rule);
        std::vector<qint64> numbers;
        for (const QString& location : order) numbers.push_back(counter.Next(location));
        EXPECT_EQ(numbers, c.numbers)
            << c.rule.start << " by " << c.rule.step << " per folder " << c.rule.perFolder;
    }
    EXPECT_EQ(ParentNameOf(QStringLiteral("/m/Disc 1/x.mp3")), QStringLiteral("Disc 1"));
    EXPECT_EQ(ParentNameOf(QStringLiteral("/x.mp3")), QString());
}

}  // namespace
}  // namespace saffrel
