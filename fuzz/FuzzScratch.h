// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>
#include <QByteArray>
#include <QDir>
#include <QString>
#include <cstdlib>
#include <cstring>

// A folder of the fuzz run's own for the targets whose readers take a path: made on first use and
// removed when the run ends.
inline const QString& FuzzScratchFolder() {
    static char scratch[4096];
    static const QString folder = [] {
        const QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/saffrel-fuzz-XXXXXX";
        if (static_cast<std::size_t>(pattern.size()) >= sizeof scratch) std::abort();
        std::memcpy(scratch, pattern.constData(), static_cast<std::size_t>(pattern.size()) + 1);
        if (!::mkdtemp(scratch)) std::abort();
        std::atexit([] { ::rmdir(scratch); });
        return QString::fromLocal8Bit(scratch);
    }();
    return folder;
}
