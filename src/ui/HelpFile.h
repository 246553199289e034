// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saffrel {

// The help page: beside the executable in the build tree (AppFolder + base name + ".html"), or under
// <prefix>/share/saffrel/ when installed. Empty when neither exists.
QString FindHelpFile(const QString& appFolder, const QString& executableBaseName,
                     const QString& installedDataDir);

}  // namespace saffrel
