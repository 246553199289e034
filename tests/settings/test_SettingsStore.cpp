// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <random>

#include "IniTestFiles.h"
#include "settings/SettingsStore.h"

namespace saffrel {
namespace {

using test::Entries;
using test::ReadAll;
using test::WriteAll;

// Decodes as UTF-8, so the escapes "\xe9\x9f\xb3" in the tests below become one character and not
// three. The tables keep plain char pointers and pass them through here when used.
QString U(const char* s) { return QString::fromUtf8(s); }
QByteArray B(const char* s) { return QByteArray(s); }

// ---- where the file lives ------------------------------------------------------------------------

TEST(SettingsFilePath, BesideTheExecutableOrInTheUsersConfigFolder) {
    // An empty override or xdg stands for "not set"; writable is the answer the faked folder check
    // gives for whatever folder it is asked about.
    struct Case {
        const char* name;
        const char* exe;
        const char* override;
        const char* xdg;
        bool writable;
        const char* expected;
    };
    // Only the last suffix of the program's name gives way to .ini: my.tool.bin becomes
    // my.tool.ini, while saffrel, which has none, simply gains it. A relative XDG_CONFIG_HOME
    // counts as unset, so that row ends in the same .config path below home as the row before it.
    const Case cases[] = {
        {"beside the executable", "/opt/app/saffrel", "", "", true, "/opt/app/saffrel.ini"},
        {"extension dropped", "/opt/app/my.tool.bin", "", "", true, "/opt/app/my.tool.ini"},
        {"root folder", "/saffrel", "", "", true, "/saffrel.ini"},
        {"override wins", "/opt/app/saffrel", "/elsewhere/s.ini", "/xdg", false, "/elsewhere/s.ini"},
        {"read-only folder: XDG_CONFIG_HOME", "/usr/bin/saffrel", "", "/cfg", false,
         "/cfg/saffrel/saffrel.ini"},
        {"read-only folder: no XDG_CONFIG_HOME", "/usr/bin/saffrel", "", "", false,
         "/home/u/.config/saffrel/saffrel.ini"},
        {"relative XDG_CONFIG_HOME is ignored", "/usr/bin/saffrel", "", "rel/cfg", false,
         "/home/u/.config/saffrel/saffrel.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsPathEnvironment env;
        env.settingsOverride = U(c.override);
        env.xdgConfigHome = U(c.xdg);
        env.home = U("/home/u");
        QStringList asked;
        const bool writable = c.writable;
        // The faked check records each folder it is asked about, so the test can see where the
        // function looked as well as what it returned. No real folder is touched.
        env.folderWritable = [&asked, writable](const QString& folder) {
            asked << folder;
            return writable;
        };
        EXPECT_EQ(SettingsFilePath(U(c.exe), env), U(c.expected));
        // An empty list is accepted because a path can be settled without asking, for example by
        // an override. If there was a question, the first one has to be about the program's own
        // folder, "/opt/app" for "/opt/app/saffrel"; later questions are left open.
        if (!asked.isEmpty()) {
            EXPECT_EQ(asked.front(), QFileInfo(U(c.exe)).absolutePath());
        }
    }
}

// The bin folder of the install prefix is never written, even where it could be (root): the file
// goes to the per-user configuration folder unless one already lies beside the program.
TEST(SettingsFilePath, AnInstalledProgramKeepsItsFileInTheUsersConfigFolder) {
    // The deciding fact is whether the program's folder is installBin. If it is, besideExists
    // picks between the two places and writable plays no part; if it is not, writable decides as
    // in the test above.
    struct Case {
        const char* name;
        const char* exe;
        const char* installBin;
        bool writable;
        bool besideExists;
        const char* override;
        const char* expected;
    };
    // The folder comparison must ignore a trailing slash, yet match the whole folder and not a
    // prefix: "/usr/bin/sub" lies below "/usr/bin" but still keeps its file beside the program. An
    // empty install folder matches nothing.
    const Case cases[] = {
        {"installed, run as root", "/usr/bin/saffrel", "/usr/bin", true, false, "",
         "/cfg/saffrel/saffrel.ini"},
        {"installed, run as a user", "/usr/bin/saffrel", "/usr/bin", false, false, "",
         "/cfg/saffrel/saffrel.ini"},
        {"installed, a file beside it is still used", "/usr/bin/saffrel", "/usr/bin", true, true, "",
         "/usr/bin/saffrel.ini"},
        {"installed, a file beside it in a read-only folder", "/usr/bin/saffrel", "/usr/bin", false, true, "",
         "/usr/bin/saffrel.ini"},
        {"install folder spelled with a trailing slash", "/usr/local/bin/saffrel", "/usr/local/bin/", true,
         false, "", "/cfg/saffrel/saffrel.ini"},
        {"installed, the override wins", "/usr/bin/saffrel", "/usr/bin", true, false, "/x/s.ini", "/x/s.ini"},
        {"another prefix's bin folder is elsewhere", "/usr/bin/saffrel", "/usr/local/bin", true, false, "",
         "/usr/bin/saffrel.ini"},
        {"a folder below the install folder is elsewhere", "/usr/bin/sub/saffrel", "/usr/bin", true, false,
         "", "/usr/bin/sub/saffrel.ini"},
        {"a build folder is elsewhere", "/src/build/bin/saffrel", "/usr/bin", true, false, "",
         "/src/build/bin/saffrel.ini"},
        {"a read-only folder elsewhere", "/opt/ro/saffrel", "/usr/bin", false, false, "",
         "/cfg/saffrel/saffrel.ini"},
        {"no install folder known", "/usr/bin/saffrel", "", true, false, "", "/usr/bin/saffrel.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsPathEnvironment env;
        env.settingsOverride = U(c.override);
        env.xdgConfigHome = U("/cfg");
        env.home = U("/root");
        env.installBinFolder = U(c.installBin);
        const bool writable = c.writable;
        env.folderWritable = [writable](const QString&) { return writable; };
        QStringList looked;
        const bool exists = c.besideExists;
        // Answers the same for whatever path it is given, so the path itself is recorded and
        // checked after the call.
        env.fileExists = [&looked, exists](const QString& file) {
            looked << file;
            return exists;
        };
        EXPECT_EQ(SettingsFilePath(U(c.exe), env), U(c.expected));
        // Passes when nothing was looked up, and otherwise allows just the one candidate beside
        // the program. The fixed name works because the program is called saffrel in each row.
        for (const QString& file : looked)
            EXPECT_EQ(file, QFileInfo(U(c.exe)).absolutePath() + U("/saffrel.ini"));
    }
}

// Uses the overload without an environment argument, which takes its facts from the running
// process. The temporary folder is writable and is no install folder, so the file is expected
// beside the made-up program path, which need not exist.
TEST(SettingsFilePath, ProcessEnvironment) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exe = dir.filePath(U("saffrel"));
    // The variable may already be set in the shell that runs the tests, and would then win over
    // the folder of the program.
    qunsetenv("SAFFREL_SETTINGS");
    EXPECT_EQ(SettingsFilePath(exe), dir.filePath(U("saffrel.ini")));
    qputenv("SAFFREL_SETTINGS", "/some/where.ini");
    EXPECT_EQ(SettingsFilePath(exe), U("/some/where.ini"));
    // The environment belongs to the whole process, so a variable left set would reach the tests
    // that run after this one. The checks above are EXPECT and not ASSERT, so a failure there
    // still gets to this line.
    qunsetenv("SAFFREL_SETTINGS");
}

// ---- the keys, as the file holds them --------------------------------------------------------

enum class Kind { Int, Text, SpaceText, TextNumber, Boolean };
// One stored key and the way its value is read. The pointers refer to string literals, so a Key
// can be copied freely and outlives the function that built it.
struct Key {
    const char* section;
    const char* key;
    // Int keys read leniently, so text without digits gives 0. TextNumber and Boolean keys refuse
    // what they cannot parse. SpaceText has the extra [SPACE] spelling for a single blank.
    Kind kind;
};

// The keys after the repeat box, in the order they are read at start-up.
std::vector<Key> RemainingKeys() {
    // The order is part of the contract: FailureKeepsEarlierValuesAndDefaultsTheRest takes the
    // index in this list as the reading order. A key moved or inserted in the reader has to move
    // here too, or the keys around it are expected on the wrong side of a failure.
    std::vector<Key> keys = {{"Modify", "ReviceFlag", Kind::Int}, {"Modify", "ReviceText", Kind::Text}};
    static const char* const pairKeys[5][3] = {{"ReplaceFlag0", "ReplaceObject0", "ReplaceRepace0"},
                                               {"ReplaceFlag1", "ReplaceObject1", "ReplaceRepace1"},
                                               {"ReplaceFlag2", "ReplaceObject2", "ReplaceRepace2"},
                                               {"ReplaceFlag3", "ReplaceObject3", "ReplaceRepace3"},
                                               {"ReplaceFlag4", "ReplaceObject4", "ReplaceRepace4"}};
    // Flag, object and replacement of one row are read together before the next row starts. With
    // two keys ahead of them, row 0 takes indexes 2 to 4 and row 2 starts with ReplaceFlag2 at
    // index 8.
    for (const auto& p : pairKeys) {
        keys.push_back({"Modify", p[0], Kind::Int});
        keys.push_back({"Modify", p[1], Kind::SpaceText});
        keys.push_back({"Modify", p[2], Kind::SpaceText});
    }
    for (const char* k :
         {"FindCtrl", "IgnoreCase", "Upper", "Lower", "Proper", "Wide", "Narrow", "NonUnload"})
        keys.push_back({"Modify", k, Kind::Int});
    for (const char* k : {"ErrSkip", "UpdateErrChk", "UpdateRemChk", "AutoUpdate"})
        keys.push_back({"Update", k, Kind::Int});
    for (const char* k : {"NoTitleSkip", "RenameErrChk", "RenameModify", "InjusticeChk"})
        keys.push_back({"Rename", k, Kind::Int});
    // LoadChk and DeltoTrashBox sit next to each other but are parsed by different rules, which is
    // why they are not part of a loop of Int keys.
    keys.push_back({"List", "LoadChk", Kind::TextNumber});
    keys.push_back({"List", "DeltoTrashBox", Kind::Boolean});
    for (const char* k : {"DelCompMsg", "LoadRemove", "SubFolder"}) keys.push_back({"List", k, Kind::Int});
    for (const char* k : {"FilterChk", "ExtEtc", "ExtHTML", "ExtMusic", "ExtText"})
        keys.push_back({"Find", k, Kind::Int});
    for (const char* k : {"ExtEtcText", "ExtHTMLText", "ExtMusicText", "ExtTextText"})
        keys.push_back({"Find", k, Kind::Text});
    keys.push_back({"System", "LoadTime", Kind::Int});
    keys.push_back({"System", "Msgbox", Kind::Int});
    keys.push_back({"Move", "RemainList", Kind::Int});
    keys.push_back({"Player", "AllPlay", Kind::Int});
    return keys;
}

// A value for every key that differs from its default.
QString OtherValue(const Key& k, size_t i) {
    // There is no default label, so a compiler that checks switches over enums can point out a new
    // Kind that has no value here.
    switch (k.kind) {
        case Kind::Int:
        case Kind::TextNumber:
            // The number default values are 0 or 1, so 100 and up always differs. The index also
            // makes each number unique: ErrSkip at index 25 gets "125" and UpdateErrChk "126", so
            // two keys swapped by the reader or the writer show up.
            return QString::number(100 + static_cast<int>(i));
        case Kind::Text:
        case Kind::SpaceText:
            // Carries the key's own name, so texts are unique as well. The blank is in the middle,
            // where neither trimming nor the [SPACE] rule applies.
            return U("text ") + U(k.key);
        case Kind::Boolean:
            // Differs from the default only because DeltoTrashBox, the one Boolean key in the
            // list, defaults to True. A Boolean key that defaults to False would need "True" here.
            return U("False");
    }
    return {};
}

// Builds the file through IniDocument, so section grouping and quoting are the writer's own. The
// value comes from a callback by index, which lets a caller replace a single entry with a broken
// one.
QByteArray FileWith(const std::vector<Key>& keys, const std::function<QString(size_t)>& value) {
    IniDocument doc;
    for (size_t i = 0; i < keys.size(); ++i) doc.WriteString(U(keys[i].section), U(keys[i].key), value(i));
    return doc.ToBytes();
}

// The record as the shutdown would write it, so two records compare key by key.
IniDocument Dump(const Settings& s) {
    // Starts from an empty document and a default WindowState, so geometry, repeat and front are
    // the same in each dump and any difference between two dumps comes from Settings.
    IniDocument doc;
    WriteAllSettings(doc, s, WindowState{});
    // AutoUpdate is never written at shutdown; put it in for the comparison.
    doc.WriteString(U("Update"), U("AutoUpdate"), QString::number(s.AutoUpdate));
    return doc;
}

// The fallback is a text that no test stores, so a key that was never written fails the comparison
// with a readable message instead of passing for an empty value.
QString Stored(const IniDocument& doc, const Key& k) {
    return doc.ReadString(U(k.section), U(k.key), U("<missing>"));
}

TEST(ReadSettings, NoFileGivesEveryDefault) {
    const IniDocument none;
    Settings s;
    s.ExtHTMLText.clear();  // must come back from the defaults, not from what was there
    s.UpdateErrChk = 0;
    EXPECT_TRUE(ReadSystemPaths(none, s).HasValue());
    // Top and Left have no fixed default: the caller passes them in, Top first. Two different
    // numbers make a mix-up of the two visible below.
    WindowSettings w;
    EXPECT_TRUE(ReadWindowSettings(none, 4000, 5000, w).HasValue());
    // Starts at a value that is not the default, as front does below, so a step that reports
    // success without setting its output is caught.
    qint16 repeat = 9;
    EXPECT_TRUE(ReadRepeat(none, repeat).HasValue());
    EXPECT_TRUE(ReadRemainingSettings(none, s).HasValue());
    bool front = true;
    EXPECT_TRUE(ReadFront(none, front).HasValue());

    // Compares the whole record at once; the single checks after it pin actual default values,
    // which two equal dumps alone would not do.
    EXPECT_EQ(Dump(s).ToBytes(), Dump(Settings{}).ToBytes());
    EXPECT_EQ(s.ExtHTMLText, U("htm html"));
    EXPECT_EQ(s.UpdateErrChk, 1);
    EXPECT_TRUE(s.DeltoTrashBox);
    EXPECT_EQ(s.LoadChk, 1);
    EXPECT_EQ(w.Top, 4000);
    EXPECT_EQ(w.Left, 5000);
    EXPECT_EQ(w.WindowHeight, 6655);
    EXPECT_EQ(w.WindowWidth, 9520);
    EXPECT_EQ(w.ColWidth, (std::array<std::int32_t, 6>{1800, 1800, 1800, 660, 900, 2300}));
    EXPECT_EQ(repeat, 0);
    EXPECT_FALSE(front);
}

// A file too large to be read is a start-up failure at the first step, and at every other step.
TEST(ReadSettings, FileTooLargeToReadStopsEveryStep) {
    // The 19 bytes of valid text in front of the blanks put the size just over kIniByteLimit.
    // ErrSkip=1 is there so that the last check can tell whether any content got through.
    const IniDocument huge = IniDocument::FromBytes("[Update]\nErrSkip=1\n" + QByteArray(kIniByteLimit, ' '));
    ASSERT_TRUE(huge.TooLarge());
    Settings s;
    WindowSettings w;
    qint16 repeat = 0;
    bool front = false;
    // The steps in a braced list run from left to right, all on the same outputs. None is skipped
    // after the first failure, so each one has to refuse the document by itself.
    const std::vector<Result<void, SettingsError>> steps = {
        ReadSystemPaths(huge, s), ReadWindowSettings(huge, 0, 0, w), ReadRepeat(huge, repeat),
        ReadRemainingSettings(huge, s), ReadFront(huge, front)};
    for (const auto& step : steps) {
        ASSERT_FALSE(step.HasValue());
        // No single key is to blame for the size, so Key stays empty and Reason has to carry the
        // message. A broken value, by contrast, is reported with its key.
        EXPECT_TRUE(step.Error().Key.isEmpty());
        EXPECT_FALSE(step.Error().Reason.isEmpty());
    }
    EXPECT_EQ(s.ErrSkip, 0);
}

TEST(ReadSettings, EveryKeyIsReadUnderItsName) {
    const std::vector<Key> keys = RemainingKeys();
    // Since each key has its own value, a key read under a wrong name leaves a default behind, and
    // one read into the wrong field shows another key's value.
    const QByteArray file = FileWith(keys, [&](size_t i) { return OtherValue(keys[i], i); });
    Settings s;
    ASSERT_TRUE(ReadRemainingSettings(IniDocument::FromBytes(file), s).HasValue());
    const IniDocument dump = Dump(s);
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i].key);
        EXPECT_EQ(Stored(dump, keys[i]), OtherValue(keys[i], i));
    }
}

