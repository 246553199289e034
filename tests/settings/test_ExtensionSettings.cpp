// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "IniTestFiles.h"
#include "settings/ExtensionSettings.h"
#include "settings/SettingsStore.h"

namespace saffrel {
namespace {

using test::ReadAll;
using test::WriteAll;

// Checks how the [Extension] section of the settings file is written and read back, mostly by a
// round trip through a file in a temporary folder. WriteAllSettings merges values into whatever
// the file already holds, so tests put a known content there first and then compare the bytes or
// read them again with ReadBack. The main rule is that values at their defaults add nothing new to
// a file, while a section or key already there is kept and updated. Reading stops at the first bad
// number and names its key.
QString U(const char* s) { return QString::fromUtf8(s); }

class ExtensionSettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(U("saffrel.ini"));
    }
    // Everything the start-up reads, in its order.
    static Settings ReadBack(const QString& path) {
        const IniDocument doc = IniDocument::Load(path);
        Settings s;
        // EXPECT is needed here because the ASSERT macros leave with a plain return, which does
        // not compile in a function that returns Settings.
        EXPECT_TRUE(ReadSystemPaths(doc, s).HasValue());
        EXPECT_TRUE(ReadRemainingSettings(doc, s).HasValue());
        EXPECT_TRUE(ReadExtensionSettings(doc, s).HasValue());
        return s;
    }
    QTemporaryDir dir_;
    QString path_;
};

TEST_F(ExtensionSettingsFile, DefaultsLeaveTheFileAsItAlwaysWas) {
    ASSERT_TRUE(WriteAllSettings(path_, Settings{}, WindowState{}));
    const QByteArray fresh = ReadAll(path_);
    EXPECT_FALSE(fresh.contains("Extension"));
    EXPECT_FALSE(fresh.contains("RenameFormat"));

    // A file the user edited by hand, with its own line ends and a comment, comes back byte for byte.
    QByteArray edited = fresh;
    edited.replace("\n", "\r\n");
    edited.prepend("; my settings\r\n");
    ASSERT_TRUE(WriteAll(path_, edited));
    ASSERT_TRUE(WriteAllSettings(path_, Settings{}, WindowState{}));
    EXPECT_EQ(ReadAll(path_), edited);
}

TEST_F(ExtensionSettingsFile, AnUnknownTextEncodingReadsAsTheDefault) {
    for (const char* stored : {"latin1", "CP1252", "", "utf8"}) {
        ASSERT_TRUE(WriteAll(path_, QByteArray("[Extension]\nTextEncoding=") + stored + "\n"));
        // An unknown name is no error: the reading succeeds and falls back to cp932, whereas a bad
        // number makes it fail. Even "utf8" is not a name it knows.
        EXPECT_EQ(ReadBack(path_).TextEncoding, U("cp932")) << stored;
    }
    ASSERT_TRUE(WriteAll(path_, "[Extension]\nTextEncoding=euc-jp\n"));
    const Settings s = ReadBack(path_);
    EXPECT_EQ(s.TextEncoding, U("euc-jp"));
    EXPECT_EQ(TextEncodingOf(s), TextEncoding::EucJp);
}

