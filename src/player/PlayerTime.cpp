// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/PlayerTime.h"

#include <algorithm>

#include "mediainfo/basMediaInfo.h"
#include "player/basMCIControl.h"

namespace saffrel {

namespace {

// The width is a minimum and nothing is cut off: 7 becomes "07" and 125 stays "125".
QString Padded(qint64 value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

}  // namespace

QString PositionText(qint64 ms) {
    const MinutesSeconds t = SplitMinutes(ms);
    return Padded(t.minutes, 2) + QLatin1Char(':') + Padded(t.seconds, 2);
}

QString TimeLabelText(qint64 positionMs, qint64 lengthMs) {
    return PositionText(positionMs) + QStringLiteral(" / ") + PositionText(lengthMs);
}

// The division drops the remainder: 45000 ms pages by 10000, 600000 ms by 60000.
int SliderPageStepMs(int lengthMs) { return std::max(10 * kSliderArrowStepMs, lengthMs / 10); }

// Both tests run before any measuring, so other files open no device.
QString MediaPlayTime(basMCIControl& mci, const QString& kind, qint16 loadTime) {
    if (loadTime != 1 || !IsMediaKind(kind)) return {};
    return PlayTimeSuffix(mci.MCIMediaLength());
}

}  // namespace saffrel
