// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/OuterSizeKeeper.h"

#include <QWidget>
#include <algorithm>

namespace saffrel {

QSize OuterSizeKeeper::Request(const QSize& outer, const QMargins& frame) {
    outer_ = outer;
    appliedFrame_ = frame;
    // An outer size of 800 by 600 with a frame of 4 left and right, 30 above and 4 below leaves
    // 792 by 566. The lower limit of 1 keeps the size valid when the frame is larger than the
    // window.
    appliedClient_ = QSize(std::max(1, outer.width() - frame.left() - frame.right()),
                           std::max(1, outer.height() - frame.top() - frame.bottom()));
    return appliedClient_;
}

std::optional<QSize> OuterSizeKeeper::Reframe(const QMargins& frame, const QSize& client) {
    if (!outer_ || frame == appliedFrame_ || client != appliedClient_) return std::nullopt;
    // Request records the new frame, so a repeated call with the same frame returns nothing.
    return Request(*outer_, frame);
}

QMargins WindowFrameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(std::max(0, inner.left() - frame.left()), std::max(0, inner.top() - frame.top()),
                    std::max(0, frame.right() - inner.right()), std::max(0, frame.bottom() - inner.bottom()));
}

}  // namespace saffrel
