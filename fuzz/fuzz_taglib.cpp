// SPDX-License-Identifier: GPL-3.0-or-later
// The TagLib reader as the program uses it: the input, less its first byte, is written to a file
// whose extension the first byte chooses, then read for the list and for the detail area; the same
// bytes are also read from memory.

#include <unistd.h>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <span>

#include "FuzzScratch.h"
#include "mediainfo/TagLibInfo.h"
#include "mediainfo/basMediaInfo.h"
#include "mediainfo/basMediaInfoRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kExtensions[] = {"flac", "ogg", "opus", "m4a", "wma", "aiff", "oga", "mp4"};
    const std::size_t choice = size > 0 ? data[0] % std::size(kExtensions) : 0;
    const QString extension = QString::fromLatin1(kExtensions[choice]);
    const QString path = FuzzScratchFolder() + QStringLiteral("/input.") + extension;
    const auto bytes = size > 1 ? std::as_bytes(std::span(data + 1, size - 1)) : std::span<const std::byte>();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        if (!bytes.empty())
            file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    const QString kind = saffrel::FileKindFromExtension(extension.toUpper(), true);
    const saffrel::ListInfoResult listed = saffrel::ReadListInfo(path, kind);
    const saffrel::ListInfoWithRecord detailed = saffrel::ReadListInfoWithRecord(path, kind);
    const saffrel::TagLibDetails parsed = saffrel::ParseTagLibDetails(bytes, kind, choice % 2 == 0);
    // The three readings see the same bytes, so they find the same title.
    if (listed.info.Title != detailed.result.info.Title) std::abort();
    volatile qsizetype sink = listed.info.Artist.size() + parsed.Title.size() + parsed.Album.size();
    (void)sink;
    QFile::remove(path);
    return 0;
}
