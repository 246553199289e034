// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowPlacement.h"

#include <algorithm>
#include <limits>

namespace saffrel {

// Turns window geometry from twips into pixels and back, and fits a wanted rectangle onto an area.
// KeepOnArea stands alone and works in 64 bits throughout. The WindowPlacement methods share the
// kept sides and the outer size: RequestSize records what was asked for, and Reframe and ToTwips
// answer later from those records.
TwipsRect KeepOnArea(const TwipsRect& wanted, const QRect& areaPx, int twipsPerPixel) {
    const qint64 tpp = twipsPerPixel > 0 ? twipsPerPixel : 1;
    const qint64 areaLeft = qint64{areaPx.x()} * tpp;
    const qint64 areaTop = qint64{areaPx.y()} * tpp;
    const qint64 areaWidth = qint64{areaPx.width()} * tpp;
    const qint64 areaHeight = qint64{areaPx.height()} * tpp;
    TwipsRect out;
    // The size is settled first because the limits for left and top depend on it. At 15 twips per
    // pixel a 1920 pixel wide area at 0 spans 28800 twips; a wanted left of 27000 with width 6000
    // becomes 22800.
    out.width = std::clamp<qint64>(wanted.width, 0, std::max<qint64>(areaWidth, 0));
    out.height = std::clamp<qint64>(wanted.height, 0, std::max<qint64>(areaHeight, 0));
    // std::clamp needs an upper bound no lower than the lower one; the inner max ensures that even
    // for an area of negative width.
    out.left = std::clamp(wanted.left, areaLeft, std::max(areaLeft, areaLeft + areaWidth - out.width));
    out.top = std::clamp(wanted.top, areaTop, std::max(areaTop, areaTop + areaHeight - out.height));
    return out;
}

int WindowPlacement::Px(int twips) const { return KeptTwips::Px(twips, tpp_); }

QSize WindowPlacement::RequestSize(int widthTwips, int heightTwips, const QMargins& frame) {
    width_.Request(widthTwips);
    height_.Request(heightTwips);
    return outerSize_.Request(QSize(Px(widthTwips), Px(heightTwips)), frame);
}

std::optional<QSize> WindowPlacement::Reframe(const QMargins& frame, const QSize& client) {
    return outerSize_.Reframe(frame, client);
}

QRect WindowPlacement::ToTwips(const QRect& outerPx) const {
    // A QRect keeps its right and bottom edges, which must fit in an int as well.
    constexpr qint64 kMost = std::numeric_limits<int>::max();
    constexpr qint64 kLeast = std::numeric_limits<int>::min();
    const qint64 left = std::clamp(left_.Twips(outerPx.x(), tpp_), kLeast, kMost);
    const qint64 top = std::clamp(top_.Twips(outerPx.y(), tpp_), kLeast, kMost);
    // A left of 100 lowers the greatest width by 100, so that the right edge still fits. A
    // negative left counts as 0 here, or the limit itself would exceed an int.
    const qint64 width =
        std::clamp<qint64>(width_.Twips(outerPx.width(), tpp_), 0, kMost - std::max<qint64>(left, 0));
    const qint64 height =
        std::clamp<qint64>(height_.Twips(outerPx.height(), tpp_), 0, kMost - std::max<qint64>(top, 0));
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                 static_cast<int>(height));
}

}  // namespace saffrel
