// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>
#include <array>

namespace saffrel {

// The main window's geometry rules, in twips, free of any widget so they can be checked without a
// display. frmMain converts the rectangles to pixels.
constexpr int kMinOuterWidthTwips = 6870;
constexpr int kMinOuterHeightTwips = 5580;
constexpr int kDefaultOuterWidthTwips = 9520;
constexpr int kDefaultOuterHeightTwips = 6655;
// The client area the window was designed with; the built-in size before the settings apply.
constexpr int kDesignClientWidthTwips = 10020;
constexpr int kDesignClientHeightTwips = 7965;

// The outer size after the minimum rule: a side at or below its minimum is set to the minimum.
QSize ClampOuterSize(QSize outerTwips);

struct MainLayoutInput {
    int clientWidth = 0;        // W
    int clientHeight = 0;       // H
    int outerHeight = 0;        // the window's outer height
    int captionLabelWidth = 0;  // width of lblPicNowLoding
    int twipsPerPixel = 15;
    // What the user's font needs beyond the designed twips: the detail area's extra height, the
    // status bar's extra height, and the extra width of the time label, which the slider gives up.
    int detailGrowth = 0;
    int statusGrowth = 0;
    int timeLabelGrowth = 0;
};

struct MainLayoutResult {
    QRect fraFileInfo;
    int textBoxWidth = 0;  // the five boxes of the detail area
    QRect lvwFiles;
    QRect lblNowloading;
    QPoint picNowLoding;
    QPoint lblPicNowLoding;
    QRect fraMusicPlayer;
    int cmdPlayLeft = 0;
    int cmdStopLeft = 0;
    int chkRepeatLeft = 0;
    int sldPositionLeft = 0;
    int sldPositionWidth = 0;
};

MainLayoutResult ComputeMainLayout(const MainLayoutInput& in);

// Where the progress window of a long operation goes, in global pixels: centred across the main
// window, its top a little below the overlay caption so that both can be read, and kept on the
// screen.
QPoint ProgressWindowTopLeft(const QRect& mainOuter, const QRect& caption, const QSize& progressOuter,
                             const QRect& screen, int gap);

// Twips as whole pixels at the window's scale, rounded to the nearest.
int TwipsToPx(int twips, int twipsPerPixel);
QRect TwipsToPx(const QRect& twips, int twipsPerPixel);

// The widths of the four status bar panels in a bar of `available` pixels (less its gaps). The mode
// panel is as wide as its longer text; the counts have their designed widths, or their texts' when
// wider, and give up room down to their texts while the player's panel would be narrower than its
// text; the player's panel takes the rest, never less than its text.
std::array<int, 4> StatusPanelWidths(int available, const std::array<int, 4>& designed,
                                     const std::array<int, 4>& needed);

// How many characters of the selected item's path the file-name box shows.
int FileNameBoxMaxChars(int outerWidthTwips);

}  // namespace saffrel
