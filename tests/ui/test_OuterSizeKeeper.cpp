// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ui/OuterSizeKeeper.h"

namespace saffrel {
namespace {

// openbox's frame under its default theme: a one-pixel border, the caption and a grip below.
const QMargins kOpenbox(1, 20, 1, 5);

TEST(OuterSizeKeeper, TheClientIsWhatTheFrameLeavesOfTheOuterSize) {
    struct Case {
        QSize outer;
        QMargins frame;
        QSize client;
    };
    const Case cases[] = {
        {QSize(329, 313), QMargins(), QSize(329, 313)},
        {QSize(329, 313), kOpenbox, QSize(327, 288)},
        // A frame larger than the outer size still leaves a client area to show.
        {QSize(10, 20), QMargins(8, 30, 8, 2), QSize(1, 1)},
    };
    for (const Case& c : cases) {
        OuterSizeKeeper keeper;
        EXPECT_EQ(keeper.Request(c.outer, c.frame), c.client) << c.outer.width() << "x" << c.outer.height();
    }
}

TEST(OuterSizeKeeper, AFrameThatArrivesLaterIsFollowedUntilSomeoneElseResizes) {
    OuterSizeKeeper keeper;
    EXPECT_FALSE(keeper.Reframe(kOpenbox, QSize(329, 313)).has_value());  // nothing asked for yet

    // Shown before the window manager framed it: the client took the whole outer size.
    ASSERT_EQ(keeper.Request(QSize(329, 313), QMargins()), QSize(329, 313));
    EXPECT_FALSE(keeper.Reframe(QMargins(), QSize(329, 313)).has_value());
    EXPECT_EQ(keeper.Reframe(kOpenbox, QSize(329, 313)), QSize(327, 288));
    // Applied: the same frame asks for nothing more, another one is followed again.
    EXPECT_FALSE(keeper.Reframe(kOpenbox, QSize(327, 288)).has_value());
    EXPECT_EQ(keeper.Reframe(QMargins(4, 4, 4, 4), QSize(327, 288)), QSize(321, 305));

    // The user dragged the window to another size: a frame change then leaves it alone.
    EXPECT_FALSE(keeper.Reframe(kOpenbox, QSize(500, 400)).has_value());
    // A new request starts over from the frame it was made with.
    EXPECT_EQ(keeper.Request(QSize(649, 553), kOpenbox), QSize(647, 528));
    EXPECT_FALSE(keeper.Reframe(kOpenbox, QSize(647, 528)).has_value());
}

}  // namespace
}  // namespace saffrel