// A broken value keeps what was read before it and leaves it and everything after it at the
// defaults, so the repaired file holds defaults from there on.
TEST(ReadSettings, FailureKeepsEarlierValuesAndDefaultsTheRest) {
    struct Case {
        const char* key;
        const char* stored;
    };
    // Covers the ends of the list and the middle. With ReviceFlag, the first key, nothing is kept;
    // with AllPlay, the last, everything else is. "32768" and "-32769" are one step outside 16
    // bits, and "99999999999999999" does not even fit in 32. LoadChk and DeltoTrashBox also fail
    // on an empty value.
    const Case cases[] = {
        {"ReviceFlag", "32768"},   {"ReplaceFlag2", "-32769"},
        {"UpdateErrChk", "40000"}, {"AutoUpdate", "99999999"},
        {"LoadChk", "abc"},        {"LoadChk", ""},
        {"LoadChk", "40000"},      {"LoadChk", "1e3"},
        {"DeltoTrashBox", "yes"},  {"DeltoTrashBox", ""},
        {"DelCompMsg", "65536"},   {"ExtText", "-40000"},
        {"AllPlay", "2147483647"}, {"Msgbox", "99999999999999999"},
    };
    const std::vector<Key> keys = RemainingKeys();
    const Settings defaults;
    const IniDocument defaultDump = Dump(defaults);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        // The list size serves as "not found", so a misspelled key in the table stops at the
        // ASSERT_LT instead of testing a file with nothing broken in it. The search goes by key
        // alone, which works because no key name occurs in two sections of the list.
        size_t broken = keys.size();
        for (size_t i = 0; i < keys.size(); ++i)
            if (QLatin1String(keys[i].key) == QLatin1String(c.key)) broken = i;
        ASSERT_LT(broken, keys.size());
        // All entries but the broken one are valid and differ from their defaults, including those
        // after it. If the reader carried on past the failure, their values would appear in the
        // dump.
        const QByteArray file =
            FileWith(keys, [&](size_t i) { return i == broken ? U(c.stored) : OtherValue(keys[i], i); });

        Settings s;
        const auto read = ReadRemainingSettings(IniDocument::FromBytes(file), s);
        ASSERT_FALSE(read.HasValue());
        EXPECT_EQ(read.Error().Section, U(keys[broken].section));
        EXPECT_EQ(read.Error().Key, U(c.key));
        // Quoted as the file holds it, never as the number it was clamped to.
        EXPECT_EQ(read.Error().Value, U(c.stored));
        EXPECT_FALSE(read.Error().Reason.isEmpty());
        const IniDocument dump = Dump(s);
        // For UpdateErrChk=40000 the broken index is 26: ErrSkip at 25 still holds 125, while
        // UpdateErrChk itself and all keys up to AllPlay at index 50 show their defaults.
        for (size_t i = 0; i < keys.size(); ++i) {
            SCOPED_TRACE(keys[i].key);
            EXPECT_EQ(Stored(dump, keys[i]),
                      i < broken ? OtherValue(keys[i], i) : Stored(defaultDump, keys[i]));
        }
    }
}

