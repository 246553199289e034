#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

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

using RIFFChunkId = std::array<char, 4>;

// Texts of further INFO sub-chunks, one per id, each looked for from the start of the INFO list, so
// their order in the file does not matter; a chunk the file lacks gives the empty text. The failures
// that empty ReadRIFFInfo's texts empty all of these.
std::vector<QString> ParseRIFFInfoTexts(std::span<const std::byte> bytes, std::span<const RIFFChunkId> ids);
std::vector<QString> ReadRIFFInfoTexts(const QString& path, std::span<const RIFFChunkId> ids);

}  // namespace saffrel
