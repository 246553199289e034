// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saffrel {

// A name for this process that no later process shares: its id and its start time, since ids are
// handed out again.
QString ThisProcessTag();
// The tag of another running process; empty when there is none of that id.
QString ProcessTagOf(qint64 pid);

// Whether the process that the tag names still runs (a zombie does not count).
bool ProcessTagAlive(const QString& tag);

}  // namespace saffrel
