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
