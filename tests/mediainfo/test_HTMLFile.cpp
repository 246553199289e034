// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QFile>
#include <QTemporaryDir>

#include "mediainfo/ReaderFile.h"
#include "mediainfo/basHTMLFile.h"
#include "platform/CodePage.h"
#include "support/ByteFiles.h"

namespace saffrel {
namespace {

using test::B;
using test::Bytes;
using test::Cat;
using test::Hex;

// Checks how the title of an HTML page is found and decoded. Most cases are rows of a page's bytes
// and the expected title, and they go straight to the parser in memory. Two tables feed the same
// parameterised test, one about line ends and tags, the other about the choice of the character
// encoding. A second fixture writes pages into a temporary folder to check the reading from disk:
// the errors for paths that are no readable page and the limit on the bytes that are looked at.
struct PageCase {
    const char* name;
    Bytes page;
    QString expected;
};

// GoogleTest calls this to describe a failing row, which would otherwise appear as raw object
// bytes.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

QString U(const char* text) { return QString::fromUtf8(text); }

// Both byte strings must stand above the tables that use them, since objects in one source file
// are initialised from top to bottom. The same three characters take nine bytes here and six in
// CP932, so a page read in the wrong encoding cannot give the expected title by chance.
const Bytes kUtf8Title = Hex({0xE6, 0x97, 0xA5, 0xE6, 0x9C, 0xAC, 0xE8, 0xAA, 0x9E});  // 日本語
const Bytes kCp932Title = Hex({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA});                   // 日本語

// Tags match in upper or lower case but only without attributes, so a page with just a title tag
// that has a lang attribute gives nothing. CR LF and a lone CR vanish, joining "My" and "Page" to
// "MyPage", while a lone LF stays in the title. A page without a complete pair of tags gives an
// empty title, just like a page whose title is empty.
const PageCase kLineAndTagCases[] = {
    {"CapitalTags", B("<HTML><HEAD><TITLE>My Page</TITLE></HEAD></HTML>"), U("My Page")},
    {"MixedCaseTags", B("<TiTlE>x</tItLe>"), U("x")},
    {"CrLfLineEndsVanish", B("<html>\r\n<title>\r\nMy\r\nPage</title>\r\n"), U("MyPage")},
    {"LoneLineFeedsStay", B("<html>\n<title>\nMy\nPage</title>\n"), U("\nMy\nPage")},
    {"LoneCarriageReturnEndsALine", B("<title>My\rPage</title>"), U("MyPage")},
    // Joining the lines first lets a tag broken over two lines count as a whole one.
    {"TagBrokenOverLines", B("<ti\r\ntle>X</title>"), U("X")},
    {"EmptyTitle", B("<title></title>"), U("")},
    {"OnlyAClosingTag", B("<body></title></body>"), U("")},
    {"NoClosingTag", B("<title>Unfinished"), U("")},
    {"NoTitle", B("<html><body>text</body></html>"), U("")},
    {"AttributeHidesTheTag", B("<title lang=\"en\">X</title>"), U("")},
    {"PlainTagAfterOneWithAttribute", B("<title lang=en>X</title><title>Y</title>"), U("Y")},
    {"ReferencesStayAsWritten", B("<title>A &amp; B</title>"), U("A &amp; B")},
    {"FirstOfTwoTitles", B("<title>One</title><title>Two</title>"), U("One")},
    {"SpacesInsideStay", B("<title>  a  b  </title>"), U("  a  b  ")},
    {"Empty", {}, U("")},
};

// A byte-order mark or a charset declared in a meta tag before the title sets the encoding;
// failing both, the page is CP932. Rows that must ignore a declaration carry the CP932 bytes, so
// obeying it would spoil the title. In the Latin-1 row the byte 80 tells the two encodings apart:
// Windows-1252 has the euro sign there, true ISO-8859-1 a control character.
const PageCase kEncodingCases[] = {
    {"UndeclaredIsCp932", Cat({B("<title>"), kCp932Title, B("</title>")}), U("日本語")},
    {"Utf8ByteOrderMark", Cat({Hex({0xEF, 0xBB, 0xBF}), B("<title>"), kUtf8Title, B("</title>")}),
     U("日本語")},
    {"Utf16LittleEndianMark",
     Hex({0xFF, 0xFE, '<',  0,   't', 0,   'i', 0,   't', 0,   'l', 0,   'e', 0,   '>', 0,   0xE5, 0x65, 0x2C,
          0x67, 0x9E, 0x8A, '<', 0,   '/', 0,   't', 0,   'i', 0,   't', 0,   'l', 0,   'e', 0,    '>',  0}),
     U("日本語")},
    {"Utf16BigEndianMarkWithCrLf",
     Hex({0xFE, 0xFF, 0, '<', 0, 't', 0, 'i', 0, 't', 0, 'l', 0, 'e', 0, '>', 0, 'a', 0, '\r',
          0,    '\n', 0, 'b', 0, '<', 0, '/', 0, 't', 0, 'i', 0, 't', 0, 'l', 0, 'e', 0, '>'}),
     U("ab")},
    {"MetaCharset", Cat({B("<head><meta charset=\"utf-8\"><title>"), kUtf8Title, B("</title>")}),
     U("日本語")},
    {"MetaCharsetUnquotedUpperCase", Cat({B("<HEAD><META CHARSET=UTF-8><TITLE>"), kUtf8Title, B("</TITLE>")}),
     U("日本語")},
    {"MetaContentType",
     Cat({B("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n<title>"), kUtf8Title,
          B("</title>")}),
     U("日本語")},
    {"MetaShiftJis",
     Cat({B("<meta http-equiv=Content-Type content=\"text/html; charset=Shift_JIS\"><title>"), kCp932Title,
          B("</title>")}),
     U("日本語")},
    {"MetaEucJp",
     Cat({B("<meta charset='euc-jp'><title>"), Hex({0xC6, 0xFC, 0xCB, 0xDC, 0xB8, 0xEC}), B("</title>")}),
     U("日本語")},
    {"MetaLatin1ReadsAsWindows1252",
     Cat({B("<meta charset=iso-8859-1><title>caf"), Hex({0xE9, 0x80}), B("</title>")}), U("café€")},
    // A declaration after the title comes too late; the page is CP932 like any undeclared one.
    {"MetaAfterTheTitleDoesNotCount", Cat({B("<title>"), kCp932Title, B("</title><meta charset=utf-8>")}),
     U("日本語")},
    {"UnknownCharsetFallsBackToCp932",
     Cat({B("<meta charset=no-such-code><title>"), kCp932Title, B("</title>")}), U("日本語")},
    {"CharsetInsideAnotherAttributeIsPassedOver",
     Cat({B("<meta name=\"x-charset-info\" charset=\"utf-8\"><title>"), kUtf8Title, B("</title>")}),
     U("日本語")},
    {"MetadataTagIsNoMeta", Cat({B("<metadata charset=utf-8><title>"), kCp932Title, B("</title>")}),
     U("日本語")},
};

// One fixture serves both tables, which are attached to it under different prefixes further down.
class PageCases : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageCases, FindsTheTitle) { EXPECT_EQ(ParseHTMLTitle(GetParam().page), GetParam().expected); }

// The row names become part of the test names, so they must be unique within a table and hold only
// letters, digits or underscores. GoogleTest refuses to run otherwise.
INSTANTIATE_TEST_SUITE_P(LinesAndTags, PageCases, ::testing::ValuesIn(kLineAndTagCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Encodings, PageCases, ::testing::ValuesIn(kEncodingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HTMLTitle, UndeclaredUtf8IsReadAsCp932) {
    const Bytes page = Cat({B("<title>"), kUtf8Title, B("</title>")});
    // The expected text comes from the decoder itself, so the test fixes only which encoding is
    // chosen, not how each of the nine bytes turns out.
    EXPECT_EQ(ParseHTMLTitle(page), DecodeCp932(kUtf8Title));
}

// Every unclosed <meta> tag used to send the search for its end through the rest of the page, so a
// page made of them took minutes; it must be read in one pass like any other.
TEST(HTMLTitle, ManyUnclosedMetaTagsBeforeTheTitle) {
    // 200000 tags of 14 bytes make 2.8 million bytes, with no closing bracket before the one of
    // the title tag. A search to the end from each tag would multiply these two numbers.
    Bytes page;
    for (int i = 0; i < 200000; ++i) {
        const Bytes tag = B("<meta charset ");
        page.insert(page.end(), tag.begin(), tag.end());
    }
    const Bytes title = B("<title>end</title>");
    page.insert(page.end(), title.begin(), title.end());
    // The title must still be found behind the unfinished tags. No time is measured, so a slow
    // search shows only in how long the test runs.
    EXPECT_EQ(ParseHTMLTitle(page), U("end"));
}

class HTMLFiles : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
    // that was not created.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    // GoogleTest makes a new fixture for each test, so each has its own folder, which is deleted
    // together with its content when the fixture goes.
    QTemporaryDir dir_;
};

TEST_F(HTMLFiles, ReadsThePageFromDisk) {
    test::WriteFile(Path("page.html"), B("<html>\r\n<title>Home</title>\r\n</html>\r\n"));
    const HTMLTitleResult got = ReadHTMLTitle(Path("page.html"));
    EXPECT_FALSE(got.error.has_value());
    EXPECT_EQ(got.title, U("Home"));
}

TEST_F(HTMLFiles, PagesThatCannotBeReadGiveTheirError) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.html")));
    // The pipe has no writer, so the reader must turn it down without waiting for one.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.html")).constData(), 0600), 0);
    // Each path fails for a different reason, and the system's error number must reach the caller
    // so that the reasons can be told apart.
    const struct {
        const char* name;
        int code;
    } cases[] = {{"gone.html", ENOENT}, {"folder.html", EISDIR}, {"pipe.html", ENXIO}};
    for (const auto& c : cases) {
        const HTMLTitleResult got = ReadHTMLTitle(Path(c.name));
        // This check must be fatal, because the next lines look inside the optional error.
        ASSERT_TRUE(got.error.has_value()) << c.name;
        EXPECT_EQ(got.error->code, c.code) << c.name;
        EXPECT_FALSE(got.error->text.isEmpty()) << c.name;
        EXPECT_TRUE(got.title.isEmpty()) << c.name;
    }
}

// The page is looked at up to 16 MiB: a title that ends inside them is found, one that ends after
// them is not.
TEST_F(HTMLFiles, LooksAtTheFirstSixteenMebibytesOnly) {
    // The padding goes inside the title, so its length alone decides where the closing tag ends.
    // The file is closed when the lambda returns, so its content is on disk before the page is
    // read.
    const auto writePadded = [this](const char* name, std::size_t padding) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray head = "<html><title>Big";
        file.write(head);
        file.write(QByteArray(static_cast<qsizetype>(padding), ' '));
        file.write("</title></html>");
    };
    // The text before the padding has 16 bytes and the closing tag 8, so 16 + fits + 8 is exactly
    // the limit and the last byte of the tag is the last one looked at. One more space pushes that
    // byte out. The closing html tag lies past the limit in both files and is not needed.
    const std::size_t fits = kReaderByteLimit - 16 - 8;
    writePadded("fits.html", fits);
    writePadded("over.html", fits + 1);
    EXPECT_EQ(ReadHTMLTitle(Path("fits.html")).title, U("Big") + QString(static_cast<qsizetype>(fits), u' '));
    const HTMLTitleResult over = ReadHTMLTitle(Path("over.html"));
    // A page cut off by the limit counts as one without a title and not as a failed read.
    EXPECT_FALSE(over.error.has_value());
    EXPECT_EQ(over.title, QString());
}

}  // namespace
}  // namespace saffrel
