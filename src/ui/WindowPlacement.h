// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

#include "ui/KeptTwips.h"
#include "ui/OuterSizeKeeper.h"

namespace saffrel {

// A window's outer rectangle in twips, in 64 bits: the settings may hold any 32-bit number, and a
// side plus a size of that order does not fit in an int.
struct TwipsRect {
    qint64 left = 0;
    qint64 top = 0;
    qint64 width = 0;
    qint64 height = 0;
    bool operator==(const TwipsRect&) const = default;
};

// The rectangle moved, and where it is larger than the area shrunk, until it lies wholly on the
// area (in pixels): a window stored off the screen or larger than it opens where it can be reached.
// A rectangle that already lies on the area comes back unchanged. Every side of the result fits in
// an int.
TwipsRect KeepOnArea(const TwipsRect& wanted, const QRect& areaPx, int twipsPerPixel);

// The outer geometry the settings asked for, kept in twips: a side that still stands where it was
// put reports the twips it was given, and a window nobody moved writes back exactly what it read.
// A window manager frames the window only after it is shown; the outer size asked for is then
// restored by giving the client area what the frame leaves, as long as nobody else resized it.
// Free of widgets so it can be checked without a display.
class WindowPlacement {
  public:
    explicit WindowPlacement(int twipsPerPixel) : tpp_(twipsPerPixel > 0 ? twipsPerPixel : 1) {}

    int Px(int twips) const;

    void RequestLeft(int twips) { left_.Request(twips); }
    void RequestTop(int twips) { top_.Request(twips); }
    // Returns the client size that gives the outer size with this frame; the placement remembers
    // both so that a later frame can be told apart from a resize by someone else.
    QSize RequestSize(int widthTwips, int heightTwips, const QMargins& frame);

    // The client size to apply now that the frame is `frame` and the client is `client`; nothing
    // when the frame is the one the size was made for, or when the client was resized since.
    std::optional<QSize> Reframe(const QMargins& frame, const QSize& client);

    // The outer rectangle in twips for the outer rectangle in pixels that the window has.
    QRect ToTwips(const QRect& outerPx) const;

  private:
    int tpp_;
    KeptTwips left_, top_, width_, height_;
    OuterSizeKeeper outerSize_;
};

}  // namespace saffrel
