// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowPlacement.h"

#include <cmath>

namespace saffrel {

int WindowPlacement::Px(int twips) const {
    return static_cast<int>(std::lround(static_cast<double>(twips) / tpp_));
}

QSize WindowPlacement::RequestSize(int widthTwips, int heightTwips, const QMargins& frame) {
    width_ = widthTwips;
    height_ = heightTwips;
    return outerSize_.Request(QSize(Px(widthTwips), Px(heightTwips)), frame);
}

std::optional<QSize> WindowPlacement::Reframe(const QMargins& frame, const QSize& client) {
    return outerSize_.Reframe(frame, client);
}

int WindowPlacement::Side(std::optional<int> requested, int px) const {
    return requested && Px(*requested) == px ? *requested : px * tpp_;
}

QRect WindowPlacement::ToTwips(const QRect& outerPx) const {
    return QRect(Side(left_, outerPx.x()), Side(top_, outerPx.y()), Side(width_, outerPx.width()),
                 Side(height_, outerPx.height()));
}

}  // namespace saffrel
