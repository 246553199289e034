// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "mediainfo/ReaderFile.h"
#include "platform/CodePage.h"

namespace saffrel {

// The INFO texts of a RIFF "RMP3" file; a text the file does not supply is empty.
struct RIFFInfo {
    QString Title;    // INAM
    QString Artist;   // IART
    QString Album;    // IPRD
    QString Date;     // ICRD
    QString Comment;  // ICMT
};

// Never reports an error: a file that cannot be read, is no "RMP3" RIFF file, has no INFO list or
// breaks off inside a text gives five empty texts. Only the first kReaderByteLimit bytes are looked
// at: a chunk that starts beyond them is not seen, and a text that ends beyond them counts as broken
// off. The texts are read in the encoding given.
RIFFInfo ReadRIFFInfo(const QString& path, TextEncoding encoding = TextEncoding::Cp932);
// The same walk over a file that is already open, or over bytes in memory.
RIFFInfo ReadRIFFInfo(ReaderFile& file, TextEncoding encoding = TextEncoding::Cp932);
RIFFInfo ParseRIFFInfo(std::span<const std::byte> bytes, TextEncoding encoding = TextEncoding::Cp932);

using RIFFChunkId = std::array<char, 4>;

// Texts of further INFO sub-chunks, one per id, each looked for from the start of the INFO list, so
// their order in the file does not matter; a chunk the file lacks gives the empty text. The failures
// that empty ReadRIFFInfo's texts empty all of these.
std::vector<QString> ParseRIFFInfoTexts(std::span<const std::byte> bytes, std::span<const RIFFChunkId> ids,
                                        TextEncoding encoding = TextEncoding::Cp932);
std::vector<QString> ReadRIFFInfoTexts(const QString& path, std::span<const RIFFChunkId> ids,
                                       TextEncoding encoding = TextEncoding::Cp932);
std::vector<QString> ReadRIFFInfoTexts(ReaderFile& file, std::span<const RIFFChunkId> ids,
                                       TextEncoding encoding = TextEncoding::Cp932);

}  // namespace saffrel
