// SPDX-License-Identifier: GPL-3.0-or-later
// The chunks are walked as RiffChunks.h reads them. The texts are found as the multimedia file functions find
// them, with one position: a search reads chunk headers forward from it, skips what does not match, and on
// success leaves it past the found chunk and its pad byte; a search that fails leaves it where it was. The
// INFO texts are looked for in the order INAM, IART, IPRD, ICMT, ICRD, each after the previous one found, so
// a text that stands before one found earlier stays empty.
//
// Run one by one, those five searches would walk a long list up to five times. The walk here reads
// each header once and carries every search that could still turn out to be the real one (see
// SearchChain), and it stops at kReaderByteLimit: a crafted list of millions of empty chunks costs at
// most one pass over that many bytes.

#include "mediainfo/basRIFFInfo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "mediainfo/RiffChunks.h"
#include "platform/CodePage.h"

namespace saffrel {
namespace {

using FourCC = std::array<char, 4>;

using Chunk = RiffChunk;

constexpr std::size_t kTexts = 5;
constexpr std::array<FourCC, kTexts> kSearchOrder{{
    {'I', 'N', 'A', 'M'},
    {'I', 'A', 'R', 'T'},
    {'I', 'P', 'R', 'D'},
    {'I', 'C', 'M', 'T'},
    {'I', 'C', 'R', 'D'},
}};

// The searches of the texts in kSearchOrder over one walk of a list. A Search is one possible course
// of them: the texts found so far and the one looked for now. chain[0] is the course in which every
// text still looked for will yet be found; chain[i + 1] is chain[i] on the assumption that the text
// chain[i] looks for does not come any more, so that its search fails and the next text is looked for
// from the same place. When chain[i] finds its text, the assumptions behind it are void and are made
// afresh from there. When the list ends, every text still looked for is indeed missing, which makes
// the last course in the chain the real one.
class SearchChain {
  public:
    SearchChain() { Extend(); }

    void Visit(const Chunk& chunk, const std::byte* id) {
        for (std::size_t i = 0; i < length_; ++i) {
            Search& search = chain_[i];
            if (search.next == kTexts || std::memcmp(id, kSearchOrder[search.next].data(), 4) != 0) continue;
            search.found[search.next++] = chunk;
            length_ = i + 1;
            Extend();
            return;
        }
    }

    const std::array<std::optional<Chunk>, kTexts>& Outcome() const { return chain_[length_ - 1].found; }

  private:
    struct Search {
        std::size_t next = 0;
        std::array<std::optional<Chunk>, kTexts> found{};
    };

    void Extend() {
        while (chain_[length_ - 1].next < kTexts) {
            chain_[length_] = chain_[length_ - 1];
            ++chain_[length_].next;
            ++length_;
        }
    }

    std::array<Search, kTexts + 1> chain_{};
    std::size_t length_ = 1;
};

class ChunkWalker {
  public:
    explicit ChunkWalker(ReaderFile& file)
        : file_(file), end_(std::min<std::uint64_t>(file.Size(), kReaderByteLimit)) {}

    // Calls visit(chunk, id) for each chunk header from `from` on, up to the end of parent (the
    // whole file without one) and never past end_; stops early when visit returns false.
    template <typename Visit>
    void Walk(std::uint64_t from, const Chunk* parent, Visit visit) {
        const std::uint64_t end = parent ? std::min(parent->End(), end_) : end_;
        WalkRiffChunks(file_, from, end, visit);
    }

    // The first "RIFF" or "LIST" chunk with the id and the type from `from` on inside parent.
    std::optional<Chunk> FindList(std::uint64_t from, const FourCC& id, const FourCC& type,
                                  const Chunk* parent) {
        std::optional<Chunk> found;
        Walk(from, parent, [&](const Chunk& chunk, std::span<const std::byte> head) {
            if (std::memcmp(head.data(), id.data(), 4) != 0) return true;
            if (chunk.size >= 4 && chunk.dataOffset + 4 <= end_) {
                const auto actual = ChunkType(file_, chunk, head);
                if (!actual || std::memcmp(actual->data(), type.data(), 4) != 0) return true;
                found = chunk;
                return false;
            }
            return true;
        });
        return found;
    }

    // The whole data of a chunk; nothing when the chunk claims more bytes than may be read.
    std::optional<std::vector<std::byte>> ReadData(const Chunk& chunk) {
        if (chunk.End() > end_) return std::nullopt;
        std::vector<std::byte> data(chunk.size);
        if (!file_.ReadAt(chunk.dataOffset, data)) return std::nullopt;
        return data;
    }

