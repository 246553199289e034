// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>

namespace saffrel {

// The movie window's geometry rules, in twips, free of any widget. Sizes are wide integers: a large
// video at four times its size would not fit in 16 bits.
struct TwipSize {
    qint64 width = 0;
    qint64 height = 0;
    friend bool operator==(const TwipSize&, const TwipSize&) = default;
};

// The window is this much wider and taller than its video area (frame, caption, slider bar).
inline constexpr qint64 kMovieExtraWidth = 140;
inline constexpr qint64 kMovieExtraHeight = 1095;
inline constexpr qint64 kMovieMinHeight = 1950;

// The video's own size from a "where … source" answer ("left top width height" in pixels),
// converted to twips; parts that are missing or not numbers count as 0.
TwipSize MovieBaseSize(const QString& whereAnswer, int twipsPerPixelX, int twipsPerPixelY);

// The window size that shows the video at `scale` times its size, held inside `available` (the
// screen's work area) when that is given (non-zero).
TwipSize MovieWindowSize(const TwipSize& base, int scale, const TwipSize& available);

// Where a window whose outer rectangle is `outer` goes so that it stays inside `available` (the
// screen's work area) as far as its size allows: it moves left and up just enough for its right and
// bottom edges to come inside, never past the area's left and top edges, where its caption is. A
// window that fits stays where it is.
QPoint PlaceInside(const QRect& outer, const QRect& available);

struct MovieLayoutResult {
    qint64 windowHeight = 0;  // after the minimum height
    qint64 picWidth = 0, picHeight = 0;
    qint64 fraTop = 0, fraWidth = 0, sliderWidth = 0;
    // The picture rectangle handed to the device, in pixels.
    qint64 destWidthPx = 0, destHeightPx = 0;
};

// Where the controls go for a window of this (outer) size.
MovieLayoutResult ComputeMovieLayout(const TwipSize& window, int twipsPerPixelX, int twipsPerPixelY);

}  // namespace saffrel
