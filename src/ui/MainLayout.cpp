// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainLayout.h"

#include <algorithm>
#include <cmath>

namespace saffrel {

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
    r.fraFileInfo = QRect(30, 560, w - 60, 1860);
    r.textBoxWidth = r.fraFileInfo.width() - 1800;
    r.lvwFiles = QRect(32, 2460, w - 60, h - 3570);
    r.lblNowloading =
        QRect(r.lvwFiles.left(), r.lvwFiles.top(), r.lvwFiles.width(), r.lvwFiles.height() - 24);
    const int top = in.outerHeight / 2 + 120;
    const int left = r.lblNowloading.width() / 2 - in.captionLabelWidth / 2 - 32 * in.twipsPerPixel;
    r.picNowLoding = QPoint(left, top);
    r.lblPicNowLoding = QPoint(left + 712, top + 32);
    r.fraMusicPlayer = QRect(30, h - 1125, w - 60, 735);
    const int f = r.fraMusicPlayer.width();
    r.cmdPlayLeft = f - 1335;
    r.cmdStopLeft = f - 975;
    r.chkRepeatLeft = f - 615;
    r.sldPositionWidth = f - 3100;
    return r;
}

QPoint ProgressWindowTopLeft(const QRect& mainOuter, const QRect& caption, const QSize& progressOuter,
                             const QRect& screen, int gap) {
    int left = mainOuter.center().x() - progressOuter.width() / 2;
    int top = caption.bottom() + 1 + gap;
    if (screen.isValid()) {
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
    return QRect(TwipsToPx(t.left(), twipsPerPixel), TwipsToPx(t.top(), twipsPerPixel),
                 TwipsToPx(t.width(), twipsPerPixel), TwipsToPx(t.height(), twipsPerPixel));
}

int FileNameBoxMaxChars(int outerWidthTwips) { return std::max(0, outerWidthTwips / 140); }

}  // namespace saffrel