TEST(ReadSettings, SixteenBitRange) {
    // An empty expected means that the reading must fail.
    struct Case {
        const char* stored;
        std::optional<qint16> expected;
    };
    // Int keys take the leading digits and drop the rest, so "7x" is 7 and "x" or an empty value
    // is 0. Those are accepted; only a number outside -32768 to 32767 is refused.
    const Case cases[] = {{"32767", 32767},
                          {"-32768", -32768},
                          {"32768", std::nullopt},
                          {"-32769", std::nullopt},
                          {"2", 2},
                          {"7x", 7},
                          {"x", 0},
                          {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Settings s;
        // UpdateErrChk suits this test because its default is 1: a result of 0 proves that the
        // stored text was read and not replaced by the default. The line has no newline, so the
        // value ends with the data.
        const auto read =
            ReadRemainingSettings(IniDocument::FromBytes("[Update]\nUpdateErrChk=" + B(c.stored)), s);
        EXPECT_EQ(read.HasValue(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(s.UpdateErrChk, *c.expected);
        }
    }
}

TEST(ReadSettings, TextNumbersAndBooleanWords) {
    struct NumberCase {
        const char* text;
        std::optional<qint16> expected;
    };
    // Halves go to the even neighbour: 1.5 and 2.5 both give 2, and .5 gives 0. Blanks around the
    // number and a leading sign are accepted, but exponents, a second point, trailing letters and
    // a sign or point without digits are not.
    const NumberCase numbers[] = {
        {"1", 1},
        {" 3 ", 3},
        {"-1", -1},
        {"+4", 4},
        {"1.5", 2},
        {"2.5", 2},
        {"0.4", 0},
        {".5", 0},
        {"007", 7},
        {"32767", 32767},
        {"32768", std::nullopt},
        {"-32768", -32768},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1a", std::nullopt},
        {"1.2.3", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1e3", std::nullopt},
        {"99999999999999999999999999999999999999", std::nullopt},
    };
    for (const NumberCase& c : numbers) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseTextNumber(U(c.text)), c.expected);
    }
    struct WordCase {
        const char* text;
        std::optional<bool> expected;
    };
    // The words match in any letter case but only as a whole. Otherwise the text must be a number,
    // and anything but zero is true. 0.5 is true, so the number is not rounded first;
    // ParseTextNumber's rounding would make it 0.
    const WordCase words[] = {
        {"True", true},        {"true", true},     {"TRUE", true},
        {"False", false},      {"false", false},   {"fAlSe", false},
        {"0", false},          {"0.0", false},     {"1", true},
        {"-1", true},          {"2", true},        {"0.5", true},
        {"yes", std::nullopt}, {"", std::nullopt}, {"Truee", std::nullopt},
        {"on", std::nullopt},
    };
    for (const WordCase& c : words) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseBooleanWord(U(c.text)), c.expected);
    }
}

