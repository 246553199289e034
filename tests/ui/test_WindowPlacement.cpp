// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ui/WindowPlacement.h"

namespace saffrel {
namespace {

TEST(WindowPlacement, SidesThatStayWherePutReportTheirTwips) {
    WindowPlacement p(15);
    p.RequestLeft(6991);
    p.RequestTop(-300);
    p.RequestSize(9520, 6655, {});
    // 9520 twips land on 635 pixels, which would read back as 9525.
    EXPECT_EQ(p.ToTwips(QRect(466, -20, 635, 444)), QRect(6991, -300, 9520, 6655));
    // A side that moved reports the pixels it has.
    EXPECT_EQ(p.ToTwips(QRect(467, -20, 700, 444)), QRect(467 * 15, -300, 700 * 15, 6655));
}

TEST(WindowPlacement, SidesOfAnyStoredNumberStayWithinAQRect) {
    WindowPlacement p(15);
    p.RequestTop(2147483647);
    p.RequestLeft(-2147483647 - 1);
    p.RequestSize(2147483647, 2147483647, {});
    const QRect r =
        p.ToTwips(QRect(p.Px(-2147483647 - 1), p.Px(2147483647), p.Px(2147483647), p.Px(2147483647)));
    EXPECT_EQ(r.top(), 2147483647);
    EXPECT_EQ(r.left(), -2147483647 - 1);
    EXPECT_GE(r.width(), 0);
    EXPECT_GE(r.height(), 0);
}

TEST(KeepOnArea, MovesAndShrinksOnlyWhatLiesOffTheArea) {
    const QRect area(0, 30, 800, 570);  // a panel above, 15 twips a pixel
    const struct {
        const char* what;
        TwipsRect wanted;
        TwipsRect placed;
    } cases[] = {
        {"on the area", {1507, 2003, 9520, 6655}, {1507, 2003, 9520, 6655}},
        {"above and left", {-300, -3000, 9520, 6655}, {0, 450, 9520, 6655}},
        {"beyond the right and bottom", {60000, 60000, 9520, 6655}, {12000 - 9520, 9000 - 6655, 9520, 6655}},
        {"the largest numbers", {2147483647, 2147483647, 2147483647, 2147483647}, {0, 450, 12000, 8550}},
        {"the smallest position", {-2147483647 - 1, -2147483647 - 1, 9520, 6655}, {0, 450, 9520, 6655}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TwipsRect placed = KeepOnArea(c.wanted, area, 15);
        EXPECT_EQ(placed.left, c.placed.left);
        EXPECT_EQ(placed.top, c.placed.top);
        EXPECT_EQ(placed.width, c.placed.width);
        EXPECT_EQ(placed.height, c.placed.height);
    }
}

TEST(WindowPlacement, NothingRequestedReportsPixels) {
    const WindowPlacement p(15);
    EXPECT_EQ(p.ToTwips(QRect(10, 20, 30, 40)), QRect(150, 300, 450, 600));
}

TEST(WindowPlacement, AFrameArrivingAfterTheMapKeepsTheOuterSize) {
    WindowPlacement p(15);
    // Asked for before the window manager framed the window: the client is the whole outer size.
    EXPECT_EQ(p.RequestSize(9520, 6655, {}), QSize(635, 444));
    const QMargins openbox(1, 20, 1, 5);
    const std::optional<QSize> client = p.Reframe(openbox, QSize(635, 444));
    ASSERT_TRUE(client.has_value());
    EXPECT_EQ(*client, QSize(633, 419));
    // Once applied, the same frame asks for nothing more.
    EXPECT_FALSE(p.Reframe(openbox, QSize(633, 419)).has_value());
    // A frame that changes again (the native window re-created) is followed again.
    EXPECT_EQ(p.Reframe(QMargins(4, 4, 4, 4), QSize(633, 419)), QSize(627, 436));
}

TEST(WindowPlacement, AClientResizedBySomeoneElseIsLeftAlone) {
    WindowPlacement p(15);
    p.RequestSize(9520, 6655, {});
    EXPECT_FALSE(p.Reframe(QMargins(1, 20, 1, 5), QSize(800, 600)).has_value());
    WindowPlacement none(15);
    EXPECT_FALSE(none.Reframe(QMargins(1, 20, 1, 5), QSize(635, 444)).has_value());
}

}  // namespace
}  // namespace saffrel
