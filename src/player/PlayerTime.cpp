#include "player/PlayerTime.h"

#include "mediainfo/basMediaInfo.h"
#include "player/basMCIControl.h"

namespace saffrel {

namespace {

struct MinutesSeconds {
    qint64 minutes;
    qint64 seconds;
};

// Minutes with the fraction dropped and the seconds left over, both as absolute values.
MinutesSeconds Split(qint64 ms) {
    const qint64 s = RoundedSeconds(ms);
    const qint64 m = s / 60;
    return {m < 0 ? -m : m, (s - 60 * m) < 0 ? -(s - 60 * m) : s - 60 * m};
}

QString Padded(qint64 value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

}  // namespace

qint64 RoundedSeconds(qint64 ms) {
    qint64 q = ms / 1000;
    const qint64 r = ms % 1000;
    const qint64 absR = r < 0 ? -r : r;
    if (absR > 500 || (absR == 500 && q % 2 != 0)) q += r < 0 ? -1 : 1;
    return q;
}

QString PositionText(qint64 ms) {
    const MinutesSeconds t = Split(ms);
    return Padded(t.minutes, 2) + QLatin1Char(':') + Padded(t.seconds, 2);
}

QString TimeLabelText(qint64 positionMs, qint64 lengthMs) {
    return PositionText(positionMs) + QStringLiteral(" / ") + PositionText(lengthMs);
}

QString PlayTimeSuffix(qint64 lengthMs) {
    const MinutesSeconds t = Split(lengthMs);
    return QStringLiteral(" / 演奏時間： ") + QString::number(t.minutes) + QLatin1Char(':') + Padded(t.seconds, 2);
}

QString MediaPlayTime(basMCIControl& mci, const QString& kind, qint16 loadTime) {
    if (loadTime != 1 || !IsMediaKind(kind)) return {};
    return PlayTimeSuffix(mci.MCIMediaLength());
}

}  // namespace saffrel