TEST(ReadSettings, SpaceRuleAndQuotedSpaces) {
    Settings s;
    // Unquoted blanks at the ends of a value are trimmed, so a value of two blanks is empty. A
    // lone blank therefore needs the [SPACE] mark or quotes to survive.
    ASSERT_TRUE(ReadRemainingSettings(IniDocument::FromBytes("[Modify]\n"
                                                             "ReviceText=  \n"
                                                             "ReplaceObject0=[SPACE]\n"
                                                             "ReplaceRepace0=  \n"
                                                             "ReplaceObject1=[space]\n"
                                                             "ReplaceRepace1= [SPACE] \n"
                                                             "ReplaceObject2=\" - \"\n"),
                                      s)
                    .HasValue());
    EXPECT_EQ(s.ReviceText, U(""));
    EXPECT_EQ(s.Replace[0].ReplaceObject, U(" "));
    EXPECT_EQ(s.Replace[0].ReplaceRepace, U(""));
    // The mark counts in capitals only; in small letters it is ordinary text. The next check shows
    // that trimming comes first, since " [SPACE] " is still recognised.
    EXPECT_EQ(s.Replace[1].ReplaceObject, U("[space]"));
    EXPECT_EQ(s.Replace[1].ReplaceRepace, U(" "));
    EXPECT_EQ(s.Replace[2].ReplaceObject, U(" - "));
}

