// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ui/MainLayout.h"
#include "ui/MenuRules.h"

namespace saffrel {
namespace {

TEST(MainLayout, OuterSizeIsRaisedToTheMinimum) {
    struct Case {
        QSize in, out;
    };
    const Case cases[] = {
        {{6000, 5000}, {6870, 5580}},  // dragged too small
        {{6870, 5580}, {6870, 5580}},  // exactly the minimum stays
        {{6871, 5581}, {6871, 5581}}, {{9520, 4000}, {9520, 5580}}, {{100, 9000}, {6870, 9000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampOuterSize(c.in), c.out) << c.in.width() << "x" << c.in.height();
}

TEST(MainLayout, ControlsFollowTheClientArea) {
    MainLayoutInput in;
    in.clientWidth = 10020;
    in.clientHeight = 7965;
    in.outerHeight = 8700;
    in.captionLabelWidth = 3000;
    in.twipsPerPixel = 15;
    const MainLayoutResult r = ComputeMainLayout(in);
    EXPECT_EQ(r.fraFileInfo, QRect(30, 560, 9960, 1860));
    EXPECT_EQ(r.textBoxWidth, 9960 - 1800);
    EXPECT_EQ(r.lvwFiles, QRect(32, 2460, 9960, 7965 - 3570));
    EXPECT_EQ(r.lblNowloading, QRect(32, 2460, 9960, 7965 - 3570 - 24));
    EXPECT_EQ(r.picNowLoding, QPoint(9960 / 2 - 3000 / 2 - 32 * 15, 8700 / 2 + 120));
    EXPECT_EQ(r.lblPicNowLoding, QPoint(r.picNowLoding.x() + 712, r.picNowLoding.y() + 32));
    EXPECT_EQ(r.fraMusicPlayer, QRect(30, 7965 - 1125, 9960, 735));
    EXPECT_EQ(r.cmdPlayLeft, 9960 - 1335);
    EXPECT_EQ(r.cmdStopLeft, 9960 - 975);
    EXPECT_EQ(r.chkRepeatLeft, 9960 - 615);
    EXPECT_EQ(r.sldPositionWidth, 9960 - 3100);
}

TEST(MainLayout, FileNameBoxShowsOneCharacterPer140Twips) {
    EXPECT_EQ(FileNameBoxMaxChars(14000), 100);
    EXPECT_EQ(FileNameBoxMaxChars(14139), 100);
    EXPECT_EQ(FileNameBoxMaxChars(9520), 68);
}

TEST(MainLayout, ProgressWindowGoesAcrossTheCentreBelowTheCaption) {
    const QRect screen(0, 0, 1600, 1000);
    const QRect main(400, 200, 635, 444);    // centre x 717
    const QRect caption(560, 435, 300, 30);  // bottom 464
    const QSize progress(376, 88);
    struct Case {
        QRect main, caption, screen;
        QPoint topLeft;
    };
    const Case cases[] = {
        {main, caption, screen, {717 - 188, 465 + 8}},
        {main, caption, QRect(), {717 - 188, 465 + 8}},
        // Kept on the screen when the main window stands at its edge.
        {main.translated(1100, 500), caption.translated(1100, 500), screen, {1600 - 376, 1000 - 88}},
        {main.translated(-600, 0), caption.translated(-600, 0), screen, {0, 473}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressWindowTopLeft(c.main, c.caption, progress, c.screen, 8), c.topLeft) << c.main.x();
}

TEST(MenuRules, FileMenu) {
    struct Case {
        MenuState s;
        FileMenuEnabling e;
    };
    const Case cases[] = {
        {{0, 0, false, false}, {false, false, false, false}},
        {{3, 0, false, false}, {true, true, false, true}},
        {{3, 1, false, false}, {true, true, true, true}},
        {{3, 1, false, true}, {true, true, false, false}},  // automatic apply mode
    };
    for (const Case& c : cases) {
        const FileMenuEnabling e = EvaluateFileMenu(c.s);
        EXPECT_EQ(e.reload, c.e.reload);
        EXPECT_EQ(e.allClear, c.e.allClear);
        EXPECT_EQ(e.update, c.e.update);
        EXPECT_EQ(e.allUpdate, c.e.allUpdate);
    }
}

TEST(MenuRules, EditMenuDisablesRevertInAutomaticMode) {
    const EditMenuEnabling manual = EvaluateEditMenu({4, 2, false, false});
    EXPECT_TRUE(manual.rename && manual.undo && manual.modify && manual.move);
    EXPECT_TRUE(manual.allRename && manual.allUndo && manual.allChk && manual.unChkListRem);
    const EditMenuEnabling automatic = EvaluateEditMenu({4, 2, false, true});
    EXPECT_FALSE(automatic.undo);
    EXPECT_FALSE(automatic.allUndo);
    EXPECT_TRUE(automatic.rename && automatic.allRename && automatic.modify && automatic.move);
    const EditMenuEnabling noneChecked = EvaluateEditMenu({4, 0, false, false});
    EXPECT_FALSE(noneChecked.rename || noneChecked.undo || noneChecked.modify || noneChecked.move);
    EXPECT_TRUE(noneChecked.allMove && noneChecked.turnChk && noneChecked.chkRem);
    const EditMenuEnabling empty = EvaluateEditMenu({0, 0, false, false});
    EXPECT_FALSE(empty.allRename || empty.allUndo || empty.allModify || empty.allMove || empty.allChk ||
                 empty.chkRem || empty.turnChk || empty.unChkListRem);
}

TEST(MenuRules, PopupAndDropDowns) {
    const PopupEnabling none = EvaluatePopup({5, 5, false, false});
    EXPECT_FALSE(none.play || none.editRenameName || none.thisUndo || none.thisRename || none.thisUpdate ||
                 none.thisMove || none.thisListDel || none.thisDel);
    const PopupEnabling autoSel = EvaluatePopup({5, 0, true, true});
    EXPECT_TRUE(autoSel.play && autoSel.editRenameName && autoSel.thisRename && autoSel.thisMove &&
                autoSel.thisListDel && autoSel.thisDel);
    EXPECT_FALSE(autoSel.thisUpdate || autoSel.thisUndo);

    const DropDownEnabling autoDrop = EvaluateDropDowns({2, 0, false, true});
    EXPECT_FALSE(autoDrop.allUpdate);
    EXPECT_TRUE(autoDrop.allRename && autoDrop.allModify && autoDrop.allMove);
    const DropDownEnabling emptyDrop = EvaluateDropDowns({0, 0, false, false});
    EXPECT_FALSE(emptyDrop.allUpdate || emptyDrop.allRename || emptyDrop.allModify || emptyDrop.allMove);
}

}  // namespace
}  // namespace saffrel
