// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PlayTimeText.h"

namespace saffrel {

qint64 RoundedSeconds(qint64 ms) {
    qint64 q = ms / 1000;
    const qint64 r = ms % 1000;
    const qint64 absR = r < 0 ? -r : r;
    // Division truncates toward zero, so r has the sign of ms: 2500 stays 2, 3500 gives 4, -3500
    // gives -4.
    if (absR > 500 || (absR == 500 && q % 2 != 0)) q += r < 0 ? -1 : 1;
    return q;
}

MinutesSeconds SplitMinutes(qint64 ms) {
    // Rounding before the split carries into the minutes: 59600 ms gives 1:00, not 0:60.
    const qint64 s = RoundedSeconds(ms);
    const qint64 m = s / 60;
    return {m < 0 ? -m : m, (s - 60 * m) < 0 ? -(s - 60 * m) : s - 60 * m};
}

QString PlayTimeSuffix(qint64 lengthMs) {
    const MinutesSeconds t = SplitMinutes(lengthMs);
    // Minutes are not carried into hours: 3600000 ms ends in 60:00.
    return QStringLiteral(" / 演奏時間： ") + QString::number(t.minutes) + QLatin1Char(':') +
           QStringLiteral("%1").arg(t.seconds, 2, 10, QLatin1Char('0'));
}

}  // namespace saffrel
