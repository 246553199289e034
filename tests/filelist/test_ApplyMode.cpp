// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "core/MessageBoxReporter.h"
#include "filelist/ApplyMode.h"
#include "platform/FileSystemOps.h"
#include "settings/SettingsStore.h"
#include "support/FakeMainView.h"
#include "support/ScriptedInteraction.h"

namespace saffrel {
namespace {

// Checks how the switch between automatic and manual apply mode travels between three places: the
// setting in the session, the text of panel 0 and the AutoUpdate value in the settings file.
// SwitchApplyModeFromPanel gets the clicked panel's text, so clicks on other panels run through
// the same call. While the list holds items, a switch to automatic goes to the file alone, and
// PickUpPendingAutoUpdate brings it into the session later. The session's file lies in a temporary
// folder, and the two larger tables remove it and clear the recorded boxes before each row.
const QString kAuto = QStringLiteral("自動適応モード");
const QString kManual = QStringLiteral("手動適応モード");
const QString kOff = QStringLiteral("自動適応モードが無効になりました");
const QString kOn = QStringLiteral("自動適応モードが有効になりました");
// Expected when a switch to automatic is put off because the list holds items. The two messages
// above announce a mode that is already in force.
const QString kPending =
    QStringLiteral("この設定は 次回起動時 または 「再読み込み」「リストクリア」 実行後に有効となります");
const QString kTitle = QStringLiteral("設定");

class ApplyModeTest : public ::testing::Test {
  protected:
    // Sets the path but creates no file, so a test that stores nothing reads a missing one. A
    // failed assertion here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        session_.SettingsFilePath = dir_.filePath(QStringLiteral("saffrel.ini"));
    }
    // The locations are made up: these tests need a list that is not empty, and they compare its
    // count.
    void AddItems(int n) {
        for (int i = 0; i < n; ++i) {
            FileItem item;
            item.Location = QStringLiteral("/m/%1.mp3").arg(i);
            session_.list.Append(item);
        }
    }
    // The stored value, or nothing when the file has no such key.
    std::optional<QString> Stored() const {
        // Loads the file anew on each call, so the result is what reached the disk and not what
        // the session remembers. Rows that expect no value call this while no file exists, so a
        // missing file has to read as having no such key.
        return IniDocument::Load(session_.SettingsFilePath)
            .Value(QStringLiteral("Update"), QStringLiteral("AutoUpdate"));
    }
    void ExpectOneBox(const QString& prompt) {
        // Leaves this helper, not the calling test, and keeps the lines below from reading a box
        // that is not there.
        ASSERT_EQ(ui_.boxes.size(), 1u);
        EXPECT_EQ(ui_.boxes[0].prompt, prompt);
        EXPECT_EQ(ui_.boxes[0].title, kTitle);
        EXPECT_EQ(ui_.boxes[0].icon, MsgIcon::Information);
        EXPECT_EQ(ui_.boxes[0].buttons, MsgButtons::Ok);
    }

