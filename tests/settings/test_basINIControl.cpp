// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/stat.h>

#include <limits>
#include <optional>

#include "IniTestFiles.h"
#include "settings/basINIControl.h"

namespace saffrel {
namespace {

using test::Entries;
using test::ReadAll;
using test::RunUnprivileged;
using test::WriteAll;

// Pins down the settings file in INI form: how its bytes are parsed, when a default applies, how a
// write changes one line and keeps the rest, and what a save does on disk. The first tests stay in
// memory, from FromBytes through WriteString to ToBytes. The IniFile tests work in a temporary
// folder through Load, Save and the helpers that read or write one value by path. Where access
// must be denied, the calls run inside RunUnprivileged, and their combined outcome comes back as
// one bool.
QString U(const char* s) { return QString::fromUtf8(s); }
// Stops at the first NUL, as it takes a C string. Bytes with a NUL inside need QByteArray with an
// explicit length.
QByteArray B(const char* s) { return QByteArray(s); }

// One lookup in one file. An empty expected string and no expected value are different results: a
// key without a value exists, a missing key does not.
struct ReadCase {
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    std::optional<QString> expected;  // nothing: the key counts as missing
};

TEST(IniRead, ProfileRules) {
    const QByteArray sample =
        B("[System]\n"
          "DirPath=/music\n"
          "  Spaced  =  \t value with inner  spaces \t \n"
          "Quoted=\"  keep  \"\n"
          "DoubleQuoted=\"\"x\"\"\n"
          "HalfQuote=\"open\n"
          "LoneQuote=\"\n"
          "Eq=a=b=c\n"
          "Empty=\n"
          "NoEquals\n"
          "Japanese=\xe9\x9f\xb3\xe6\xa5\xbd\n"
          "[ Padded Section ]  trailing words\n"
          "k=v\n");
    // Blanks are trimmed before the quotes come off, so Spaced loses its outer blanks while Quoted
    // keeps the two on each side inside its quotes. In the NUL case the 13 bytes run through the b
    // after the NUL, which must not show up in the value. In the lone CR cases y=2 ends at the
    // first CR, the CR LF after it is an empty line, and z=3 follows.
    const std::vector<ReadCase> cases = {
        {"plain", sample, "System", "DirPath", U("/music")},
        {"names ignore case", sample, "sYSTEM", "dirpath", U("/music")},
        {"spaces and tabs trimmed", sample, "System", "Spaced", U("value with inner  spaces")},
        {"one pair of quotes removed, inside kept", sample, "System", "Quoted", U("  keep  ")},
        {"only one pair removed", sample, "System", "DoubleQuoted", U("\"x\"")},
        {"an unmatched quote stays", sample, "System", "HalfQuote", U("\"open")},
        {"a lone quote stays", sample, "System", "LoneQuote", U("\"")},
        {"value holds equals signs", sample, "System", "Eq", U("a=b=c")},
        {"empty value is not missing", sample, "System", "Empty", U("")},
        {"a line without equals is a key without value", sample, "System", "NoEquals", U("")},
        {"UTF-8 text", sample, "System", "Japanese", U("\xe9\x9f\xb3\xe6\xa5\xbd")},
        {"section name trimmed, text after bracket ignored", sample, "padded section", "k", U("v")},
        {"missing key", sample, "System", "Nothing", std::nullopt},
        {"missing section", sample, "Window", "DirPath", std::nullopt},
        {"empty file", B(""), "System", "DirPath", std::nullopt},
        {"keys before any section belong to none", B("DirPath=x\n[System]\n"), "System", "DirPath",
         std::nullopt},
        {"first of repeated keys", B("[S]\nk=first\nK=second\n"), "S", "k", U("first")},
        {"first of repeated sections", B("[S]\nk=first\n[s]\nk=second\nonly=later\n"), "S", "k", U("first")},
        {"a key only in a repeated section is not seen", B("[S]\nk=first\n[s]\nonly=later\n"), "S", "only",
         std::nullopt},
        {"CR LF and LF mixed", B("[A]\r\nx=1\r\n[B]\ny=2\r\nz=3"), "B", "y", U("2")},
        {"no final newline", B("[A]\r\nx=1\r\n[B]\ny=2\r\nz=3"), "B", "z", U("3")},
        {"CR of CR LF is not part of the value", B("[A]\r\nx=1 \r\n"), "A", "x", U("1")},
        {"byte-order mark before the first section", B("\xEF\xBB\xBF[A]\nx=1\n"), "A", "x", U("1")},
        {"header without closing bracket", B("[Open\nx=1\n"), "Open", "x", U("1")},
        {"indented header", B("  \t[A]\n  x = 1\n"), "A", "x", U("1")},
        {"a NUL ends the value", QByteArray("[A]\nx=\"q \" \0b\n", 13), "A", "x", U("q ")},
        {"a lone CR ends a line", B("[A]\rx=1\ry=2\r\r\nz=3"), "A", "y", U("2")},
        {"a lone CR before CR LF", B("[A]\rx=1\ry=2\r\r\nz=3"), "A", "z", U("3")},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const IniDocument doc = IniDocument::FromBytes(c.file);
        EXPECT_EQ(doc.Value(U(c.section), U(c.key)), c.expected);
    }
}

TEST(IniRead, LongValueIsReadWhole) {
    // The folder is 502 characters long, more than a fixed buffer of 256 could hold.
    const QByteArray folder = "/" + QByteArray(300, 'a') + "/" + QByteArray(200, 'b');
    const IniDocument doc = IniDocument::FromBytes("[System]\nDirPath=" + folder + "\n");
    EXPECT_EQ(doc.ReadString(U("System"), U("DirPath"), QString()), QString::fromLatin1(folder));
}

TEST(IniRead, DefaultOnlyForMissingKey) {
    const IniDocument doc = IniDocument::FromBytes("[Find]\nExtHTMLText=\nFilterChk=\n");
    EXPECT_EQ(doc.ReadString(U("Find"), U("ExtHTMLText"), U("htm html")), QString());
    EXPECT_EQ(doc.ReadString(U("Find"), U("ExtMusicText"), U("mid")), U("mid"));
    // An empty stored value counts as present, so it reads as the number 0 and not as the default
    // 1.
    EXPECT_EQ(doc.ReadInt(U("Find"), U("FilterChk"), 1), 0);
    EXPECT_EQ(doc.ReadInt(U("Find"), U("ExtMusic"), 1), 1);
    EXPECT_EQ(doc.ReadInt(U("Nope"), U("ExtMusic"), -7), -7);
}

TEST(IniRead, IntegerParsing) {
    struct Case {
        const char* stored;
        std::int32_t expected;
    };
    // An optional sign and the digits after it count, up to the first other character: 12abc gives
    // 12, and 0x10 gives 0 because the x ends it. Without a digit the result is 0, and beyond 32
    // bits it is the nearest limit. Quotes are gone before the number is parsed, so a quoted 13 is
    // 13.
    const Case cases[] = {
        {"12", 12},
        {"-5", -5},
        {"+7", 7},
        {"007", 7},
        {"12abc", 12},
        {"6655.5", 6655},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"0x10", 0},
        {"  42  ", 42},
        {"\"13\"", 13},
        {"\xef\xbc\x91\xef\xbc\x92", 0},  // full-width digits are not digits here
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"99999999999999999999", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"-99999999999999999999", std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const IniDocument doc = IniDocument::FromBytes("[S]\nk=" + B(c.stored) + "\n");
        // No case expects 99, so falling back to the default for a malformed number would fail the
        // test.
        EXPECT_EQ(doc.ReadInt(U("S"), U("k"), 99), c.expected);
    }
}

// One write: the whole file before and after it, so a change to a neighbouring line shows too.
struct WriteCase {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

TEST(IniWrite, KeepsEveryOtherLineByteForByte) {
    // A replaced line keeps its stored key spelling and its line end but loses its indent and the
    // blanks around the equals sign: "  dirPATH = old " becomes dirPATH=/new. A new key goes below
    // the section's last key, ahead of blank lines. If the line before it has no line end, one is
    // added, so x=1 at the end of the file becomes x=1, y=2 and a final newline.
    const std::vector<WriteCase> cases = {
        {"new file", B(""), "System", "DirPath", "/m", B("[System]\nDirPath=/m\n")},
        {"replace in place, other lines untouched",
         B("; note\r\n[System]\r\n  dirPATH = old \r\nMovePath=x\n\xff\xfe garbage\r\n"), "system", "DirPath",
         "/new", B("; note\r\n[System]\r\ndirPATH=/new\r\nMovePath=x\n\xff\xfe garbage\r\n")},
        {"replace the last line that has no newline", B("[S]\nk=1"), "S", "k", "2", B("[S]\nk=2")},
        {"new key after the section's last key, before the blank line", B("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"),
         "A", "z", "3", B("[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n")},
        {"new key in an empty section goes under its header", B("[A]\n\n[B]\n"), "A", "k", "v",
         B("[A]\nk=v\n\n[B]\n")},
        {"new key at the end of a file without final newline", B("[A]\nx=1"), "A", "y", "2",
         B("[A]\nx=1\ny=2\n")},
        {"new section at the end takes the file's line end", B("[A]\r\nx=1"), "B", "y", "2",
         B("[A]\r\nx=1\r\n[B]\r\ny=2\r\n")},
        {"lone CR line ends are kept and reused", B("[A]\rx=1\r\r\n"), "A", "y", "2",
         B("[A]\rx=1\ry=2\r\r\n")},
        {"first of repeated keys replaced", B("[S]\nk=1\nk=2\n"), "S", "K", "9", B("[S]\nk=9\nk=2\n")},
        {"first of repeated sections gets the new key", B("[S]\na=1\n[T]\n[S]\nb=2\n"), "s", "c", "3",
         B("[S]\na=1\nc=3\n[T]\n[S]\nb=2\n")},
        {"a megabyte of garbage stays as it is", QByteArray(1 << 20, '\x01') + B("\n[S]\nk=1\n"), "S", "k",
         "2", QByteArray(1 << 20, '\x01') + B("\n[S]\nk=2\n")},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument doc = IniDocument::FromBytes(c.before);
        doc.WriteString(U(c.section), U(c.key), U(c.value));
        EXPECT_EQ(doc.ToBytes(), c.after);
        // Reads from the same document without parsing again, so the positions it holds must still
        // be right after the edit. With repeated keys or sections the write must land on the first
        // one, because reading finds that one.
        EXPECT_EQ(doc.ReadString(U(c.section), U(c.key), U("missing")), U(c.value));
    }
}

TEST(IniWrite, SectionsOfANewFileComeInTheOrderOfFirstWriting) {
    IniDocument doc;
    EXPECT_FALSE(doc.Exists());
    doc.WriteString(U("System"), U("DirPath"), U("a"));
    doc.WriteString(U("Window"), U("Top"), U("1"));
    // System is no longer the last section here, so Msgbox must be inserted above the Window
    // header.
    doc.WriteString(U("System"), U("Msgbox"), U("0"));
    doc.WriteString(U("Move"), U("RemainList"), U("1"));
    // The names match regardless of case, so this changes Top=1 in place; a second window section
    // would be a failure.
    doc.WriteString(U("window"), U("top"), U("2"));
    EXPECT_EQ(doc.ToBytes(), B("[System]\nDirPath=a\nMsgbox=0\n[Window]\nTop=2\n[Move]\nRemainList=1\n"));
}

TEST(IniWrite, ValuesSurviveTheReadingRules) {
    // Outer blanks and one outer pair of quotes are lost in reading, so such values need quotes of
    // their own when written: a plain "q" would come back as q. U+FEFF is dropped only as a mark
    // at the start of a file, so inside a value it must survive.
    const QString cases[] = {
        U(""),
        U(" "),
        U("  "),
        U(" - "),
        U("\tx"),
        U("x\t"),
        U("\"q\""),
        U("\""),
        U("\"a\" and \"b\""),
        U("\"open"),
        U("close\""),
        U("[SPACE]"),
        U("a=b"),
        U("\xef\xbb\xbfstarts with U+FEFF"),
        U("\xe9\x9f\xb3\xe6\xa5\xbd \xef\xbc\x81"),
        QString(1000, QLatin1Char('z')),
    };
    for (const QString& value : cases) {
        SCOPED_TRACE(value.toStdString());
        IniDocument doc;
        doc.WriteString(U("S"), U("k"), value);
        // Parsing the written bytes afresh sends the value through the reading rules, which a
        // lookup in the first document might not do.
        const IniDocument reread = IniDocument::FromBytes(doc.ToBytes());
        EXPECT_EQ(reread.ReadString(U("S"), U("k"), U("missing")), value);
    }
    // Plain values are written without quotes.
    EXPECT_EQ(IniDocument::EncodeValue(U("htm html")), B("htm html"));
    EXPECT_EQ(IniDocument::EncodeValue(U(" ")), B("\" \""));
}

TEST(IniWrite, LineBreaksCannotAddLines) {
    IniDocument doc = IniDocument::FromBytes("[System]\nDirPath=a\n[Window]\nTop=5\n");
    // The value is cut at the first line break, so /x is stored and the text after it cannot
    // become a Window section or alter Top=5.
    doc.WriteString(U("System"), U("DirPath"), U("/x\n[Window]\nTop=-9999"));
    doc.WriteString(U("System"), U("MovePath"), U("/y\r\nz"));
    // A NUL cuts the value as well, leaving p. The length 3 is needed because a plain C string
    // would already end there.
    doc.WriteString(U("System"), U("Other"), QString::fromUtf8("p\0q", 3));
    EXPECT_EQ(doc.ToBytes(), B("[System]\nDirPath=/x\nMovePath=/y\nOther=p\n[Window]\nTop=5\n"));
}

// Heap bytes in use by the C library's count, which sees Qt's allocations too.
std::size_t HeapInUse() {
    // Blocks that malloc maps on their own are counted in hblkhd and not in uordblks. Large arrays
    // usually end up there, so without that term the biggest part would be missed.
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The parsed form is the file's bytes and a few integers for each section and key line, whatever the
// shape of the file: two million one-key sections once cost gigabytes.
// The text in UTF-16 after its byte-order mark, as Windows' profile functions write it.
QByteArray Utf16(const char* text, bool little) {
    // QStringEncoder writes no byte-order mark unless asked to, so the mark is put in front by
    // hand to match the chosen byte order.
    QStringEncoder encoder(little ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
    return QByteArray(little ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(encoder.encode(QString::fromUtf8(text)));
}

TEST(IniWrite, AUtf16FileIsReadAndWrittenWholeInItsEncoding) {
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little);
        IniDocument doc = IniDocument::FromBytes(Utf16("[Window]\r\nTop=10\r\n; 日本語のメモ\r\n", little));
        EXPECT_EQ(doc.ReadInt(U("Window"), U("Top"), 0), 10);
        doc.WriteString(U("Window"), U("Top"), U("20"));
        // Adds a new section with names outside ASCII, so the header, the key, the value and the
        // line ends must all come out in the file's own UTF-16 byte order.
        doc.WriteString(U("System"), U("名前"), U("値"));
        EXPECT_EQ(doc.ToBytes(),
                  Utf16("[Window]\r\nTop=20\r\n; 日本語のメモ\r\n[System]\r\n名前=値\r\n", little));
    }
    // Half a code unit, or a surrogate without its partner, cannot be written back as it was.
    const QByteArray damaged[] = {QByteArray(Utf16("[A]\r\nx=1\r\n", true) + 'x'),
                                  QByteArray("\xFF\xFE\x00\xD8[\x00", 6)};
    for (const QByteArray& broken : damaged) {
        IniDocument doc = IniDocument::FromBytes(broken);
        doc.WriteString(U("A"), U("x"), U("2"));
        QTemporaryDir dir;
        const QString path = dir.filePath(U("saffrel.ini"));
        ASSERT_TRUE(WriteAll(path, broken));
        // The edit in memory does not matter: the save must report failure and leave the bytes on
        // disk as they were.
        EXPECT_FALSE(doc.Save(path));
        EXPECT_EQ(ReadAll(path), broken);
    }
}

TEST(IniSize, ParsedFormCostsASmallMultipleOfTheFile) {
    {
        // Allocates a megabyte and looks for it in the count. With an allocator that mallinfo2
        // does not see, the difference stays near 0 and the bound below would pass without
        // measuring anything.
        const std::size_t before = HeapInUse();
        const QByteArray probe(1 << 20, 'x');
        if (HeapInUse() - before < static_cast<std::size_t>(probe.size()))
            GTEST_SKIP() << "this allocator's heap cannot be measured here";
    }
    const auto lines = [](int count, const auto& line) {
        QByteArray out;
        for (int i = 0; i < count; ++i) out += line(i);
        return out;
    };
    struct Case {
        const char* name;
        QByteArray file;
        const char* section;
        const char* key;
    };
    // Shapes with very many short lines, where bookkeeping for each line weighs most against the
    // text. The key looked up is behind or ahead of the mass of lines and is asked for in the
    // other case.
    const Case cases[] = {
        {"one-key sections",
         lines(200000, [](int i) -> QByteArray { return "[s" + QByteArray::number(i) + "]\nk=v\n"; }),
         "S199999", "K"},
        {"empty headers", lines(1000000, [](int) { return B("[\n"); }) + "[A]\nx=v\n", "a", "X"},
        {"bare keys", "[A]\nx=v\n" + lines(1000000, [](int) { return B("k\n"); }), "a", "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = HeapInUse();
        const IniDocument doc = IniDocument::FromBytes(c.file);
        // Taken while the document is alive and before the lookup, so it counts what parsing keeps
        // and not memory it has already given back. For the bare keys, a file of 2000008 bytes may
        // hold at most 20000080.
        const std::size_t held = HeapInUse() - before;
        EXPECT_EQ(doc.ReadString(U(c.section), U(c.key), U("missing")), U("v"));
        EXPECT_LE(held, 10 * static_cast<std::size_t>(c.file.size()))
            << held << " bytes for a file of " << c.file.size();
    }
}

TEST(IniSize, BytesOverTheLimitAreNotRead) {
    // The total is eight bytes over the limit. The document then acts as if there were no file, so
    // x=1 at the very start is not seen and the default 7 comes back.
    const IniDocument over = IniDocument::FromBytes("[A]\nx=1\n" + QByteArray(kIniByteLimit, '\n'));
    EXPECT_TRUE(over.TooLarge());
    EXPECT_FALSE(over.Exists());
    EXPECT_EQ(over.ReadInt(U("A"), U("x"), 7), 7);
}

// Gives each test a new temporary folder and a path in it where nothing exists yet. GoogleTest
// builds a new fixture object for each test, so the folder listings show only what that test left
// behind.
class IniFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running with an unusable folder.
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(U("saffrel.ini"));
    }
    QTemporaryDir dir_;
    QString path_;
};

TEST_F(IniFile, MissingFileGivesDefaultsAndFirstWriteCreatesIt) {
    // Loading a path with no file is no error; it gives a document that does not exist and answers
    // with defaults.
    EXPECT_FALSE(IniDocument::Load(path_).Exists());
    EXPECT_EQ(ReadIniInt(path_, U("Player"), U("Repeat"), 3), 3);
    EXPECT_EQ(ReadIniString(path_, U("System"), U("DirPath"), U("d")), U("d"));
    ASSERT_TRUE(WriteIniString(path_, U("Update"), U("AutoUpdate"), U("1")));
    EXPECT_EQ(ReadAll(path_), B("[Update]\nAutoUpdate=1\n"));
    EXPECT_EQ(ReadIniInt(path_, U("update"), U("autoupdate"), 0), 1);
    EXPECT_EQ(Entries(dir_.path()), QStringList{U("saffrel.ini")});
}

TEST_F(IniFile, SaveReplacesTheFileWhole) {
    // The two FF bytes are not valid UTF-8. They must come back unchanged, which decoding the
    // whole file and encoding it again would not manage.
    ASSERT_TRUE(WriteAll(path_, B("[A]\r\nx=1\r\n\xff\xff\r\n")));
    IniDocument doc = IniDocument::Load(path_);
    ASSERT_TRUE(doc.Exists());
    doc.WriteString(U("A"), U("x"), U("2"));
    doc.WriteString(U("B"), U("y"), U("3"));
    ASSERT_TRUE(doc.Save(path_));
    EXPECT_EQ(ReadAll(path_), B("[A]\r\nx=2\r\n\xff\xff\r\n[B]\r\ny=3\r\n"));
    // Nothing but the file itself is left behind.
    EXPECT_EQ(Entries(dir_.path()), QStringList{U("saffrel.ini")});
}

TEST_F(IniFile, SaveKeepsTheFilePermissions) {
    ASSERT_TRUE(WriteAll(path_, B("[A]\nx=1\n")));
    // On Unix, Qt reports the current user's rights beside the owner's, so both sets are named for
    // the comparison to hold. Group and others get nothing, so a replacement file with ordinary
    // default rights would be noticed.
    const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    ASSERT_TRUE(QFile::setPermissions(path_, perms));
    ASSERT_TRUE(WriteIniString(path_, U("A"), U("x"), U("2")));
    EXPECT_EQ(QFile::permissions(path_), perms);
}

TEST_F(IniFile, ReadOnlyFileIsNotReplaced) {
    const QByteArray original = B("[A]\nx=1\n");
    ASSERT_TRUE(WriteAll(path_, original));
    ASSERT_TRUE(QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Others may write in the folder, so only the file's own mode stands against the write.
    // Renaming a new file over the old one needs rights on the folder alone, so the save has to
    // respect the file's mode by itself.
    ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadOther | QFile::WriteOther |
                                                       QFile::ExeOther));
    const QString path = path_;
    // Root passes over permission bits, so the calls have to run without its rights. True means
    // that the write was refused and the old value can still be read.
    EXPECT_TRUE(RunUnprivileged([path] {
        return !WriteIniString(path, QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2")) &&
               ReadIniInt(path, QStringLiteral("A"), QStringLiteral("x"), 0) == 1;
    }));
    EXPECT_EQ(ReadAll(path_), original);
    EXPECT_EQ(Entries(dir_.path()), QStringList{U("saffrel.ini")});
}

TEST_F(IniFile, ReadOnlyFolderFailsQuietly) {
    const QByteArray original = B("[A]\nx=1\n");
    ASSERT_TRUE(WriteAll(path_, original));
    ASSERT_TRUE(QFile::setPermissions(
        path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther));
    // Now the file is writable and its folder is not. Both writes must fail: the existing file is
    // not rewritten in place, and the new one cannot be created.
    ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadOther | QFile::ExeOther));
    const QString path = path_;
    const QString fresh = dir_.filePath(U("other.ini"));
    EXPECT_TRUE(RunUnprivileged([path, fresh] {
        return !WriteIniString(path, QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2")) &&
               !WriteIniString(fresh, QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"));
    }));
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadAll(path_), original);
    EXPECT_EQ(Entries(dir_.path()), QStringList{U("saffrel.ini")});
}

TEST_F(IniFile, UnreadableFileIsNeverOverwritten) {
    const QByteArray original = B("[A]\nx=1\n");
    ASSERT_TRUE(WriteAll(path_, original));
    // Others may write the file but not read it, which makes an overwrite possible for code that
    // takes unreadable for missing.
    ASSERT_TRUE(QFile::setPermissions(path_, QFile::WriteOwner | QFile::WriteOther));
    ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadOther | QFile::WriteOther |
                                                       QFile::ExeOther));
    const QString path = path_;
    EXPECT_TRUE(RunUnprivileged([path] {
        // Writes y and not x: if the file were treated as absent, the result would hold y alone
        // and x=1 would be lost.
        return ReadIniInt(path, QStringLiteral("A"), QStringLiteral("x"), 7) == 7 &&
               !WriteIniString(path, QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
    }));
    // The owner needs read access again before the content can be compared.
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(ReadAll(path_), original);
}

