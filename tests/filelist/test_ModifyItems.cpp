// SPDX-License-Identifier: GPL-3.0-or-later
#include <QObject>

#include "RenameFixture.h"
#include "filelist/ListCommands.h"
#include "filelist/ModifyItems.h"

namespace saffrel::test {
namespace {

// Tests the batch edit of rename names, from the choice of items through progress and cancelling
// to a failed rename. The fixture sets one replacement rule and numbered items, so "old3" becoming
// "new3" shows exactly which item was handled. Runs go through the fake view, file system and
// message boxes, whose records are then compared with the returned outcome and counts. Cases that
// share a test must clear the list and the view between runs, because those records add up. The
// caption built here takes a whole percentage, which callers work out with fractions dropped.
QString Caption(int percent) {
    return QStringLiteral("ファイル名を編集中...  ") + QString::number(percent) +
           QStringLiteral("% 完了しました");
}

// Extends the rename fixture with a rule, numbered items and checks of the window during and after
// a run. Tests add items, run the batch, then compare the names and call ExpectWindowRestored.
class ModifyItemsTest : public RenameFixture {
  protected:
    ModifyItemsTest() {
        // A rule that visibly changes every name it touches.
        session.settings.Replace[0] = {1, QStringLiteral("old"), QStringLiteral("new")};
    }

    // Items "1.mp3" … with rename names "old1" …; checks[i] says whether item i+1 is checked.
    void AddItems(const std::vector<bool>& checks) {
        for (bool checked : checks) {
            // Numbering continues from the current count, so repeated calls add further items
            // instead of reusing names. Emptying the list starts again at 1.
            const QString n = QString::number(session.list.Count() + 1);
            AddFile(n + QStringLiteral(".mp3"), QStringLiteral("old") + n, checked);
        }
    }

    // With the default interval of 0 the progress window is updated for every item, which the
    // tests of exact progress values rely on. A large interval holds updates back. The window
    // check hangs on file changes, so it has something to observe only in automatic mode.
    ModifyItemsResult Run(bool all, int pumpIntervalMs = 0) {
        fs.onChange = [this] { SeeTheWindowBusy(); };
        return ModifyItems(session, all, reporter, pumpIntervalMs);
    }

    // Describes the window in the middle of a run: input is blocked, the list is hidden behind the
    // overlay, and the progress window exists. The busy depth of 1 means that busy states are not
    // nested.
    void SeeTheWindowBusy() {
        EXPECT_FALSE(view.mainEnabled);
        EXPECT_FALSE(view.listShown);
        EXPECT_TRUE(view.overlayShown);
        EXPECT_TRUE(view.progress.alive);
        EXPECT_EQ(ui.busyDepth, 1);
    }

    // Every way out leaves the window as it was before the run.
    void ResetView() {
        // Assigning a new value keeps the same object, so references to the view stay valid while
        // its counters and recorded progress start afresh.
        view = FakeMainView{};
        fs.changes = 0;
    }