// The first part covers accepted values and the second shows where reading stops at a negative
// size.
TEST(ReadSettings, WindowGeometry) {
    WindowSettings w;
    ASSERT_TRUE(
        ReadWindowSettings(IniDocument::FromBytes("[Window]\nTop=-300\nLeft=99999\nWindowHeight=7000.5\n"
                                                  "WindowWidth=8000\nCol4_Width=0\nCol6_Width=3000\n"),
                           10, 20, w)
            .HasValue());
    // Positions may be negative and are not limited to 16 bits. The height 7000.5 is cut at the
    // point and not rounded, a width of 0 is kept, and columns that are not stored take their
    // defaults.
    EXPECT_EQ(w.Top, -300);
    EXPECT_EQ(w.Left, 99999);
    EXPECT_EQ(w.WindowHeight, 7000);
    EXPECT_EQ(w.WindowWidth, 8000);
    EXPECT_EQ(w.ColWidth, (std::array<std::int32_t, 6>{1800, 1800, 1800, 0, 900, 3000}));

    // The numbers are the geometry expected after the failed read, not the stored values.
    struct Broken {
        const char* file;
        const char* key;
        std::int32_t height, width, col1, col3;
    };
    // Reading goes from position to height, width and then the columns by number. In the last row
    // Col1_Width=5 is kept, Col3_Width=-5 stops the reading and goes back to 1800, and the valid
    // Col4_Width=1 behind it is never taken. Its missing WindowWidth is no error and gives 9520.
    const Broken broken[] = {
        {"WindowHeight=-1\nWindowWidth=8000\nCol1_Width=5\n", "WindowHeight", 6655, 9520, 1800, 1800},
        {"WindowHeight=7000\nWindowWidth=-8000\nCol1_Width=5\n", "WindowWidth", 7000, 9520, 1800, 1800},
        {"WindowHeight=7000\nCol1_Width=5\nCol3_Width=-5\nCol4_Width=1\n", "Col3_Width", 7000, 9520, 5, 1800},
    };
    for (const Broken& c : broken) {
        SCOPED_TRACE(c.key);
        WindowSettings g;
        const auto read =
            ReadWindowSettings(IniDocument::FromBytes(B("[Window]\nTop=1\nLeft=2\n") + c.file), 10, 20, g);
        ASSERT_FALSE(read.HasValue());
        EXPECT_EQ(read.Error().Key, U(c.key));
        EXPECT_EQ(g.Top, 1);
        EXPECT_EQ(g.Left, 2);
        EXPECT_EQ(g.WindowHeight, c.height);
        EXPECT_EQ(g.WindowWidth, c.width);
        EXPECT_EQ(g.ColWidth[0], c.col1);
        EXPECT_EQ(g.ColWidth[2], c.col3);
        // Holds in all rows: column 4 comes after each of the failing keys, so it stays at its
        // default even where the file stores 1.
        EXPECT_EQ(g.ColWidth[3], 660);
    }
}

TEST(ReadSettings, RepeatPathsAndFront) {
    // The name in DirPath is stored as raw UTF-8 bytes. MovePath is quoted because the blanks at
    // its ends belong to the path.
    const IniDocument doc = IniDocument::FromBytes(
        "[System]\nDirPath=/music/\xe9\x9f\xb3\nMovePath=\" /with space/ "
        "\"\nFront=TRUE\n[Player]\nRepeat=1\n");
    Settings s;
    ASSERT_TRUE(ReadSystemPaths(doc, s).HasValue());
    EXPECT_EQ(s.DirPath, U("/music/\xe9\x9f\xb3"));
    EXPECT_EQ(s.MovePath, U(" /with space/ "));
    qint16 repeat = 0;
    ASSERT_TRUE(ReadRepeat(doc, repeat).HasValue());
    EXPECT_EQ(repeat, 1);
    bool front = false;
    ASSERT_TRUE(ReadFront(doc, front).HasValue());
    EXPECT_TRUE(front);

    // 5 is no value this test's files hold, so finding it again after each refused read proves
    // that ReadRepeat leaves its output alone on failure. A missing key is different: it sets 0,
    // as NoFileGivesEveryDefault shows.
    repeat = 5;
    const auto badRepeat = ReadRepeat(IniDocument::FromBytes("[Player]\nRepeat=70000\n"), repeat);
    ASSERT_FALSE(badRepeat.HasValue());
    EXPECT_EQ(badRepeat.Error().Key, U("Repeat"));
    EXPECT_EQ(repeat, 5);
    // A value the repeat box cannot show is refused by the reading itself, for every program.
    for (const char* text : {"[Player]\nRepeat=3\n", "[Player]\nRepeat=-1\n"}) {
        // 3 and -1 fit in 16 bits, unlike 70000 above, so it takes a check of its own to refuse
        // them.
        const auto unshown = ReadRepeat(IniDocument::FromBytes(text), repeat);
        ASSERT_FALSE(unshown.HasValue()) << text;
        EXPECT_EQ(unshown.Error().Key, U("Repeat"));
        EXPECT_EQ(repeat, 5);
    }
    // The successful read above left it true, which would spoil the last check.
    front = false;
    const auto badFront = ReadFront(IniDocument::FromBytes("[System]\nFront=yes\n"), front);
    ASSERT_FALSE(badFront.HasValue());
    EXPECT_EQ(badFront.Error().Key, U("Front"));
    EXPECT_EQ(badFront.Error().Value, U("yes"));
    EXPECT_FALSE(front);
}

