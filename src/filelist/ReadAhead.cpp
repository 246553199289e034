// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/ReadAhead.h"

#include <QtGlobal>
#include <algorithm>

namespace saffrel {

std::size_t ReadThreadCount() {
    bool ok = false;
    const int named = qEnvironmentVariableIntValue("SAFFREL_READ_THREADS", &ok);
    // More threads than this only queue up on the same disk.
    constexpr int kMostNamed = 64;
    if (ok && named >= 1) return static_cast<std::size_t>(std::min(named, kMostNamed));
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores, 1, 8);
}

}  // namespace saffrel