// Sparse files, so that the limit is tried without writing sixteen megabytes.
TEST_F(IniFile, FileOverTheLimitIsNeitherReadNorReplaced) {
    const QByteArray head = B("[A]\nx=1\n");
    // The limit itself is still allowed and one byte more is not, so the two sizes pin the
    // comparison from both sides.
    for (const qint64 size : {static_cast<qint64>(kIniByteLimit), static_cast<qint64>(kIniByteLimit) + 1}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(WriteAll(path_, head));
        // Growing the file fills it with zero bytes, so the section and key in head stay at the
        // front and x can be found at the allowed size.
        ASSERT_TRUE(QFile::resize(path_, size));
        const bool readable = size <= static_cast<qint64>(kIniByteLimit);
        const IniDocument doc = IniDocument::Load(path_);
        EXPECT_EQ(doc.TooLarge(), !readable);
        EXPECT_EQ(doc.Exists(), readable);
        EXPECT_EQ(doc.ReadInt(U("A"), U("x"), 7), readable ? 1 : 7);
        if (readable) continue;
        EXPECT_FALSE(doc.Save(path_));
        EXPECT_FALSE(WriteIniString(path_, U("A"), U("x"), U("2")));
        // The size and the first bytes together show that the file was left alone, without reading
        // all of it.
        EXPECT_EQ(QFileInfo(path_).size(), size);
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.read(head.size()), head);
        EXPECT_EQ(Entries(dir_.path()), QStringList{U("saffrel.ini")});
    }
}

