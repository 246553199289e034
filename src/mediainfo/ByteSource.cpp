// SPDX-License-Identifier: GPL-3.0-or-later
#include "mediainfo/ByteSource.h"

#include <algorithm>
#include <cstring>

namespace saffrel {

std::vector<std::byte> ByteSource::Read(std::uint64_t offset, std::size_t count) const {
    std::vector<std::byte> bytes(count);
    // Cut to what was read, so a result shorter than count tells the caller that bytes were
    // lacking.
    bytes.resize(ReadAt(offset, bytes));
    return bytes;
}

std::size_t MemoryBytes::ReadAt(std::uint64_t offset, std::span<std::byte> into) const {
    // Also keeps the subtraction below from wrapping around.
    if (offset >= bytes_.size()) return 0;
    const std::size_t n =
        std::min<std::size_t>(into.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::memcpy(into.data(), bytes_.data() + offset, n);
    return n;
}

std::size_t FileBytes::ReadAt(std::uint64_t offset, std::span<std::byte> into) const {
    int error = 0;
    return file_.ReadFully(offset, into, &error);
}

namespace {
constexpr std::size_t kBlock = std::size_t{256} * 1024;
}

ForwardReader::ForwardReader(const ByteSource& source, std::uint64_t begin, std::uint64_t end)
    : source_(source), end_(std::min(end, source.Size())), bufferStart_(begin) {}

// The view points into buffer_, so a later call that refills it invalidates the view.
std::span<const std::byte> ForwardReader::At(std::uint64_t offset, std::size_t count) {
    if (offset >= end_) return {};
    // Trimmed first, so that a request reaching past end_ can still be met from the buffer: with
    // end_ 1000, offset 990 and count 64, only 10 bytes are wanted.
    const std::uint64_t want = std::min<std::uint64_t>(count, end_ - offset);
    if (offset < bufferStart_ || offset + want > bufferStart_ + buffer_.size()) {
        bufferStart_ = offset;
        // A count of 16 still fetches up to 262144 bytes, which serves the small reads that
        // follow; a count above kBlock is fetched whole.
        const std::size_t size =
            static_cast<std::size_t>(std::min<std::uint64_t>(std::max(kBlock, count), end_ - offset));
        buffer_.resize(size);
        buffer_.resize(source_.ReadAt(offset, buffer_));
    }
    const std::size_t from = static_cast<std::size_t>(offset - bufferStart_);
    // Reached when the source delivered nothing at this offset.
    if (from >= buffer_.size()) return {};
    return std::span<const std::byte>(buffer_).subspan(from,
                                                       std::min<std::size_t>(count, buffer_.size() - from));
}

}  // namespace saffrel