    QTemporaryDir dir_;
    test::ScriptedInteraction ui_;
    test::FakeMainView view_;
    std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    // Built from the three members above, which have to be declared first: members are constructed
    // in order of declaration and destroyed in reverse.
    Session session_{ui_, view_, *fs};
    MessageBoxReporter reporter{ui_};
};

TEST_F(ApplyModeTest, ShowModeTextOnlyOneMeansAutomatic) {
    // 2 and -1 guard the comparison with exactly 1: a test for non-zero would show both as
    // automatic.
    const std::pair<qint16, QString> cases[] = {{1, kAuto}, {0, kManual}, {2, kManual}, {-1, kManual}};
    for (const auto& [value, text] : cases) {
        session_.settings.AutoUpdate = value;
        ShowModeText(session_);
        EXPECT_EQ(view_.panels[0], text) << value;
    }
}

TEST_F(ApplyModeTest, PanelDoubleClick) {
    struct Case {
        const char* name;
        QString panelText;
        int items;
        qint16 before;
        QString panelAfter;  // panel 1 as it stands after the click
        qint16 after;
        // Empty means that no settings file may have been created at all, which is checked
        // together with the absence of a message.
        std::optional<QString> stored;
        std::optional<QString> message;
    };
    // Switching to manual takes effect at once even with three items listed; the other direction
    // waits while there are items. In that row the session stays at 0 while the file gets "1". The
    // panel's text has to match exactly: one extra space and the click does nothing.
    const Case cases[] = {
        {"automatic to manual, empty list", kAuto, 0, 1, kManual, 0, QStringLiteral("0"), kOff},
        {"automatic to manual, items in the list", kAuto, 3, 1, kManual, 0, QStringLiteral("0"), kOff},
        {"manual to automatic, empty list", kManual, 0, 0, kAuto, 1, QStringLiteral("1"), kOn},
        {"manual with items: only the file changes", kManual, 2, 0, kManual, 0, QStringLiteral("1"),
         kPending},
        {"player panel", QStringLiteral("プレイヤー待機中..."), 0, 0, kManual, 0, std::nullopt, std::nullopt},
        {"count panel", QStringLiteral("チェック数： 3"), 1, 1, kManual, 1, std::nullopt, std::nullopt},
        {"mode text with extra space", kAuto + QLatin1Char(' '), 0, 1, kManual, 1, std::nullopt,
         std::nullopt},
        {"empty panel", QString(), 0, 0, kManual, 0, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.boxes.clear();
        session_.list.RemoveAll();
        // Otherwise the value stored by the row before could pass for one this row wrote.
        QFile::remove(session_.SettingsFilePath);
        AddItems(c.items);
        session_.settings.AutoUpdate = c.before;
        view_.panels[0] = kManual;  // what a click on another panel must leave alone
        // Rows for other texts start on kManual whatever their setting. That is why the count
        // panel expects kManual beside a setting of 1: an ignored click must not even refresh the
        // mode text.
        if (c.panelText == kAuto) view_.panels[0] = kAuto;

        SwitchApplyModeFromPanel(session_, c.panelText, reporter);

        EXPECT_EQ(view_.panels[0], c.panelAfter);
        EXPECT_EQ(session_.settings.AutoUpdate, c.after);
        EXPECT_EQ(Stored(), c.stored);
        if (c.message) {
            ExpectOneBox(*c.message);
        } else {
            EXPECT_TRUE(ui_.boxes.empty());
            EXPECT_FALSE(QFile::exists(session_.SettingsFilePath));
        }
        EXPECT_EQ(session_.list.Count(), c.items);
    }
}

TEST_F(ApplyModeTest, PickUpPendingSwitch) {
    struct Case {
        const char* name;
        qint16 before;
        std::optional<QByteArray> file;
        qint16 after;
        bool announced;
    };
    // 99999 does not fit a qint16, whose highest value is 32767, and is read as 0. 2 does fit and
    // is taken over, yet it shows the manual text and no message. A session already at 1 keeps it
    // although the file says 0.
    const Case cases[] = {
        {"pending switch takes effect", 0, QByteArray("[Update]\nAutoUpdate=1\n"), 1, true},
        {"no file", 0, std::nullopt, 0, false},
        {"file says manual", 0, QByteArray("[Update]\nAutoUpdate=0\n"), 0, false},
        {"already automatic: the file is not asked", 1, QByteArray("[Update]\nAutoUpdate=0\n"), 1, false},
        {"other stored value is taken but is not automatic", 0, QByteArray("[Update]\nAutoUpdate=2\n"), 2,
         false},
        {"broken value counts as manual", 0, QByteArray("[Update]\nAutoUpdate=99999\n"), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.boxes.clear();
        QFile::remove(session_.SettingsFilePath);
        if (c.file) {
            // The QFile goes out of scope at the end of this block, which flushes and closes it
            // before the call under test reads the file.
            QFile f(session_.SettingsFilePath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.file);
        }
        session_.settings.AutoUpdate = c.before;
        // An empty panel matches neither mode text, so the call has to write the text even when
        // the mode stays as it was.
        view_.panels[0].clear();

        PickUpPendingAutoUpdate(session_, reporter);

        EXPECT_EQ(session_.settings.AutoUpdate, c.after);
        EXPECT_EQ(view_.panels[0], c.after == 1 ? kAuto : kManual);
        if (c.announced) {
            ExpectOneBox(kOn);
        } else {
            EXPECT_TRUE(ui_.boxes.empty());
        }
    }
}

TEST_F(ApplyModeTest, DeferredSwitchBecomesAutomaticAfterTheListIsEmptied) {
    AddItems(2);
    ShowModeText(session_);
    // Clicks with the text the panel really shows. The test relies on new settings starting in
    // manual mode: from automatic the click would give kOff.
    SwitchApplyModeFromPanel(session_, view_.panels[0], reporter);
    EXPECT_EQ(view_.panels[0], kManual);
    EXPECT_EQ(session_.settings.AutoUpdate, 0);
    ExpectOneBox(kPending);

    ui_.boxes.clear();
    // Emptying the list does not switch the mode by itself; the call below does.
    session_.list.RemoveAll();
    PickUpPendingAutoUpdate(session_, reporter);
    EXPECT_EQ(view_.panels[0], kAuto);
    ExpectOneBox(kOn);

    // Shown once: the next clear finds the mode already on.
    ui_.boxes.clear();
    PickUpPendingAutoUpdate(session_, reporter);
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_EQ(view_.panels[0], kAuto);

    // A restart reads the pending value as well.
    Settings restarted;
    // These settings share nothing with the session, so the 1 can come from the file alone.
    ASSERT_TRUE(ReadRemainingSettings(IniDocument::Load(session_.SettingsFilePath), restarted).HasValue());
    EXPECT_EQ(restarted.AutoUpdate, 1);
}

TEST_F(ApplyModeTest, UnwritableFileStillSwitchesForThisRun) {
    // A plain file where the settings folder should be: nothing can be written below it.
    const QString blocker = dir_.filePath(QStringLiteral("blocker"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The parent of this path is a plain file, so saving fails whatever rights the user has.
    session_.SettingsFilePath = blocker + QStringLiteral("/saffrel.ini");
    ShowModeText(session_);
    SwitchApplyModeFromPanel(session_, view_.panels[0], reporter);
    EXPECT_EQ(session_.settings.AutoUpdate, 1);
    EXPECT_EQ(view_.panels[0], kAuto);
    // One box and no more: the failed save is not told, and the message is the one for a switch
    // already in force.
    ExpectOneBox(kOn);
    // Nothing was stored, so switching back has to start from the session's own value.
    SwitchApplyModeFromPanel(session_, view_.panels[0], reporter);
    EXPECT_EQ(session_.settings.AutoUpdate, 0);
    EXPECT_EQ(view_.panels[0], kManual);
}

}  // namespace
}  // namespace saffrel
