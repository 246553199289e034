// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/MovieLayout.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "player/basMCIControl.h"

namespace saffrel {

namespace {

// Far beyond any screen, yet small enough that four times it stays well inside 64 bits.
constexpr double kLargestTwips = 1e12;

// The negated test also turns NaN into 0, which a plain comparison with <= 0 would let through to
// the integer cast.
qint64 PixelsToTwips(const QString& number, int twipsPerPixel) {
    const double twips = AnswerNumber(number) * twipsPerPixel;
    if (!(twips > 0)) return 0;
    return static_cast<qint64>(std::nearbyint(std::min(twips, kLargestTwips)));
}

// A limit of 0 or less means no limit.
qint64 Capped(qint64 value, qint64 limit) { return limit > 0 ? std::min(value, limit) : value; }

}  // namespace

TwipSize MovieBaseSize(const QString& whereAnswer, int twipsPerPixelX, int twipsPerPixelY) {
    // Single spaces separate the four numbers; the third and the fourth are the size.
    const QStringList parts = whereAnswer.split(QLatin1Char(' '));
    return {PixelsToTwips(parts.value(2), twipsPerPixelX), PixelsToTwips(parts.value(3), twipsPerPixelY)};
}

// At scale 2 a base of 4800 by 3600 gives 9740 by 8295 before capping.
TwipSize MovieWindowSize(const TwipSize& base, int scale, const TwipSize& available) {
    return {Capped(base.width * scale + kMovieExtraWidth, available.width),
            Capped(base.height * scale + kMovieExtraHeight, available.height)};
}

QPoint PlaceInside(const QRect& outer, const QRect& available) {
    if (available.isEmpty()) return outer.topLeft();
    // In wide integers: a rectangle near the ends of int would wrap.
    auto place = [](qint64 at, qint64 size, qint64 lowest, qint64 extent) {
        at = std::min(at, lowest + extent - size);
        return static_cast<int>(std::max(at, lowest));
    };
    return {place(outer.x(), outer.width(), available.x(), available.width()),
            place(outer.y(), outer.height(), available.y(), available.height())};
}

MovieLayoutResult ComputeMovieLayout(const TwipSize& window, int twipsPerPixelX, int twipsPerPixelY) {
    MovieLayoutResult r;
    // The minimum keeps picHeight at 855 or more.
    r.windowHeight = window.height <= kMovieMinHeight ? kMovieMinHeight : window.height;
    r.picHeight = r.windowHeight - kMovieExtraHeight;
    r.fraTop = r.picHeight + 15;
    r.picWidth = std::max<qint64>(0, window.width - kMovieExtraWidth);
    r.fraWidth = std::max<qint64>(0, window.width - 160);
    r.sliderWidth = std::max<qint64>(0, r.fraWidth - 1100);
    r.destWidthPx = r.picWidth / std::max(1, twipsPerPixelX);
    r.destHeightPx = r.picHeight / std::max(1, twipsPerPixelY);
    return r;
}

}  // namespace saffrel
