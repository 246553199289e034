// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <atomic>

namespace saffrel::torture {

// Acts as another program in folder until stop is set: creates files under names of the pool, with
// O_EXCL or by saving with O_CREAT and truncating (only where it finds the name free or an empty
// file, such as the renamer's placeholder), deletes its own files, saves new versions over them the
// usual way (a new file renamed over the name) and rewrites them in place (O_TRUNC). It reads every
// file before it deletes or overwrites it, and leaves it alone when it no longer holds what it wrote
// last. It writes what it did to logPath, one action a line:
//   create NAME SHA / save NAME SHA / delete NAME SHA / replace NAME OLDSHA NEWSHA /
//   displaced NAME SHA / lost NAME
// (tab-separated; "displaced": the name holds another file now, and its content SHA should be found
// elsewhere; "lost": a file of its own was no longer there). Answers an error text, or empty.
QString RunInterferer(const QString& folder, const QString& poolPath, const QString& logPath, unsigned seed,
                      const std::atomic<bool>& stop);

}  // namespace saffrel::torture