TEST_F(IniFile, PathThatIsAFolderFailsQuietly) {
    // A folder takes the file's name, so reading falls back to the default and a write must
    // neither replace it nor leave a temporary file beside it.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(U("saffrel.ini")));
    EXPECT_EQ(ReadIniString(path_, U("A"), U("x"), U("d")), U("d"));
    EXPECT_FALSE(WriteIniString(path_, U("A"), U("x"), U("2")));
    EXPECT_EQ(Entries(dir_.path()), QStringList{U("saffrel.ini")});
}

TEST_F(IniFile, SomethingOtherThanAFileIsNeitherReadNorReplaced) {
    // An ordinary open of a pipe for reading waits for a writer, so the kind of file has to be
    // known before reading, or this test would hang. Mode 0600 lets the owner in, so the refusal
    // does not come from permissions.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path_).constData(), 0600), 0);
    EXPECT_EQ(ReadIniString(path_, U("A"), U("x"), U("d")), U("d"));
    EXPECT_FALSE(WriteIniString(path_, U("A"), U("x"), U("2")));
    // A write that renamed a new file over the pipe would have left a regular file here.
    EXPECT_FALSE(QFileInfo(path_).isFile());
    EXPECT_EQ(Entries(dir_.path()), QStringList{U("saffrel.ini")});
}

