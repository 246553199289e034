// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

namespace saffrel {

// Whole seconds of a time in milliseconds, halves to the even neighbour.
qint64 RoundedSeconds(qint64 ms);

// The rounded time as whole minutes and the seconds left over, both without their signs.
struct MinutesSeconds {
    qint64 minutes;
    qint64 seconds;
};
MinutesSeconds SplitMinutes(qint64 ms);

// " / 演奏時間： m:ss", minutes without padding: the end of the detail area's size line.
QString PlayTimeSuffix(qint64 lengthMs);

}  // namespace saffrel
