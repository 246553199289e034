// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ForwardedPaths.h"

#include <cstring>

#include "core/basFileControl.h"
#include "filelist/FolderSearch.h"

namespace saffrel {

namespace {
const QByteArray kHeader = QByteArrayLiteral("saffrel-open 1\n");
}

QByteArray EncodeForwardedPaths(const QStringList& absolutePaths) {
    QByteArray message = kHeader;
    for (const QString& path : absolutePaths) {
        const QByteArray bytes = path.toUtf8();
        // The running side refuses a whole message for one path it cannot take, and with it the
        // request to come to the front; so an empty argument (it names no file), a relative one or
        // one that would not fit is left out here rather than sent.
        if (!bytes.startsWith('/') || bytes.contains('\0') ||
            message.size() + bytes.size() + 1 > kForwardMessageLimit)
            continue;
        message += bytes;
        message += '\0';
    }
    return message;
}

std::optional<QStringList> DecodeForwardedPaths(const QByteArray& message) {
    if (message.size() > kForwardMessageLimit || !message.startsWith(kHeader)) return std::nullopt;
    QStringList paths;
    qsizetype at = kHeader.size();
    while (at < message.size()) {
        const qsizetype end = message.indexOf('\0', at);
        if (end < 0) return std::nullopt;  // a path without its end: the message was cut
        const QByteArray bytes = message.mid(at, end - at);
        if (bytes.isEmpty() || !bytes.startsWith('/') ||
            !IsValidUtf8(bytes.constData(), static_cast<std::size_t>(bytes.size())))
            return std::nullopt;
        paths << QString::fromUtf8(bytes);
        at = end + 1;
    }
    return paths;
}

QStringList ArgumentPaths(int argc, char** argv, const std::optional<QString>& workingFolder) {
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        const std::size_t length = std::strlen(argv[i]);
        if (!IsValidUtf8(argv[i], length)) {
            paths << QString();
            continue;
        }
        const QString argument = QString::fromUtf8(argv[i], static_cast<qsizetype>(length));
        paths << (argument.isEmpty() ? argument : AbsolutePath(argument, workingFolder).value_or(QString()));
    }
    return paths;
}

}  // namespace saffrel
