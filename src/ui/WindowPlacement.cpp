#include "ui/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace saffrel {

int WindowPlacement::Px(int twips) const {
    return static_cast<int>(std::lround(static_cast<double>(twips) / tpp_));
}

QSize WindowPlacement::RequestSize(int widthTwips, int heightTwips, const QMargins& frame) {
    width_ = widthTwips;
    height_ = heightTwips;
    appliedFrame_ = frame;
    appliedClient_ = QSize(std::max(1, Px(widthTwips) - frame.left() - frame.right()),
                           std::max(1, Px(heightTwips) - frame.top() - frame.bottom()));
    return appliedClient_;
}

std::optional<QSize> WindowPlacement::Reframe(const QMargins& frame, const QSize& client) {
    if (!width_ || !height_ || frame == appliedFrame_ || client != appliedClient_) return std::nullopt;
    return RequestSize(*width_, *height_, frame);
}

int WindowPlacement::Side(std::optional<int> requested, int px) const {
    return requested && Px(*requested) == px ? *requested : px * tpp_;
}

QRect WindowPlacement::ToTwips(const QRect& outerPx) const {
    return QRect(Side(left_, outerPx.x()), Side(top_, outerPx.y()), Side(width_, outerPx.width()),
                 Side(height_, outerPx.height()));
}

}  // namespace saffrel
