// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ui/MainLayout.h"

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
    EXPECT_EQ(r.sldPositionLeft, 1680);
    EXPECT_EQ(r.sldPositionWidth, 9960 - 3100);
}

TEST(MainLayout, RoomALargerFontNeedsComesOutOfTheListAndTheSlider) {
    MainLayoutInput in;
    in.clientWidth = 10020;
    in.clientHeight = 7965;
    in.outerHeight = 8700;
    in.twipsPerPixel = 15;
    in.detailGrowth = 300;
    in.statusGrowth = 90;
    in.timeLabelGrowth = 450;
    const MainLayoutResult r = ComputeMainLayout(in);
    EXPECT_EQ(r.fraFileInfo, QRect(30, 560, 9960, 2160));
    EXPECT_EQ(r.textBoxWidth, 9960 - 1800);
    EXPECT_EQ(r.lvwFiles, QRect(32, 2760, 9960, 7965 - 3570 - 390));
    EXPECT_EQ(r.lblNowloading, QRect(32, 2760, 9960, 7965 - 3570 - 390 - 24));
    // The player's frame stands on the taller status bar; its buttons stay at the right.
    EXPECT_EQ(r.fraMusicPlayer, QRect(30, 7965 - 1125 - 90, 9960, 735));
    EXPECT_EQ(r.cmdPlayLeft, 9960 - 1335);
    EXPECT_EQ(r.sldPositionLeft, 1680 + 450);
    EXPECT_EQ(r.sldPositionWidth, 9960 - 3100 - 450);
}

TEST(MainLayout, StatusPanelsKeepTheirTextsWhole) {
    const std::array<int, 4> designed = {212, 169, 188, 188};
    struct Case {
        int available;
        std::array<int, 4> needed, widths;
    };
    const Case cases[] = {
        // Room enough: the counts keep their designed widths, the player's panel takes the rest.
        {800, {110, 120, 100, 100}, {110, 314, 188, 188}},
        // Short by 40: the counts give up 20 each.
        {606, {110, 160, 100, 100}, {110, 160, 168, 168}},
        // The first count can give only 8, the second gives the rest.
        {560, {150, 180, 180, 100}, {150, 180, 180, 50 + 50}},
        // Nothing left to give: the player's panel still holds its text, the bar overflows.
        {300, {150, 180, 100, 100}, {150, 180, 100, 100}},
        // Texts wider than the designed widths widen their panels.
        {1000, {240, 200, 220, 230}, {240, 310, 220, 230}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusPanelWidths(c.available, designed, c.needed), c.widths) << c.available;
}

// The division rounds down: 14139 / 140 is just under 101 and still gives 100, while 9520 is
// exactly 68 characters.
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

}  // namespace
}  // namespace saffrel
