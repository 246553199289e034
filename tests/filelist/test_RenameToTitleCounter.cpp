// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/stat.h>
#include <QByteArray>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "RenameFixture.h"
#include "filelist/FileLoader.h"
#include "filelist/ListCommands.h"
#include "filelist/RenameToTitle.h"
#include "support/ByteFiles.h"
#include "support/Id3Builder.h"

namespace saffrel::test {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A time zone of the process for the length of a test; the one before comes back after it.
class ScopedTimeZone {
  public:
    // Both members are filled before the body overwrites TZ, so the saved state is the one from
    // before this object.
    explicit ScopedTimeZone(const char* zone)
        : had_(qEnvironmentVariableIsSet("TZ")), before_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        // Setting the variable alone need not reach the C library's zone data; tzset makes it read
        // TZ again. The destructor needs the same call after it puts the old value back.
        tzset();
    }
    ~ScopedTimeZone() {
        if (had_)
            qputenv("TZ", before_);
        else
            qunsetenv("TZ");
        tzset();
    }

  private:
    // Kept apart from before_ because qgetenv gives an empty array both for an unset variable and
    // for one set to empty text.
    bool had_;
    QByteArray before_;
};

// Titled files in two folders, loaded in the order a user might have sorted them, A and B mixed.
class RenameToTitleCounterTest : public RenameFixture {
  protected:
    // The list comes out as a1, b1, a2, a3, b2 at indexes 1 to 5. The expected names in the tests
    // below follow this order, so a change here changes nearly every table.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(U("Disc A")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(U("Disc B")));
        for (const char* name :
             {"Disc A/a1.mp3", "Disc B/b1.mp3", "Disc A/a2.mp3", "Disc A/a3.mp3", "Disc B/b2.mp3"})
            Load(U(name), "Song");
    }

    ItemIndex Load(const QString& name, const char* title) {
        Id3v1Fields f;
        f.title = Ascii(title);
        const QString path = dir.filePath(name);
        WriteFile(path, Join({FakeAudio(256), Id3v1Trailer(f)}));
        EXPECT_FALSE(saffrel::AddFile(session, path)) << name.toStdString();
        // Indexes start at 1 and a new item goes to the end, so the count after adding is the
        // index of the new item.
        const ItemIndex index = session.list.Count();
        session.list.SetChecked(index, true);
        return index;
    }

    // The policy is built from the settings on each call, so a test sets its format and counter
    // first and then calls this. The true argument takes the items whether checked or not.
    void RenameAll() {
        RenameToTitle(session, true, TitleRenamePolicy::FromSettings(session.settings), reporter);
    }
};

TEST_F(RenameToTitleCounterTest, NumbersFollowTheListOrderTheStepAndTheFolders) {
    const struct {
        const char* format;
        qint32 start;
        qint32 step;
        // Nonzero gives each folder a count of its own. With start 100 and step 5, Disc A gets
        // 100, 105, 110 and Disc B gets 100, 105, interleaved as the list has them.
        qint16 perFolder;
        // An empty list marks a case where the run must be refused. A width such as :2 counts
        // digits only, so -1 becomes -01 with the sign in front.
        std::vector<QString> names;
    } cases[] = {
        {"%counter%", 1, 1, 0, {U("1"), U("2"), U("3"), U("4"), U("5")}},
        {"%counter:3% %title%",
         1,
         1,
         0,
         {U("001 Song"), U("002 Song"), U("003 Song"), U("004 Song"), U("005 Song")}},
        {"%counter:2%", 0, 10, 0, {U("00"), U("10"), U("20"), U("30"), U("40")}},
        {"%counter:2%", 2, -1, 0, {U("02"), U("01"), U("00"), U("-01"), U("-02")}},
        {"%parent%-%counter%",
         1,
         1,
         1,
         {U("Disc A-1"), U("Disc B-1"), U("Disc A-2"), U("Disc A-3"), U("Disc B-2")}},
        {"%counter:4%", 100, 5, 1, {U("0100"), U("0100"), U("0105"), U("0110"), U("0105")}},
        {"%counter%",
         2147483643,
         1,
         0,
         {U("2147483643"), U("2147483644"), U("2147483645"), U("2147483646"), U("2147483647")}},
        // Disc A needs three numbers, one more than fit: nothing is named.
        {"%counter%", 2147483646, 1, 1, {}},
    };
    for (const auto& c : cases) {
        session.settings.RenameFormat = U(c.format);
        session.settings.CounterStart = c.start;
        session.settings.CounterStep = c.step;
        session.settings.CounterPerFolder = c.perFolder;
        // The session and its items are shared by the cases, so the messages of one case must go
        // before the next one runs.
        ui.boxes.clear();
        RenameAll();
        SCOPED_TRACE(c.format);
        if (c.names.empty()) {
            ASSERT_EQ(Prompts().size(), 1u);
            // The third number of Disc A would be 2147483646 + 2 = 2147483648. Disc B alone would
            // fit, as its two numbers end at 2147483647, yet the whole run is refused.
            EXPECT_TRUE(Prompts().front().contains(U("3 個目の番号が 2147483648")));
            continue;
        }
        EXPECT_EQ(RenameNames(), c.names);
        EXPECT_TRUE(ui.boxes.empty());
    }
}

