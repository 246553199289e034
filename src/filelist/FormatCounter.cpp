// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FormatCounter.h"

#include <limits>

namespace saffrel {

// Numbers the items of a rename run, either in one sequence or in a separate one for each folder,
// and cuts the folder out of a path. ItemCounter::Next checks no range, so CounterOverflow has to
// be asked with the length of the run before the first number is drawn.
CounterRule CounterRule::FromSettings(const Settings& settings) {
    return {settings.CounterStart, settings.CounterStep, settings.CounterPerFolder == 1};
}

std::optional<CounterRefused> CounterOverflow(const CounterRule& rule, qint64 count) {
    // A single number is the start itself, which already fits 32 bits; a step of 0 would divide by
    // zero below.
    if (count <= 1 || rule.step == 0) return std::nullopt;
    constexpr qint64 kMax = std::numeric_limits<qint32>::max();
    constexpr qint64 kMin = std::numeric_limits<qint32>::min();
    const qint64 start = rule.start;
    const qint64 step = rule.step;
    // How many steps fit before the number leaves the range; the run needs count - 1 of them.
    const qint64 room = step > 0 ? (kMax - start) / step : (start - kMin) / -step;
    if (count - 1 <= room) return std::nullopt;
    // Names the first number that does not fit, counted from 1: start 2147483645 with step 1 gives
    // room 2, so three numbers fit and the fourth overflows.
    return CounterRefused{CounterFault::Overflow, start, step, room + 2};
}

std::optional<qint32> ParseCounterNumber(const QString& text) {
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

qint64 ItemCounter::Next(const QString& location) {
    if (!rule_.perFolder) {
        const qint64 number = next_;
        next_ += rule_.step;
        return number;
    }
    const QString folder = FolderOf(location).toString();
    auto found = nextInFolder_.find(folder);
    if (found == nextInFolder_.end()) found = nextInFolder_.insert(folder, rule_.start);
    const qint64 number = *found;
    *found += rule_.step;
    return number;
}

QStringView FolderOf(const QString& location) {
    const qsizetype slash = location.lastIndexOf(u'/');
    return slash < 0 ? QStringView() : QStringView(location).first(slash);
}

QString ParentNameOf(const QString& location) {
    const QStringView folder = FolderOf(location);
    // Without a slash lastIndexOf gives -1, so the slice starts at 0 and keeps the whole folder
    // text.
    return folder.sliced(folder.lastIndexOf(u'/') + 1).toString();
}

}  // namespace saffrel
