// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include "core/PlayTimeText.h"

namespace saffrel {

class basMCIControl;

// What the time label shows while nothing plays.
inline const QString kIdleTimeText = QStringLiteral("00:00 / 00:00");

// "mm:ss", each part at least two digits (minutes take more past 99), signs dropped: the slider's
// pop-up text.
QString PositionText(qint64 ms);
// "mm:ss / mm:ss": the time label.
QString TimeLabelText(qint64 positionMs, qint64 lengthMs);

// How far the position slider's keys move the place, in milliseconds: an arrow a second; Page Up
// and Page Down ten seconds, or a tenth of the length when that is more, so a long file is crossed
// in ten pages.
inline constexpr int kSliderArrowStepMs = 1000;
int SliderPageStepMs(int lengthMs);

// The play time part of the size line for a file of this kind: measured through the media layer
// (the file at its SelectedMediaPath) when loadTime is 1 and the kind is one the player plays,
// empty otherwise.
QString MediaPlayTime(basMCIControl& mci, const QString& kind, qint16 loadTime);

}  // namespace saffrel
