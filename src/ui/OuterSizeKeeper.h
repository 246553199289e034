// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QSize>
#include <optional>

class QWidget;

namespace saffrel {

// Keeps a window's outer size, in pixels, through a frame that arrives late. A window manager
// frames a window only after it is mapped, so a size asked for before then gives the client area
// the whole outer size; once the frame is known the client gets what the frame leaves. The keeper
// remembers the frame and the client size it worked out, so that a frame that came later can be
// told apart from a resize by someone else (the user, the window manager), which it leaves alone.
// Free of widgets so it can be checked without a display.
class OuterSizeKeeper {
  public:
    // The client size that gives `outer` with this frame.
    QSize Request(const QSize& outer, const QMargins& frame);

    // The client size to apply now that the frame is `frame` and the client is `client`; nothing
    // when nothing was asked for, when the frame is the one the size was made for, or when the
    // client was resized since.
    std::optional<QSize> Reframe(const QMargins& frame, const QSize& client);

  private:
    std::optional<QSize> outer_;
    QMargins appliedFrame_;
    QSize appliedClient_;
};

// The frame the platform has put around a top-level widget. Before the window manager placed it the
// difference of the two geometries can come out negative, which no frame is.
QMargins WindowFrameMargins(const QWidget& window);

}  // namespace saffrel