TEST_F(IniFile, ADanglingLinkIsWrittenThroughAndALoopOfLinksIsLeftAlone) {
    // As an editor saving through a link: the link stays and its target comes to be.
    const QString target = dir_.filePath(U("elsewhere.ini"));
    ASSERT_TRUE(QFile::link(target, path_));
    EXPECT_EQ(ReadIniString(path_, U("A"), U("x"), U("d")), U("d"));
    EXPECT_TRUE(WriteIniString(path_, U("A"), U("x"), U("2")));
    EXPECT_TRUE(QFileInfo(path_).isSymLink());
    EXPECT_EQ(ReadAll(target), B("[A]\nx=2\n"));

    const QString loop = dir_.filePath(U("loop.ini"));
    // The link points to itself, so following it reaches no file. The write must give up and not
    // put a regular file in the link's place.
    ASSERT_TRUE(QFile::link(loop, loop));
    EXPECT_FALSE(WriteIniString(loop, U("A"), U("x"), U("2")));
    EXPECT_TRUE(QFileInfo(loop).isSymLink());
}

TEST_F(IniFile, WritingThroughALinkKeepsTheLink) {
    const QString target = dir_.filePath(U("real.ini"));
    ASSERT_TRUE(WriteAll(target, B("[A]\nx=1\n")));
    // The link's text is relative and counts from the link's own folder, so the target must be
    // found there and not in the working folder of the process.
    ASSERT_TRUE(QFile::link(U("real.ini"), path_));
    ASSERT_TRUE(WriteIniString(path_, U("A"), U("x"), U("2")));
    EXPECT_TRUE(QFileInfo(path_).isSymLink());
    EXPECT_EQ(ReadAll(target), B("[A]\nx=2\n"));
}

TEST_F(IniFile, FolderThatDoesNotExistFailsQuietly) {
    // Missing parent folders are not created, which the empty listing below confirms.
    EXPECT_FALSE(WriteIniString(dir_.filePath(U("no/such/saffrel.ini")), U("A"), U("x"), U("2")));
    EXPECT_TRUE(Entries(dir_.path()).isEmpty());
}

}  // namespace
}  // namespace saffrel
