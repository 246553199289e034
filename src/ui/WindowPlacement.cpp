// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowPlacement.h"

namespace saffrel {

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
    return QRect(left_.Twips(outerPx.x(), tpp_), top_.Twips(outerPx.y(), tpp_),
                 width_.Twips(outerPx.width(), tpp_), height_.Twips(outerPx.height(), tpp_));
}

}  // namespace saffrel
