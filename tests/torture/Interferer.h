// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <atomic>

namespace saffrel::torture {

// Acts as another program in folder until stop is set: creates files under names of the pool
// (never replacing a file: O_EXCL), deletes its own files, and saves new versions over its own files
// the usual way (a new file renamed over the name). It reads every file before it deletes or
// replaces it, and writes what it did to logPath, one action a line:
//   create NAME SHA / delete NAME SHA / replace NAME OLDSHA NEWSHA / lost NAME
// (tab-separated; "lost": a file of its own was no longer there). Answers an error text, or empty.
QString RunInterferer(const QString& folder, const QString& poolPath, const QString& logPath, unsigned seed,
                      const std::atomic<bool>& stop);

}  // namespace saffrel::torture