TEST_F(ExtensionSettingsFile, ChangedValuesAddTheSectionAtTheEnd) {
    // Each row moves a single field off its default, to show that any one of them is enough to
    // bring in the section.
    const struct {
        const char* what;
        void (*change)(Settings&);
    } changes[] = {
        {"ExtraFormats", [](Settings& s) { s.ExtraFormats = 1; }},
        {"RenameFormat", [](Settings& s) { s.RenameFormat = U("[%track% ]%title%"); }},
        {"History", [](Settings& s) { s.History = 1; }},
        {"ForwardPaths", [](Settings& s) { s.ForwardPaths = 1; }},
        {"TextEncoding", [](Settings& s) { s.TextEncoding = U("auto"); }},
    };
    ASSERT_TRUE(WriteAllSettings(path_, Settings{}, WindowState{}));
    const QByteArray defaults = ReadAll(path_);
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        // Puts the default file back for each row; a section left by the row before would be kept
        // and spoil the comparison.
        ASSERT_TRUE(WriteAll(path_, defaults));
        Settings s;
        c.change(s);
        ASSERT_TRUE(WriteAllSettings(path_, s, WindowState{}));
        const QByteArray bytes = ReadAll(path_);
        // The old bytes must stand unchanged in front, so that whatever follows defaults.size() is
        // exactly the added section.
        ASSERT_TRUE(bytes.startsWith(defaults));
        Settings expected;
        c.change(expected);
        // The first four keys are written together even if only one changed: for the History row
        // they are ExtraFormats=0, RenameFormat=%title%, History=1 and ForwardPaths=0.
        QByteArray section = "[Extension]\nExtraFormats=" + QByteArray::number(expected.ExtraFormats) +
                             "\nRenameFormat=" + expected.RenameFormat.toUtf8() +
                             "\nHistory=" + QByteArray::number(expected.History) +
                             "\nForwardPaths=" + QByteArray::number(expected.ForwardPaths) + "\n";
        // The encoding joins the section only when it is not the default.
        if (expected.TextEncoding != Settings{}.TextEncoding)
            section += "TextEncoding=" + expected.TextEncoding.toUtf8() + "\n";
        EXPECT_EQ(bytes.mid(defaults.size()), section);
        const Settings r = ReadBack(path_);
        EXPECT_EQ(r.ExtraFormats, expected.ExtraFormats);
        EXPECT_EQ(r.RenameFormat, expected.RenameFormat);
        EXPECT_EQ(r.History, expected.History);
        EXPECT_EQ(r.TextEncoding, expected.TextEncoding);
        EXPECT_EQ(r.ForwardPaths, expected.ForwardPaths);
    }
}

TEST_F(ExtensionSettingsFile, AnExistingSectionIsKeptWhenTheValuesReturnToTheirDefaults) {
    ASSERT_TRUE(WriteAll(path_, "[Extension]\nHistory=1\n[Find]\nFilterChk=1\n"));
    Settings s = ReadBack(path_);
    EXPECT_EQ(s.History, 1);
    s.History = 0;
    ASSERT_TRUE(WriteAllSettings(path_, s, WindowState{}));
    const IniDocument doc = IniDocument::Load(path_);
    EXPECT_EQ(doc.Value(U("Extension"), U("History")), U("0"));
    // The file held only History, so this key was added: a section that exists is filled up with
    // its defaults, though a file without one would not get it.
    EXPECT_EQ(doc.Value(U("Extension"), U("RenameFormat")), U("%title%"));
    // The section stays where the user put it.
    EXPECT_TRUE(ReadAll(path_).startsWith("[Extension]\nHistory=0\n"));
}

TEST_F(ExtensionSettingsFile, TextsSurviveARestartAndBadNumbersStopTheReading) {
    Settings s;
    // Leading blanks, quotes, brackets, Japanese text and 10000 further characters must all
    // return, so neither trimming nor a fixed buffer may touch the value.
    s.RenameFormat = U("  [%disc%-]%track% %title% \"live\" 曲") + QString(10000, QLatin1Char('x'));
    ASSERT_TRUE(WriteAllSettings(path_, s, WindowState{}));
    EXPECT_EQ(ReadBack(path_).RenameFormat, s.RenameFormat);

    // A missing key takes its default; a present empty one stays empty, as everywhere in the file.
    Settings partial;
    // Section and key are found whatever their letter case.
    ASSERT_TRUE(
        ReadExtensionSettings(IniDocument::FromBytes("[extension]\nrenameformat=\n"), partial).HasValue());
    EXPECT_EQ(partial.RenameFormat, QString());
    EXPECT_EQ(partial.ExtraFormats, 0);

    Settings broken;
    const Result<void, SettingsError> failure = ReadExtensionSettings(
        IniDocument::FromBytes("[Extension]\nExtraFormats=1\nRenameFormat=%artist%\nHistory=70000\n"
                               "ForwardPaths=1\n"),
        broken);
    ASSERT_FALSE(failure.HasValue());
    EXPECT_EQ(failure.Error().Section, U("Extension"));
    EXPECT_EQ(failure.Error().Key, U("History"));
    // Values are stored one by one as they are read, so a failure at History leaves the two before
    // it in place. A caller that sees an error holds partly filled settings.
    EXPECT_EQ(broken.ExtraFormats, 1);
    EXPECT_EQ(broken.RenameFormat, U("%artist%"));
    EXPECT_EQ(broken.History, 0);
    EXPECT_EQ(broken.ForwardPaths, 0) << "values after the broken one keep their defaults";
}