// ---- writing ------------------------------------------------------------------------------------

const char kFreshFile[] =
    "[System]\n"
    "DirPath=\n"
    "MovePath=\n"
    "LoadTime=0\n"
    "Msgbox=0\n"
    "Front=False\n"
    "[Window]\n"
    "Top=1234\n"
    "Left=-5\n"
    "WindowHeight=6655\n"
    "WindowWidth=9520\n"
    "Col1_Width=1800\n"
    "Col2_Width=1800\n"
    "Col3_Width=1800\n"
    "Col4_Width=660\n"
    "Col5_Width=900\n"
    "Col6_Width=2300\n"
    "[Player]\n"
    "Repeat=0\n"
    "AllPlay=0\n"
    "[Modify]\n"
    "ReviceFlag=0\n"
    "ReviceText=\n"
    "ReplaceFlag0=0\nReplaceObject0=\nReplaceRepace0=\n"
    "ReplaceFlag1=0\nReplaceObject1=\nReplaceRepace1=\n"
    "ReplaceFlag2=0\nReplaceObject2=\nReplaceRepace2=\n"
    "ReplaceFlag3=0\nReplaceObject3=\nReplaceRepace3=\n"
    "ReplaceFlag4=0\nReplaceObject4=\nReplaceRepace4=\n"
    "FindCtrl=0\n"
    "IgnoreCase=0\n"
    "Upper=0\n"
    "Lower=0\n"
    "Proper=0\n"
    "Wide=0\n"
    "Narrow=0\n"
    "NonUnload=0\n"
    "[Update]\n"
    "ErrSkip=0\n"
    "UpdateErrChk=1\n"
    "UpdateRemChk=1\n"
    "[Rename]\n"
    "NoTitleSkip=1\n"
    "RenameErrChk=0\n"
    "RenameModify=0\n"
    "InjusticeChk=0\n"
    "[List]\n"
    "LoadChk=1\n"
    "DeltoTrashBox=True\n"
    "DelCompMsg=1\n"
    "LoadRemove=0\n"
    "SubFolder=0\n"
    "[Find]\n"
    "FilterChk=1\n"
    "ExtEtc=0\n"
    "ExtHTML=0\n"
    "ExtMusic=1\n"
    "ExtText=0\n"
    "ExtEtcText=\n"
    "ExtHTMLText=htm html\n"
    "ExtMusicText=mid midi wav mp3 mpg mpeg avi\n"
    "ExtTextText=txt doc\n"
    "[Move]\n"
    "RemainList=1\n";

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder of its
// own and nothing carries over between them.
class SettingsFile : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test works on a path in a
    // folder that could not be created.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(U("saffrel.ini"));
    }
    // Top and Left must agree with the lines in kFreshFile, which is compared byte for byte;
    // everything else in the state stays at its default. The negative Left also covers the sign.
    static WindowState Window() {
        WindowState w;
        w.geometry.Top = 1234;
        w.geometry.Left = -5;
        return w;
    }
    // Owns the folder and removes it with its contents when the fixture goes.
    QTemporaryDir dir_;
    // Only names the file. It does not exist until a test writes it, which some tests rely on.
    QString path_;
};

TEST_F(SettingsFile, FreshFileHoldsEveryKeyWithItsDefaultInOrder) {
    ASSERT_TRUE(WriteAllSettings(path_, Settings{}, Window()));
    EXPECT_EQ(ReadAll(path_), B(kFreshFile));
    // The settings file has to be alone in the folder, so saving may not leave a helper file
    // behind.
    EXPECT_EQ(Entries(dir_.path()), QStringList{U("saffrel.ini")});
}