    // Expects exactly one run since the view was last reset, because the number of progress
    // windows created must be 1. The cancel flag must also be down again, whether the run
    // finished, failed or was cancelled.
    void ExpectWindowRestored() {
        EXPECT_TRUE(view.mainEnabled);
        EXPECT_TRUE(view.listShown);
        EXPECT_FALSE(view.overlayShown);
        EXPECT_FALSE(view.progress.alive);
        EXPECT_EQ(view.progressWindowsCreated, 1);
        EXPECT_EQ(ui.busyDepth, 0);
        EXPECT_FALSE(session.CancelRequested);
        EXPECT_EQ(view.panels[2],
                  QStringLiteral("チェック数： ") + QString::number(session.list.CheckedCount()));
    }
};

TEST_F(ModifyItemsTest, EditsTheCheckedItemsOrAllOfThem) {
    struct Case {
        bool all;
        std::vector<QString> names;
        int edited;
    };
    // Items 1 and 3 are checked, so the first case edits two names and the second edits four,
    // ignoring the checks.
    const Case cases[] = {
        {false, {"new1", "old2", "new3", "old4"}, 2},
        {true, {"new1", "new2", "new3", "new4"}, 4},
    };
    for (const Case& c : cases) {
        session.list.RemoveAll();
        ResetView();
        AddItems({true, false, true, false});
        session.CancelRequested = true;  // left over from an earlier run; must not stop this one
        const ModifyItemsResult result = Run(c.all);
        EXPECT_EQ(RenameNames(), c.names) << "all=" << c.all;
        EXPECT_EQ(result.outcome, ModifyOutcome::Finished);
        EXPECT_EQ(result.edited, c.edited);
        EXPECT_EQ(Checks(), (std::vector<bool>{true, false, true, false})) << "manual mode keeps the checks";
        ExpectWindowRestored();
    }
    EXPECT_EQ(fs.changes, 0) << "manual mode touches no file";
    EXPECT_EQ(Names(), (QStringList{"1.mp3", "2.mp3", "3.mp3", "4.mp3"}));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ModifyItemsTest, ProgressAndOverlayTexts) {
    AddItems({true, true, true});
    // The path does not exist on disk, which does no harm because manual mode opens no file. Its
    // file name is 64 characters long, enough to be marked as shortened.
    session.list.Modify(2, [](FileItem& item) {
        item.Location = QStringLiteral("/music/") + QString(60, u'x') + QStringLiteral(".mp3");
    });
    // Item 2 is left out of the edit but must still appear in the progress values, captions and
    // paths.
    session.list.SetChecked(2, false);
    Run(false);

    EXPECT_EQ(view.overlayCaption, QStringLiteral("リネーム名を編集中です...\nしばらくお待ちください"));
    EXPECT_EQ(view.progress.picture, static_cast<int>(ProgressPicture::BatchEdit));
    EXPECT_EQ(view.progress.range, 3);
    // The percentage is position times 100 over the item count: 100/3 gives 33, 200/3 gives 66 and
    // 300/3 gives 100.
    EXPECT_EQ(view.progress.captions, (std::vector<QString>{Caption(33), Caption(66), Caption(100)}))
        << "fractions are dropped, and unprocessed items count too";
    EXPECT_EQ(view.progress.values, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(view.progress.paths.size(), 3u);
    EXPECT_EQ(view.progress.paths[0], QStringLiteral("1.mp3")) << "the file name, not the folder";
    EXPECT_EQ(view.progress.paths[1], QStringLiteral("...") + QString(60, u'x') + QStringLiteral(".mp3"))
        << "a long file name is marked as shortened but never cut";
}

TEST_F(ModifyItemsTest, NoItemCheckedChangesNothingButCountsThrough) {
    AddItems({false, false, false, false});
    const ModifyItemsResult result = Run(false);
    EXPECT_EQ(RenameNames(), (std::vector<QString>{"old1", "old2", "old3", "old4"}));
    EXPECT_EQ(result.edited, 0);
    // Progress follows the position in the list and not the number of edits, so it reaches 4 of 4
    // with nothing edited.
    EXPECT_EQ(view.progress.values, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(view.progress.captions.back(), Caption(100));
    ExpectWindowRestored();
}

TEST_F(ModifyItemsTest, CancelInTheMiddleKeepsWhatWasDone) {
    AddItems({true, true, true, true, true});
    // The cancel arrives while value 2 is displayed. Item 2 is already edited by then, so two
    // names change and item 3 is untouched.
    view.cancelAtValue = 2;
    const ModifyItemsResult result = Run(false);
    EXPECT_EQ(result.outcome, ModifyOutcome::Cancelled);
    EXPECT_EQ(result.edited, 2);
    EXPECT_EQ(RenameNames(), (std::vector<QString>{"new1", "new2", "old3", "old4", "old5"}));
    ExpectWindowRestored();
}

TEST_F(ModifyItemsTest, CancelIsSeenAfterEveryItemWhileTheWindowIsPaced) {
    for (int i = 0; i < 50; ++i) AddItems({true});
    // The flag is raised while item 3 is stored, long before the paced progress window is due again.
    QObject::connect(&session.list, &QAbstractItemModel::dataChanged, [this](const QModelIndex& topLeft) {
        // Model rows are zero-based, so row 2 is item 3.
        if (topLeft.row() == 2) session.CancelRequested = true;
    });
    // An interval of a minute keeps the window from being due again, so the cancel can only be
    // noticed by reading the flag after each item.
    const ModifyItemsResult result = Run(false, 60'000);
    EXPECT_EQ(result.outcome, ModifyOutcome::Cancelled);
    EXPECT_EQ(result.edited, 3);
    EXPECT_EQ(Item(3).RenameName, QStringLiteral("new3"));
    EXPECT_EQ(Item(4).RenameName, QStringLiteral("old4"));
    EXPECT_EQ(view.progress.values, (std::vector<int>{1})) << "only the first item was due for display";
    ExpectWindowRestored();
}

TEST_F(ModifyItemsTest, TheThirdItemFailingInAutomaticModeEndsTheBatch) {
    struct Case {
        const char* what;
        qint16 errSkip, updateErrChk;
        bool reported, thirdChecked;
    };
    // The two settings act separately: ErrSkip decides whether a message appears, and UpdateErrChk
    // whether the failing item gets checked. In both cases the batch stops at item 3.
    const Case cases[] = {
        {"reported and marked", 0, 1, true, true},
        {"skipped silently, not marked", 1, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case leaves new1.mp3 and new2.mp3 behind. If they stayed, item 1 would
        // already collide and the failure would not fall on item 3.
        for (const QString& name : Names()) QFile::remove(PathOf(name));
        session.list.RemoveAll();
        ui.boxes.clear();
        ResetView();
        session.settings.AutoUpdate = 1;
        session.settings.ErrSkip = c.errSkip;
        session.settings.UpdateErrChk = c.updateErrChk;
        // No item is checked at the start, so a check on item 3 comes from the failure. The run
        // must therefore cover all items.
        AddItems({false, false, false, false, false});
        // The name that item 3 is to get is already taken by a file outside the list.
        QFile taken(PathOf(QStringLiteral("new3.mp3")));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("someone else");
        // Closing writes out the buffered text, so the later comparison reads the full content.
        taken.close();

        const ModifyItemsResult result = Run(true);
        EXPECT_EQ(result.outcome, ModifyOutcome::ApplyFailed);
        EXPECT_EQ(result.failedItem, 3);
        EXPECT_EQ(result.edited, 2);
        // Three changes stand against two edits: the refused attempt for item 3 is counted as
        // well, and items 4 and 5 are not tried.
        EXPECT_EQ(fs.changes, 3);
        EXPECT_EQ(Names(), (QStringList{"3.mp3", "4.mp3", "5.mp3", "new1.mp3", "new2.mp3", "new3.mp3"}));
        EXPECT_EQ(ContentOf(QStringLiteral("new3.mp3")), QByteArray("someone else"));
        // Item 3 shows its old name again, so the list still agrees with the file that was not
        // renamed.
        EXPECT_EQ(RenameNames(), (std::vector<QString>{"new1", "new2", "old3", "old4", "old5"}));
        EXPECT_EQ(Item(1).Location, PathOf(QStringLiteral("new1.mp3")));
        EXPECT_EQ(Item(3).Location, PathOf(QStringLiteral("3.mp3")));
        EXPECT_EQ(Checks(), (std::vector<bool>{false, false, c.thirdChecked, false, false}));
        if (c.reported) {
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].prompt, Lines(QStringLiteral("リネーム名と同名のファイルが存在します"),
                                                QStringLiteral("ファイルに適応できませんでした")));
        } else {
            EXPECT_TRUE(ui.boxes.empty());
        }
        EXPECT_EQ(view.listFocusCount, 1) << "the list takes the focus once it is shown again";
        EXPECT_EQ(view.progress.values, (std::vector<int>{1, 2, 3}))
            << "the failed item ends the run at once";
        ExpectWindowRestored();
        EXPECT_EQ(view.PanelText(3),
                  QStringLiteral("チェック数： ") + QString::number(c.thirdChecked ? 1 : 0))
            << "the counts include the new check";
    }
}

// The progress window is paced, so it may lag items behind; the message of a failure stands in
// front of it, and by then it shows the failing item and how far the run got.
TEST_F(ModifyItemsTest, AFailureIsToldWithTheFailingItemInTheProgressWindow) {
    // Copies what the progress window shows at the moment of the report, then passes the outcome
    // on. Looking after the run would not tell whether the window was updated before the message.
    // It holds references, so the inner reporter and the view must outlive it.
    struct SeeingReporter : Reporter {
        SeeingReporter(Reporter& inner, FakeMainView& view) : inner(inner), view(view) {}
        Reply Report(const Outcome& outcome) override {
            shownValue = view.progress.values.empty() ? 0 : view.progress.values.back();
            shownCaption = view.progress.captions.empty() ? QString() : view.progress.captions.back();
            shownPath = view.progress.paths.empty() ? QString() : view.progress.paths.back();
            return inner.Report(outcome);
        }
        Reporter& inner;
        FakeMainView& view;
        int shownValue = 0;
        QString shownCaption, shownPath;
    } seeing{reporter, view};
    session.settings.AutoUpdate = 1;
    AddItems({true, true, true, true, true, true});
    QFile taken(PathOf(QStringLiteral("new4.mp3")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    // Called directly because Run passes the fixture's own reporter. Pacing alone would leave the
    // window at item 1, so a value of 4 shows that it is brought up to date before the report.
    const ModifyItemsResult result = ModifyItems(session, false, seeing, 60'000);
    EXPECT_EQ(result.failedItem, 4);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(seeing.shownValue, 4);
    // Item 4 of 6 is 400/6, which gives 66 with the fraction dropped.
    EXPECT_EQ(seeing.shownCaption, Caption(66));
    EXPECT_EQ(seeing.shownPath, QStringLiteral("4.mp3"));
    ExpectWindowRestored();
}

TEST_F(ModifyItemsTest, AReportedFailureLeavesTheItemShownWithTheNameItKept) {
    session.settings.AutoUpdate = 1;
    AddItems({true, true});
    QFile taken(PathOf(QStringLiteral("new2.mp3")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();

    Run(false);
    ASSERT_EQ(ui.boxes.size(), 1u);
    // The rule had turned the name into "new2", but that file exists, so the row goes back to the
    // name it had before the run.
    EXPECT_EQ(Item(2).RenameName, QStringLiteral("old2"));
    EXPECT_EQ(session.CurrentItem, 2) << "the report shows the failing item";
    EXPECT_EQ(view.details.AlterTitle, QStringLiteral("old2")) << "not the name its file could not take";
}

}  // namespace
}  // namespace saffrel::test
