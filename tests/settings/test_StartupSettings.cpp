// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "settings/StartupSettings.h"

namespace saffrel {
namespace {

// Checks how ReadStartupSettings turns a settings document into one result that holds the values,
// the step where reading ended and the error for the key that ended it. The documents are built
// from bytes in memory, so the disk plays no part. The first test reads to the end, the second
// stops at one step after another, and the last is refused before a value is taken.
QString U(const char* s) { return QString::fromUtf8(s); }

TEST(ReadStartupSettings, AFileWithEveryValueReadableIsReadWhole) {
    const IniDocument doc = IniDocument::FromBytes(
        "[System]\nDirPath=/music\nFront=True\n[Window]\nTop=12\nWindowWidth=8000\n"
        "[Player]\nRepeat=2\n[List]\nLoadChk=0\n[Extension]\nHistory=1\n");
    // The two defaults differ, so taking the wrong one for Left would give 100 and fail.
    const StartupSettings read = ReadStartupSettings(doc, 100, 200);
    EXPECT_EQ(read.failedStep, StartupStep::Done);
    EXPECT_FALSE(read.error.has_value());
    EXPECT_TRUE(read.Complete(StartupStep::Extension));
    EXPECT_EQ(read.settings.DirPath, U("/music"));
    EXPECT_EQ(read.window.Top, 12);
    EXPECT_EQ(read.window.Left, 200);  // missing: the caller's default
    EXPECT_EQ(read.window.WindowWidth, 8000);
    EXPECT_EQ(read.repeat, 2);
    EXPECT_EQ(read.settings.LoadChk, 0);
    EXPECT_TRUE(read.front);
    EXPECT_EQ(read.settings.History, 1);
}

// The reading stops at the first refused value, names it, keeps what came before it and leaves
// every later step at its defaults: the window then writes back exactly that, and the tool refuses
// the same files the window refuses.
TEST(ReadStartupSettings, StopsAtTheFirstRefusedValueKeepingWhatCameBefore) {
    // Every step has a readable value before the refused one, so each case shows both sides.
    const QByteArray window = "[Window]\nTop=12\n";
    const QByteArray good = window + "[Player]\nRepeat=1\n[List]\nLoadChk=0\n";
    struct Case {
        const char* name;
        QByteArray file;
        StartupStep failed;
        const char* key;
    };
    // Reading follows the order of the steps, not of the lines: Front=maybe is on the file's
    // second line, yet Top, Repeat and LoadChk below it are still kept.
    const Case cases[] = {
        {"negative height", window + "WindowHeight=-1\n[Player]\nRepeat=1\n", StartupStep::Window,
         "WindowHeight"},
        {"repeat the box cannot show", window + "[Player]\nRepeat=3\n[List]\nLoadChk=0\n",
         StartupStep::Repeat, "Repeat"},
        {"a remaining value beyond 16 bits", good + "[Find]\nFilterChk=70000\n", StartupStep::Remaining,
         "FilterChk"},
        {"front that is no word", "[System]\nFront=maybe\n" + good, StartupStep::Front, "Front"},
        {"an extension value beyond 16 bits",
         "[System]\nFront=False\n" + good + "[Extension]\nExtraFormats=1\nHistory=99999\n",
         StartupStep::Extension, "History"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StartupSettings read = ReadStartupSettings(IniDocument::FromBytes(c.file), 0, 0);
        EXPECT_EQ(read.failedStep, c.failed);
        ASSERT_TRUE(read.error.has_value());
        EXPECT_EQ(read.error->Key, U(c.key));
        EXPECT_TRUE(read.Complete(StartupStep::SystemPaths));
        EXPECT_FALSE(read.Complete(c.failed));
        EXPECT_EQ(read.window.Top, 12);
        // The comparison needs StartupStep to be declared in reading order. A Window or Repeat
        // failure leaves repeat at 0 and LoadChk at 1, although those files store Repeat or
        // LoadChk.
        if (c.failed > StartupStep::Repeat) {
            EXPECT_EQ(read.repeat, 1);
            EXPECT_EQ(read.settings.LoadChk, 0);
        } else {
            EXPECT_EQ(read.repeat, 0);
            EXPECT_EQ(read.settings.LoadChk, 1);
        }
        EXPECT_FALSE(read.front);
        EXPECT_EQ(read.settings.History, 0);
        // ExtraFormats comes before History within the same step, so a failed step still keeps
        // what it had read.
        EXPECT_EQ(read.settings.ExtraFormats, c.failed == StartupStep::Extension ? 1 : 0);
    }
}

TEST(ReadStartupSettings, AFileTooLargeToReadFailsAtTheFirstStepNamingNoKey) {
    // The document is 19 bytes over the limit, so even ErrSkip at its start is not taken.
    const StartupSettings read = ReadStartupSettings(
        IniDocument::FromBytes("[Update]\nErrSkip=1\n" + QByteArray(kIniByteLimit, ' ')), 0, 0);
    EXPECT_EQ(read.failedStep, StartupStep::SystemPaths);
    ASSERT_TRUE(read.error.has_value());
    EXPECT_TRUE(read.error->Key.isEmpty());
    EXPECT_EQ(read.settings.ErrSkip, 0);
}

}  // namespace
}  // namespace saffrel
