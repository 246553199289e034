#pragma once

#include <QString>
#include <cstddef>
#include <span>

namespace saffrel {

// The INFO texts of a RIFF "RMP3" file; a text the file does not supply is empty.
struct RIFFInfo {
    QString Title;    // INAM
    QString Artist;   // IART
    QString Album;    // IPRD
    QString Date;     // ICRD
    QString Comment;  // ICMT
};

// The same walk over bytes already in memory.
RIFFInfo ParseRIFFInfo(std::span<const std::byte> bytes);

// Never reports an error: a file that cannot be read, is no "RMP3" RIFF file, has no INFO list or
// breaks off inside a text gives five empty texts.
RIFFInfo ReadRIFFInfo(const QString& path);

}  // namespace saffrel