TEST_F(ExtensionSettingsFile, TheCounterKeysJoinOnlyWhenTheyMatter) {
    // A section the file already keeps does not grow for counter keys at their defaults.
    ASSERT_TRUE(WriteAll(path_, "[Extension]\nHistory=1\n"));
    Settings s = ReadBack(path_);
    ASSERT_TRUE(WriteAllSettings(path_, s, WindowState{}));
    EXPECT_FALSE(ReadAll(path_).contains("Counter"));

    // The lowest int is written as -2147483647 - 1 because 2147483648 alone does not fit an int.
    // The rows take the counter numbers to both ends of their range.
    const struct {
        const char* what;
        void (*change)(Settings&);
        const char* line;
    } changes[] = {
        {"start", [](Settings& v) { v.CounterStart = -2147483647 - 1; }, "CounterStart=-2147483648\n"},
        {"step", [](Settings& v) { v.CounterStep = 2147483647; }, "CounterStep=2147483647\n"},
        {"per folder", [](Settings& v) { v.CounterPerFolder = 1; }, "CounterPerFolder=1\n"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        // Starts each row without a file, since a counter key written by the row before would be
        // kept and could stand after the expected line.
        QFile::remove(path_);
        ASSERT_TRUE(WriteAllSettings(path_, Settings{}, WindowState{}));
        Settings changed;
        c.change(changed);
        ASSERT_TRUE(WriteAllSettings(path_, changed, WindowState{}));
        // Only the changed counter key joins, as the last line of the section.
        EXPECT_TRUE(ReadAll(path_).endsWith(c.line));
        const Settings r = ReadBack(path_);
        EXPECT_EQ(r.CounterStart, changed.CounterStart);
        EXPECT_EQ(r.CounterStep, changed.CounterStep);
        EXPECT_EQ(r.CounterPerFolder, changed.CounterPerFolder);
        // Back at its default, a key the file holds is kept, with the default.
        ASSERT_TRUE(WriteAllSettings(path_, Settings{}, WindowState{}));
        EXPECT_EQ(ReadBack(path_).CounterStart, 1);
        // The part before the equals sign is the bare key, for example CounterStep, since the
        // value has changed back.
        EXPECT_TRUE(ReadAll(path_).contains(QByteArray(c.line).split('=').front()));
    }
}

TEST_F(ExtensionSettingsFile, ACounterNumberThatIsNoIntegerStopsTheReading) {
    // 2147483648 and -2147483649 lie one step outside the int range. 1e3 and 12abc show that the
    // whole text must be an integer, not just its start, and an empty value is refused too.
    // CounterPerFolder has a narrower range, as 40000 would fit an int.
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {"CounterStart=2147483648\n", "CounterStart"},
        {"CounterStart=1e3\n", "CounterStart"},
        {"CounterStep=\n", "CounterStep"},
        {"CounterStep=-2147483649\n", "CounterStep"},
        {"CounterStep=12abc\n", "CounterStep"},
        {"CounterPerFolder=40000\n", "CounterPerFolder"},
    };
    for (const auto& c : cases) {
        Settings s;
        const Result<void, SettingsError> read =
            ReadExtensionSettings(IniDocument::FromBytes(QByteArray("[Extension]\nHistory=1\n") + c.text), s);
        ASSERT_FALSE(read.HasValue()) << c.text;
        EXPECT_EQ(read.Error().Key, U(c.key));
        EXPECT_EQ(s.CounterStart, 1) << "nothing is wrapped into another number";
        EXPECT_EQ(s.CounterStep, 1);
        // History is read before the counter keys, so its value is already stored when one of them
        // fails.
        EXPECT_EQ(s.History, 1);
    }
    Settings s;
    // Blanks around the number and a plus sign are accepted.
    ASSERT_TRUE(
        ReadExtensionSettings(IniDocument::FromBytes("[Extension]\nCounterStart= -5 \nCounterStep=+3\n"), s)
            .HasValue());
    EXPECT_EQ(s.CounterStart, -5);
    EXPECT_EQ(s.CounterStep, 3);
}

}  // namespace
}  // namespace saffrel