  private:
    ReaderFile& file_;
    std::uint64_t end_;
};

// NUL bytes end or pad INFO texts wherever they stand; the rest is 8-bit text.
QString InfoText(std::vector<std::byte> data, TextEncoding encoding) {
    std::erase(data, std::byte{0});
    return DecodeText(data, encoding);
}

// The INFO list of an "RMP3" RIFF file, when there is one.
std::optional<Chunk> FindInfoList(ChunkWalker& walker) {
    static constexpr FourCC kRiff{'R', 'I', 'F', 'F'};
    static constexpr FourCC kRmp3{'R', 'M', 'P', '3'};
    static constexpr FourCC kList{'L', 'I', 'S', 'T'};
    static constexpr FourCC kInfo{'I', 'N', 'F', 'O'};
    const auto riff = walker.FindList(0, kRiff, kRmp3, nullptr);
    if (!riff) return std::nullopt;
    return walker.FindList(riff->dataOffset + 4, kList, kInfo, &*riff);
}

// The five texts' chunks, and the first chunk of each further id, in one walk of the list.
struct InfoWalk {
    SearchChain searches;
    std::vector<std::optional<Chunk>> further;
};

InfoWalk WalkInfoList(ChunkWalker& walker, const Chunk& info, std::span<const RIFFChunkId> ids) {
    InfoWalk walk;
    walk.further.resize(ids.size());
    walker.Walk(info.dataOffset + 4, &info, [&](const Chunk& chunk, std::span<const std::byte> head) {
        const std::byte* id = head.data();
        walk.searches.Visit(chunk, id);
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (!walk.further[i] && std::memcmp(id, ids[i].data(), 4) == 0) walk.further[i] = chunk;
        return true;
    });
    return walk;
}

// Reads the found texts into the fields; false when one of them breaks off.
bool ReadTexts(ChunkWalker& walker, std::span<const std::optional<Chunk>> found,
               std::span<QString* const> fields, TextEncoding encoding) {
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (!found[i]) continue;
        auto data = walker.ReadData(*found[i]);
        if (!data) return false;
        *fields[i] = InfoText(std::move(*data), encoding);
    }
    return true;
}

}  // namespace

std::vector<QString> ReadRIFFInfoTexts(ReaderFile& file, std::span<const RIFFChunkId> ids,
                                       TextEncoding encoding) {
    std::vector<QString> texts(ids.size());
    ChunkWalker walker(file);
    const auto info = FindInfoList(walker);
    if (!info) return texts;
    const InfoWalk walk = WalkInfoList(walker, *info, ids);
    std::array<QString, kTexts> five;
    std::array<QString*, kTexts> fiveFields{&five[0], &five[1], &five[2], &five[3], &five[4]};
    std::vector<QString*> fields;
    fields.reserve(texts.size());
    for (QString& text : texts) fields.push_back(&text);
    if (!ReadTexts(walker, walk.searches.Outcome(), fiveFields, encoding) ||
        !ReadTexts(walker, walk.further, fields, encoding))
        return std::vector<QString>(ids.size());
    return texts;
}

RIFFInfo ReadRIFFInfo(ReaderFile& file, TextEncoding encoding) {
    ChunkWalker walker(file);
    const auto info = FindInfoList(walker);
    if (!info) return {};
    const InfoWalk walk = WalkInfoList(walker, *info, {});
    const SearchChain& searches = walk.searches;

    RIFFInfo result;
    const std::array<QString*, kTexts> fields{&result.Title, &result.Artist, &result.Album, &result.Comment,
                                              &result.Date};
    if (!ReadTexts(walker, searches.Outcome(), fields, encoding)) return {};
    return result;
}

RIFFInfo ReadRIFFInfo(const QString& path, TextEncoding encoding) {
    ReaderFile file(path);
    if (!file.IsOpen()) return {};
    return ReadRIFFInfo(file, encoding);
}

RIFFInfo ParseRIFFInfo(std::span<const std::byte> bytes, TextEncoding encoding) {
    ReaderFile memory(bytes);
    return ReadRIFFInfo(memory, encoding);
}

std::vector<QString> ReadRIFFInfoTexts(const QString& path, std::span<const RIFFChunkId> ids,
                                       TextEncoding encoding) {
    ReaderFile file(path);
    if (!file.IsOpen()) return std::vector<QString>(ids.size());
    return ReadRIFFInfoTexts(file, ids, encoding);
}

std::vector<QString> ParseRIFFInfoTexts(std::span<const std::byte> bytes, std::span<const RIFFChunkId> ids,
                                        TextEncoding encoding) {
    ReaderFile memory(bytes);
    return ReadRIFFInfoTexts(memory, ids, encoding);
}

}  // namespace saffrel