// The values are chosen for what is hard to store: text beyond ASCII, blanks at the ends, a lone
// blank, quotes inside the text, a negative number and a very long text.
TEST_F(SettingsFile, WrittenValuesComeBack) {
    Settings s;
    s.DirPath = U("/music/\xe9\x9f\xb3\xe6\xa5\xbd/");
    s.MovePath = U(" /lead and trail/ ");
    s.ReviceText = U(" ");
    s.Replace[0].ReplaceObject = U(" ");
    s.Replace[0].ReplaceRepace = U(" - ");
    s.Replace[3].ReplaceObject = U("\"quoted\"");
    s.Replace[4].ReplaceFlag = 1;
    s.LoadChk = 0;
    s.DeltoTrashBox = false;
    s.UpdateErrChk = 2;
    s.Msgbox = -1;
    // A stored empty text has to stay empty. If it were taken for a missing key, the default "htm
    // html" would return.
    s.ExtHTMLText.clear();
    s.ExtEtcText = QString(400, QLatin1Char('e'));
    WindowState w = Window();
    w.repeat = 1;
    w.front = true;
    w.geometry.ColWidth[5] = 0;
    ASSERT_TRUE(WriteAllSettings(path_, s, w));

    // Looks at the raw bytes, because reading back alone cannot tell which spelling was used. The
    // same lone blank becomes [SPACE] for ReplaceObject0 but a quoted blank for ReviceText.
    const QByteArray bytes = ReadAll(path_);
    EXPECT_TRUE(bytes.contains("\nReplaceObject0=[SPACE]\n"));
    EXPECT_TRUE(bytes.contains("\nReviceText=\" \"\n"));
    EXPECT_TRUE(bytes.contains("\nDeltoTrashBox=False\n"));
    EXPECT_TRUE(bytes.contains("\nFront=True\n"));

    const IniDocument doc = IniDocument::Load(path_);
    Settings r;
    WindowSettings g;
    qint16 repeat = 0;
    bool front = false;
    ASSERT_TRUE(ReadSystemPaths(doc, r).HasValue());
    ASSERT_TRUE(ReadWindowSettings(doc, 0, 0, g).HasValue());
    ASSERT_TRUE(ReadRepeat(doc, repeat).HasValue());
    ASSERT_TRUE(ReadRemainingSettings(doc, r).HasValue());
    ASSERT_TRUE(ReadFront(doc, front).HasValue());
    // Both dumps go through the same writer, so a loss in the writer would be equal on both sides.
    // The checks on ReviceText and MovePath after it compare the values themselves.
    EXPECT_EQ(Dump(r).ToBytes(), Dump(s).ToBytes());
    EXPECT_EQ(r.ReviceText, U(" "));
    EXPECT_EQ(r.MovePath, U(" /lead and trail/ "));
    // Dump uses a default WindowState, so geometry, repeat and front are not covered by the
    // comparison above and need checks of their own.
    EXPECT_EQ(g.Top, 1234);
    EXPECT_EQ(g.Left, -5);
    EXPECT_EQ(g.ColWidth[5], 0);
    EXPECT_EQ(repeat, 1);
    EXPECT_TRUE(front);
}

TEST_F(SettingsFile, MinimisedOrMaximisedKeepsStoredGeometryAndAutoUpdateIsNeverWritten) {
    ASSERT_TRUE(WriteAll(path_, B("[Window]\r\nTop=11\r\nLeft=22\r\nWindowHeight=7000\r\nWindowWidth=8000\r\n"
                                  "Col1_Width=1\r\n[Update]\r\nAutoUpdate=1\r\n")));
    WindowState w = Window();
    // Holds back only position and size. Column widths are still written, which is why Col1_Width
    // goes from 1 to 1500 while Top stays 11 and not 1234.
    w.writeGeometry = false;
    w.geometry.ColWidth[0] = 1500;
    Settings s;
    s.AutoUpdate = 0;  // a pending switch: the file says 1, the running program 0
    ASSERT_TRUE(WriteAllSettings(path_, s, w));
    const IniDocument doc = IniDocument::Load(path_);
    EXPECT_EQ(doc.ReadInt(U("Window"), U("Top"), 0), 11);
    EXPECT_EQ(doc.ReadInt(U("Window"), U("Left"), 0), 22);
    EXPECT_EQ(doc.ReadInt(U("Window"), U("WindowHeight"), 0), 7000);
    EXPECT_EQ(doc.ReadInt(U("Window"), U("WindowWidth"), 0), 8000);
    EXPECT_EQ(doc.ReadInt(U("Window"), U("Col1_Width"), 0), 1500);
    EXPECT_EQ(ReadAutoUpdateFromFile(path_), 1);
    // The file's own line ends carry on into the keys added to it.
    EXPECT_FALSE(ReadAll(path_).replace("\r\n", "").contains('\n'));

    // The same in a document that never had the key: the shutdown write must not add it either.
    IniDocument fresh;
    WriteAllSettings(fresh, s, Window());
    EXPECT_FALSE(fresh.Value(U("Update"), U("AutoUpdate")));
}

TEST_F(SettingsFile, RepairAfterABrokenValueWritesDefaultsFromThereOn) {
    // LoadChk=abc is the first broken value in reading order. The entries after it are valid but
    // differ from the defaults, so the test can see them being replaced: false becomes True and
    // the empty ExtHTMLText becomes "htm html".
    ASSERT_TRUE(WriteAll(path_, B("[System]\nDirPath=/kept\n[Update]\nErrSkip=1\n[List]\nLoadChk=abc\n"
                                  "DeltoTrashBox=false\n[Find]\nExtHTMLText=\n")));
    Settings s;
    const IniDocument doc = IniDocument::Load(path_);
    // The paths have to be read into the same record first. Without this step DirPath would still
    // be empty when the record is written, and /kept would be lost.
    ASSERT_TRUE(ReadSystemPaths(doc, s).HasValue());
    const auto read = ReadRemainingSettings(doc, s);
    ASSERT_FALSE(read.HasValue());
    EXPECT_EQ(read.Error().Key, U("LoadChk"));
    ASSERT_TRUE(WriteAllSettings(path_, s, Window()));

    const IniDocument repaired = IniDocument::Load(path_);
    EXPECT_EQ(repaired.ReadString(U("System"), U("DirPath"), QString()), U("/kept"));
    EXPECT_EQ(repaired.ReadString(U("Update"), U("ErrSkip"), QString()), U("1"));
    EXPECT_EQ(repaired.ReadString(U("List"), U("LoadChk"), QString()), U("1"));
    EXPECT_EQ(repaired.ReadString(U("List"), U("DeltoTrashBox"), QString()), U("True"));
    EXPECT_EQ(repaired.ReadString(U("Find"), U("ExtHTMLText"), QString()), U("htm html"));
    // One repair has to be enough: the rewritten file must read without another failure.
    Settings again;
    EXPECT_TRUE(ReadRemainingSettings(repaired, again).HasValue());
}

