// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrivateFolders.h"

#include <sys/stat.h>

#include <cerrno>

namespace saffrel {

int MakePrivateFolders(const QByteArray& path) {
    if (!path.startsWith('/')) return EINVAL;
    // Each step down from the root: the part up to the next slash, and the whole path at the end.
    for (qsizetype end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/') continue;
        const QByteArray part = path.left(end);
        if (part.endsWith('/')) continue;
        struct stat st {};
        if (::stat(part.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return ENOTDIR;
            continue;
        }
        if (errno != ENOENT) return errno;
        // Another process may make it at the same moment; a folder is what both want.
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST) return errno;
    }
    return 0;
}

}  // namespace saffrel
