// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainLayout.h"

#include <algorithm>
#include <cmath>

namespace saffrel {

// Each side is tested on its own, so 5000 by 9000 twips comes back as 6870 by 9000.
QSize ClampOuterSize(QSize outer) {
    // "At or below" on purpose: a window at exactly the minimum is set to the same value again.
    if (outer.height() <= kMinOuterHeightTwips) outer.setHeight(kMinOuterHeightTwips);
    if (outer.width() <= kMinOuterWidthTwips) outer.setWidth(kMinOuterWidthTwips);
    return outer;
}

MainLayoutResult ComputeMainLayout(const MainLayoutInput& in) {
    const int w = in.clientWidth;
    const int h = in.clientHeight;
    MainLayoutResult r;
    // A larger font makes the detail area and the status bar taller; the list gives up the room.
    r.fraFileInfo = QRect(30, 560, w - 60, 1860 + in.detailGrowth);
    r.textBoxWidth = r.fraFileInfo.width() - 1800;
    // detailGrowth is added to the top and taken from the height, so the list's bottom edge stays
    // at h - 1110 - statusGrowth however tall the detail area gets. The height is positive only
    // while h exceeds 3570 plus both growths.
    r.lvwFiles = QRect(32, 2460 + in.detailGrowth, w - 60, h - 3570 - in.detailGrowth - in.statusGrowth);
    r.lblNowloading =
        QRect(r.lvwFiles.left(), r.lvwFiles.top(), r.lvwFiles.width(), r.lvwFiles.height() - 24);
    const int top = in.outerHeight / 2 + 120;
    // Centres the caption, then shifts it 32 pixels left. With a list 9960 wide, a caption of 3000
    // and 15 twips per pixel, that is 4980 - 1500 - 480 = 3000.
    const int left = r.lblNowloading.width() / 2 - in.captionLabelWidth / 2 - 32 * in.twipsPerPixel;
    r.picNowLoding = QPoint(left, top);
    r.lblPicNowLoding = QPoint(left + 712, top + 32);
    // Placed from the bottom: the frame ends at h - 390 - statusGrowth, and 390 is the status
    // bar's designed height in twips.
    r.fraMusicPlayer = QRect(30, h - 1125 - in.statusGrowth, w - 60, 735);
    const int f = r.fraMusicPlayer.width();
    r.cmdPlayLeft = f - 1335;
    r.cmdStopLeft = f - 975;
    r.chkRepeatLeft = f - 615;
    r.sldPositionLeft = 1680 + in.timeLabelGrowth;
    // The width loses what the left edge gained, so the slider's right end stays at f - 1420, just
    // short of the play button at f - 1335.
    r.sldPositionWidth = f - 3100 - in.timeLabelGrowth;
    return r;
}

QPoint ProgressWindowTopLeft(const QRect& mainOuter, const QRect& caption, const QSize& progressOuter,
                             const QRect& screen, int gap) {
    int left = mainOuter.center().x() - progressOuter.width() / 2;
    // QRect::bottom() is the last row inside the rectangle, hence the 1 before the gap.
    int top = caption.bottom() + 1 + gap;
    if (screen.isValid()) {
        // std::clamp needs a lower bound no greater than its upper one. The inner max ensures that
        // when the progress window is wider than the screen, which then starts at the screen's
        // left edge.
        left = std::clamp(left, screen.left(),
                          std::max(screen.left(), screen.right() + 1 - progressOuter.width()));
        top = std::clamp(top, screen.top(),
                         std::max(screen.top(), screen.bottom() + 1 - progressOuter.height()));
    }
    return QPoint(left, top);
}

int TwipsToPx(int twips, int twipsPerPixel) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / twipsPerPixel));
}

QRect TwipsToPx(const QRect& t, int twipsPerPixel) {
    // Position and size are rounded separately, so a right edge can differ by a pixel from its own
    // rounded value.
    return QRect(TwipsToPx(t.left(), twipsPerPixel), TwipsToPx(t.top(), twipsPerPixel),
                 TwipsToPx(t.width(), twipsPerPixel), TwipsToPx(t.height(), twipsPerPixel));
}

std::array<int, 4> StatusPanelWidths(int available, const std::array<int, 4>& designed,
                                     const std::array<int, 4>& needed) {
    std::array<int, 4> w = {needed[0], 0, std::max(designed[2], needed[2]), std::max(designed[3], needed[3])};
    // With 600 available, designed counts of 188 each and needs of 100, 200, 120 and 150, the
    // player's panel is short by 200 - 124 = 76. The first count gives 38 and falls to 150, the
    // second gives the other 38, and the player's panel gets exactly 200. A negative shortage
    // takes nothing, because the share is clamped at 0.
    int shortBy = needed[1] - (available - w[0] - w[2] - w[3]);
    for (const size_t count : {size_t{2}, size_t{3}}) {
        // Half of what is missing from each count, the second count also what the first could not give.
        const int share = count == 2 ? (shortBy + 1) / 2 : shortBy;
        const int take = std::clamp(share, 0, w[count] - needed[count]);
        w[count] -= take;
        shortBy -= take;
    }
    // When both counts are down to their texts and room is still missing, this minimum wins and
    // the four widths add up to more than `available`.
    w[1] = std::max(needed[1], available - w[0] - w[2] - w[3]);
    return w;
}

int FileNameBoxMaxChars(int outerWidthTwips) { return std::max(0, outerWidthTwips / 140); }

}  // namespace saffrel
