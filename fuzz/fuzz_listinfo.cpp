// SPDX-License-Identifier: GPL-3.0-or-later
// The whole path a loaded file takes: the input, less its first byte, is written to a file whose
// extension the first byte chooses, and ReadListInfo reads it from disk.

#include <unistd.h>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "FuzzScratch.h"
#include "mediainfo/basMediaInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kExtensions[] = {"mp3", "mid", "html", "wav", "midi", "txt"};
    const std::size_t choice = size > 0 ? data[0] % std::size(kExtensions) : 0;
    const QString path =
        FuzzScratchFolder() + QStringLiteral("/input.") + QString::fromLatin1(kExtensions[choice]);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        if (size > 1) file.write(reinterpret_cast<const char*>(data + 1), static_cast<qint64>(size - 1));
    }
    const QString kind = saffrel::FileKindFromExtension(QString::fromLatin1(kExtensions[choice]).toUpper());
    const saffrel::ListInfoResult result = saffrel::ReadListInfo(path, kind);
    volatile qsizetype sink = result.info.Title.size() + result.info.Artist.size();
    (void)sink;
    QFile::remove(path);
    return 0;
}