TEST_F(SettingsFile, AutoUpdateGoesToTheFileAtOnce) {
    // No file exists yet, and that reads as 0 and not as an error.
    EXPECT_EQ(ReadAutoUpdateFromFile(path_), 0);
    ASSERT_TRUE(WriteAutoUpdate(path_, 1));
    // The file is created with this one key and no others, so the switch does not drag unsaved
    // settings along.
    EXPECT_EQ(ReadAll(path_), B("[Update]\nAutoUpdate=1\n"));
    EXPECT_EQ(ReadAutoUpdateFromFile(path_), 1);
    // A full write after the switch must leave the stored 1 in place, whatever the record holds.
    ASSERT_TRUE(WriteAllSettings(path_, Settings{}, Window()));
    EXPECT_EQ(ReadAutoUpdateFromFile(path_), 1);
    ASSERT_TRUE(WriteAutoUpdate(path_, 0));
    EXPECT_EQ(ReadAutoUpdateFromFile(path_), 0);

    // 70000 is outside 16 bits. The function has no way to report an error, so a value it cannot
    // take reads as 0.
    ASSERT_TRUE(WriteAll(path_, B("[Update]\nAutoUpdate=70000\n")));
    EXPECT_EQ(ReadAutoUpdateFromFile(path_), 0);
}

TEST_F(SettingsFile, MissingConfigFolderIsCreated) {
    // Two folder levels are missing here, so creating just the last one would not be enough.
    const QString nested = dir_.filePath(U("config/saffrel/saffrel.ini"));
    ASSERT_TRUE(WriteAllSettings(nested, Settings{}, Window()));
    EXPECT_EQ(ReadAll(nested), B(kFreshFile));
    EXPECT_EQ(Entries(dir_.filePath(U("config/saffrel"))), QStringList{U("saffrel.ini")});
}

// Whatever the file holds, reading either succeeds or names a key, and a rewrite reads back.
TEST(SettingsBadInput, GarbageAndHugeLinesNeverCrash) {
    // The seed is fixed and the output of std::mt19937 is set by the C++ standard, so a failure
    // can be repeated with the same bytes.
    std::mt19937 random(20240601);
    std::vector<QByteArray> files;
    for (int n = 0; n < 40; ++n) {
        // Lengths run from 0 to 4095, so an empty file is possible. The cast below keeps the low
        // eight bits of each number, which covers all byte values, zero bytes and broken UTF-8
        // included.
        QByteArray bytes(static_cast<qsizetype>(random() % 4096), '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        files.push_back(bytes);
    }
    QByteArray brackets;
    // Repeats one section and key 2000 times and mixes line ends: "\n" after the header, a lone
    // "\r" after the value.
    for (int n = 0; n < 2000; ++n) brackets += "[List]\nLoadChk=" + QByteArray::number(n) + "\r";
    files.push_back(brackets);
    // About three million digits in a single value, far beyond any integer type. The last check of
    // the test comes back to this file.
    files.push_back("[List]\nLoadChk=" + QByteArray(3 << 20, '7') + "\n");
    // A section header that is never closed, two megabytes long, followed by ordinary lines.
    files.push_back(QByteArray(2 << 20, '[') + "\n[List]\nLoadChk=2\n");
    files.push_back(QByteArray(2 << 20, '=') + "\n[List]\nLoadChk=2");
    files.push_back(QByteArray(1 << 18, '\n') + "[List]\r\nLoadChk=3");

    for (const QByteArray& bytes : files) {
        const IniDocument doc = IniDocument::FromBytes(bytes);
        Settings s;
        WindowSettings w;
        qint16 repeat = 0;
        bool front = false;
        // Follows the order used in WrittenValuesComeBack and stops at the first failure, so s may
        // hold defaults for all the steps that were not reached.
        Result<void, SettingsError> read = ReadSystemPaths(doc, s);
        if (read.HasValue()) read = ReadWindowSettings(doc, 0, 0, w);
        if (read.HasValue()) read = ReadRepeat(doc, repeat);
        if (read.HasValue()) read = ReadRemainingSettings(doc, s);
        if (read.HasValue()) read = ReadFront(doc, front);
        if (!read.HasValue()) {
            // The error for a file that is too large has an empty Key, so this also requires that
            // the inputs stay within kIniByteLimit.
            EXPECT_FALSE(read.Error().Key.isEmpty());
        }

        // Writes over the damaged content and not into an empty document, so whatever the parser
        // kept of it has to get along with the new keys.
        IniDocument rewritten = IniDocument::FromBytes(bytes);
        WriteAllSettings(rewritten, s, WindowState{});
        const IniDocument reread = IniDocument::FromBytes(rewritten.ToBytes());
        Settings r;
        EXPECT_TRUE(ReadRemainingSettings(reread, r).HasValue());
        // r is filled by ReadRemainingSettings alone, so the dumps match only as long as no input
        // stores a DirPath or MovePath. An input added with one would also need ReadSystemPaths
        // here.
        EXPECT_EQ(Dump(r).ToBytes(), Dump(s).ToBytes());
    }
    Settings huge;
    // Four files from the end is the one with the long run of digits, index 41 of 45. It must be
    // refused and not wrapped or clamped into range. Files added to the list after it shift this
    // index.
    EXPECT_FALSE(ReadRemainingSettings(IniDocument::FromBytes(files[files.size() - 4]), huge).HasValue());
}

}  // namespace
}  // namespace saffrel
