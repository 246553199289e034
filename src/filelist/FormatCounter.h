// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <optional>

#include "core/RenameFormatError.h"
#include "settings/Settings.h"

namespace saffrel {

// How %counter% numbers the items a command names: from start, by step, and, per folder, again from
// start in every folder.
struct CounterRule {
    qint32 start = 1;
    qint32 step = 1;
    bool perFolder = false;
    static CounterRule FromSettings(const Settings& settings);
};

// The refusal for a run of count numbers of which one would leave the 32-bit range; nothing when
// every number fits.
std::optional<CounterRefused> CounterOverflow(const CounterRule& rule, qint64 count);

// Reads a start or a step as the options dialog and the command line take it: an integer of 32 bits,
// blanks around it allowed.
std::optional<qint32> ParseCounterNumber(const QString& text);

// Hands out the numbers in the order the items are named. The caller has made sure with
// CounterOverflow that the run stays in range.
class ItemCounter {
  public:
    explicit ItemCounter(const CounterRule& rule) : rule_(rule), next_(rule.start) {}
    qint64 Next(const QString& location);

  private:
    CounterRule rule_;
    qint64 next_;
    QHash<QString, qint64> nextInFolder_;
};

// The folder of a location, without its final slash; and the name of that folder.
QStringView FolderOf(const QString& location);
QString ParentNameOf(const QString& location);

}  // namespace saffrel
