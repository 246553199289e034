// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HelpFile.h"

#include <QDir>
#include <QFileInfo>

namespace saffrel {

QString FindHelpFile(const QString& appFolder, const QString& executableBaseName,
                     const QString& installedDataDir) {
    const QString fileName = executableBaseName + QStringLiteral(".html");
    const QStringList candidates = {
        appFolder + fileName,
        // An installed program lives in <prefix>/bin; its data in <prefix>/share, wherever the prefix went.
        QDir::cleanPath(appFolder + QStringLiteral("../share/saffrel/")) + QLatin1Char('/') + fileName,
        installedDataDir + QLatin1Char('/') + fileName,
    };
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isFile()) return candidate;
    return {};
}

}  // namespace saffrel