TEST_F(RenameToTitleCounterTest, NumbersThatWouldNotFitChangeNoName) {
    session.settings.RenameFormat = U("%counter%");
    session.settings.CounterStart = 2147483647;
    session.settings.CounterStep = 1000;
    // Taken before the run, because a refused run must leave even the first item alone, although
    // its own number 2147483647 fits.
    const std::vector<QString> before = RenameNames();
    RenameAll();
    EXPECT_EQ(RenameNames(), before);
    EXPECT_EQ(Prompts(), std::vector<QString>{U("連番が -2147483648 から 2147483647 までの範囲を超えます\r\n"
                                                "開始番号 2147483647、増分 1000 では 2 個目の番号が "
                                                "2147484647 になります")});

    // Counting only the checked items, one of them fits.
    ui.boxes.clear();
    // Starts at 2 so that item 1 stays checked. With false as the second argument below, only
    // checked items are counted, and a single item never reaches the second number.
    for (ItemIndex i = 2; i <= session.list.Count(); ++i) session.list.SetChecked(i, false);
    RenameToTitle(session, false, TitleRenamePolicy::FromSettings(session.settings), reporter);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Item(1).RenameName, U("2147483647"));
}

// The untitled item sits sixth in the list and keeps its name, and the item after it gets 6 rather
// than 7. Numbers therefore go to items that are named, not to list positions.
TEST_F(RenameToTitleCounterTest, ItemsPassedOverTakeNoNumber) {
    session.settings.NoTitleSkip = 1;
    Load(U("Disc A/untitled.mp3"), "");
    Load(U("Disc A/a4.mp3"), "Song");
    session.settings.RenameFormat = U("%counter%");
    RenameAll();
    EXPECT_EQ(RenameNames(),
              (std::vector<QString>{U("1"), U("2"), U("3"), U("4"), U("5"), U("untitled"), U("6")}));
}

TEST_F(RenameToTitleCounterTest, DatesAreLocalTimeOfTheModification) {
    // 2021-03-04 23:30:00 UTC is already the 5th in Tokyo.
    const timespec times[2] = {{1614900600, 0}, {1614900600, 0}};
    // The time is changed after the file was loaded, so the names expected below depend on the
    // file's time at the run.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Item(1).Location).constData(), times, 0), 0);
    // POSIX zone strings count hours west of Greenwich as positive, so JST-9 is nine hours ahead
    // of UTC: 23:30 becomes 08:30 on the next day.
    const std::pair<const char*, const char*> zones[] = {{"UTC0", "2021-03-04 23:30"},
                                                         {"JST-9", "2021-03-05 08:30"}};
    for (const auto& [zone, expected] : zones) {
        const ScopedTimeZone tz(zone);
        // Only the first colon ends the field name; the one in HH:mm belongs to the date pattern.
        session.settings.RenameFormat = U("%date% %date:HH:mm%");
        RenameAll();
        EXPECT_EQ(Item(1).RenameName, U(expected)) << zone;
        session.settings.RenameFormat = U("[%date:yyyy%_]%date:dd%");
        RenameAll();
        // Characters 0 to 3 of the expected text are the year and 8 to 9 the day, giving 2021_04
        // for UTC0 and 2021_05 for JST-9.
        EXPECT_EQ(Item(1).RenameName, U(expected).mid(0, 4) + U("_") + U(expected).mid(8, 2)) << zone;
    }
}

TEST_F(RenameToTitleCounterTest, ASlashFromTheDateIsAnInvalidCharacterAsInATitle) {
    session.settings.InjusticeChk = 1;
    // Load checks each item, so the marks are cleared first; those found afterwards come from the
    // run.
    for (ItemIndex i = 1; i <= session.list.Count(); ++i) session.list.SetChecked(i, false);
    session.settings.RenameFormat = U("%date:yyyy/MM%");
    RenameToTitle(session, true, TitleRenamePolicy::FromSettings(session.settings), reporter);
    for (const FileItem& item : session.list.Items()) {
        EXPECT_TRUE(item.RenameName.contains(u'/'));
        EXPECT_TRUE(item.Checked) << "marked for its invalid character";
    }
    // In automatic mode the name is refused and no file leaves its folder.
    session.settings.AutoUpdate = 1;
    ui.boxes.clear();
    RenameAll();
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_TRUE(ui.boxes.front().prompt.startsWith(U("リネーム名に不正な文字が含まれています")));
    EXPECT_EQ(Names().size(), 0) << "the loaded files stay in their subfolders";
}

// Item 3 is a2 in Disc A. A run for one item uses the start value 7 itself, whatever the item's
// place in the list.
TEST_F(RenameToTitleCounterTest, ThisItemTakesTheStart) {
    session.settings.RenameFormat = U("%counter:2%-%parent%");
    session.settings.CounterStart = 7;
    Select(3);
    CmdRenameToTitleThis(session, reporter);
    EXPECT_EQ(Item(3).RenameName, U("07-Disc A"));
}

}  // namespace
}  // namespace saffrel::test
