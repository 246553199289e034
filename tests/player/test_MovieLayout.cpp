// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "player/MovieLayout.h"

using namespace saffrel;

namespace {

TEST(MovieLayout, BaseSizeIsTheThirdAndFourthNumberInTwips) {
    struct Case {
        const char* where;
        TwipSize base;
    };
    const Case cases[] = {
        {"0 0 320 240", {4800, 3600}},
        {"10 20 640 480", {9600, 7200}},
        {"0 0 320", {4800, 0}},
        {"0 0", {0, 0}},
        {"", {0, 0}},
        {"0  320 240", {4800, 3600}},  // single spaces separate: the empty part counts as the top
        {"0 0 -320 x", {0, 0}},
        {"0 0 99999999999999999999 1", {1000000000000LL, 15}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MovieBaseSize(QString::fromLatin1(c.where), 15, 15), c.base) << c.where;
    EXPECT_EQ(MovieBaseSize(QStringLiteral("0 0 320 240"), 12, 10), (TwipSize{3840, 2400}));
}

TEST(MovieLayout, WindowSizesAtEachScale) {
    // The scale applies to the picture and not to the space around it: width is 4800 * scale +
    // 140, height 3600 * scale + 1095, so scale 2 gives 9740 by 8295.
    const TwipSize base{4800, 3600};
    EXPECT_EQ(MovieWindowSize(base, 1, {}), (TwipSize{4940, 4695}));
    EXPECT_EQ(MovieWindowSize(base, 2, {}), (TwipSize{9740, 8295}));
    EXPECT_EQ(MovieWindowSize(base, 4, {}), (TwipSize{19340, 15495}));
}

// Four times a 640-pixel picture is 38540 twips wide: past 16 bits, and past most screens.
TEST(MovieLayout, LargeSizesNeitherOverflowNorOutgrowTheScreen) {
    const TwipSize base{9600, 7200};
    EXPECT_EQ(MovieWindowSize(base, 4, {}), (TwipSize{38540, 29895}));
    EXPECT_EQ(MovieWindowSize(base, 4, {28800, 16200}), (TwipSize{28800, 16200}));
    EXPECT_EQ(MovieWindowSize(base, 1, {28800, 16200}), (TwipSize{9740, 8295}));
    EXPECT_EQ(MovieWindowSize({1000000000000LL, 1000000000000LL}, 4, {28800, 16200}),
              (TwipSize{28800, 16200}));
}

TEST(MovieLayout, ControlsFollowTheWindow) {
    // The window sum run backwards: 4940 - 140 = 4800 twips, and 4800 / 15 = 320 pixels.
    const MovieLayoutResult r = ComputeMovieLayout({4940, 4695}, 15, 15);
    EXPECT_EQ(r.windowHeight, 4695);
    EXPECT_EQ(r.picWidth, 4800);
    EXPECT_EQ(r.picHeight, 3600);
    EXPECT_EQ(r.fraTop, 3615);
    EXPECT_EQ(r.fraWidth, 4780);
    EXPECT_EQ(r.sliderWidth, 3680);
    EXPECT_EQ(r.destWidthPx, 320);
    EXPECT_EQ(r.destHeightPx, 240);
    // The fraction of a pixel is dropped.
    const MovieLayoutResult odd = ComputeMovieLayout({4954, 4709}, 15, 15);
    EXPECT_EQ(odd.destWidthPx, 320);
    EXPECT_EQ(odd.destHeightPx, 240);
}

TEST(MovieLayout, HeightNeverBelowTheMinimum) {
    // A window held at 1950 leaves 1950 - 1095 = 855 for the picture.
    for (qint64 h : {0LL, 500LL, 1949LL, 1950LL}) {
        const MovieLayoutResult r = ComputeMovieLayout({3000, h}, 15, 15);
        EXPECT_EQ(r.windowHeight, 1950) << h;
        EXPECT_EQ(r.picHeight, 855) << h;
    }
    EXPECT_EQ(ComputeMovieLayout({3000, 1951}, 15, 15).windowHeight, 1951);
    // A window too narrow for its frame gives empty widths, never negative ones.
    const MovieLayoutResult narrow = ComputeMovieLayout({100, 3000}, 15, 15);
    EXPECT_EQ(narrow.picWidth, 0);
    EXPECT_EQ(narrow.sliderWidth, 0);
}

TEST(MovieLayout, AWindowIsPlacedInsideTheWorkAreaAsFarAsItFits) {
    const QRect area(0, 30, 1600, 970);  // a panel above
    struct Case {
        QRect outer;
        QPoint place;
    };
    const Case cases[] = {
        {{100, 100, 800, 600}, {100, 100}},                // fits: stays
        {{1200, 700, 800, 600}, {800, 400}},               // past the right and bottom edges: back inside
        {{-50, 0, 800, 600}, {0, 30}},                     // past the left and top edges
        {{300, 200, 2600, 600}, {0, 200}},                 // wider than the area: its left edge shows
        {{300, 200, 800, 1500}, {300, 30}},                // taller: its caption shows
        {{900, 500, 1600, 970}, {0, 30}},                  // exactly the area's size
        {{2147482000, 2147482000, 800, 600}, {800, 400}},  // near the end of int, which QRect itself can hold
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceInside(c.outer, area), c.place) << c.outer.x() << "," << c.outer.y();
    EXPECT_EQ(PlaceInside({1200, 700, 800, 600}, QRect()), QPoint(1200, 700));
}

}  // namespace
