// SPDX-License-Identifier: GPL-3.0-or-later
#include "mediainfo/ReaderFile.h"

#include <algorithm>
#include <cstring>

namespace saffrel {
namespace {

// The first window holds an ID3v2 header and, in almost every file, all its text frames, or the
// first chunks of a RIFF file; later windows are larger because they only come into play behind a
// picture or another large frame, or inside a long chunk list.
constexpr std::size_t kFirstWindow = 4096;
constexpr std::size_t kLaterWindow = std::size_t{32} * 1024;
// A walk over a whole stream of frames reads far ahead instead.
constexpr std::size_t kForwardBlock = std::size_t{256} * 1024;

}  // namespace

ReaderFile::ReaderFile(const QString& path) : file_(std::in_place, path), size_(file_->Size()) {}

ReaderFile::ReaderFile(std::span<const std::byte> bytes)
    : inMemory_(true), size_(bytes.size()), memory_(bytes) {}

std::size_t ReaderFile::ReadFully(std::uint64_t offset, std::span<std::byte> out, int* error) {
    const std::size_t done = file_->ReadFully(offset, out, error);
    bytesRead_ += done;
    return done;
}

std::span<const std::byte> ReaderFile::View(std::uint64_t offset, std::size_t wanted,
                                            std::size_t minimumRead) {
    if (offset >= size_) return {};
    const std::uint64_t left = size_ - offset;
    if (inMemory_) return memory_.subspan(static_cast<std::size_t>(offset));
    if (!file_->IsOpen()) return {};
    const std::uint64_t needed = std::min<std::uint64_t>(wanted, left);
    if (offset >= windowStart_ && offset - windowStart_ < windowLength_ &&
        windowLength_ - (offset - windowStart_) >= needed)
        return std::span<const std::byte>(window_).subspan(
            static_cast<std::size_t>(offset - windowStart_),
            windowLength_ - static_cast<std::size_t>(offset - windowStart_));
    const std::size_t minimum = minimumRead != 0 ? minimumRead : readBefore_ ? kLaterWindow : kFirstWindow;
    readBefore_ = true;
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(std::max(wanted, minimum), left));
    if (window_.size() < length) window_.resize(length);
    int error = 0;
    windowLength_ = ReadFully(offset, std::span<std::byte>(window_).first(length), &error);
    windowStart_ = offset;
    // What could not be read is past the end from now on, so no walk loops on a failing read.
    if (windowLength_ < length) size_ = offset + windowLength_;
    return std::span<const std::byte>(window_).first(windowLength_);
}

bool ReaderFile::ReadAt(std::uint64_t offset, std::span<std::byte> out) {
    if (offset > size_ || size_ - offset < out.size()) return false;
    if (out.empty()) return true;
    if (inMemory_ || out.size() <= kLaterWindow) {
        const std::span<const std::byte> view = View(offset, out.size());
        if (view.size() < out.size()) return false;
        std::memcpy(out.data(), view.data(), out.size());
        return true;
    }
    // Too large for a window: straight into the caller's buffer.
    int error = 0;
    const std::size_t got = ReadFully(offset, out, &error);
    if (got < out.size()) {
        size_ = offset + got;
        return false;
    }
    return true;
}

std::vector<std::byte> ReaderFile::Read(std::uint64_t offset, std::size_t count) {
    if (offset >= size_) return {};
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
    if (inMemory_ || length <= kLaterWindow) {
        const std::span<const std::byte> view = View(offset, length);
        const std::size_t got = std::min(length, view.size());
        return {view.begin(), view.begin() + static_cast<std::ptrdiff_t>(got)};
    }
    std::vector<std::byte> bytes(length);
    int error = 0;
    const std::size_t got = ReadFully(offset, bytes, &error);
    if (got < length) size_ = offset + got;
    bytes.resize(got);
    return bytes;
}

std::vector<std::byte> ReaderFile::ReadHead(std::size_t limit, int* error) {
    if (error) *error = 0;
    std::vector<std::byte> bytes;
    if (!IsOpen()) {
        if (error) *error = OpenError();
        return bytes;
    }
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(size_, limit));
    if (inMemory_) return {memory_.begin(), memory_.begin() + static_cast<std::ptrdiff_t>(length)};
    // A file that grows while it is read is read up to the size it had when it was opened.
    bytes.resize(length);
    int failure = 0;
    bytes.resize(ReadFully(0, bytes, &failure));
    if (failure != 0) {
        if (error) *error = failure;
        bytes.clear();
    }
    return bytes;
}

ForwardReader::ForwardReader(ReaderFile& file, std::uint64_t end)
    : file_(file), end_(std::min(end, file.Size())) {}

std::span<const std::byte> ForwardReader::Fetch(std::uint64_t offset, std::size_t count) {
    if (offset >= end_) return {};
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(count, end_ - offset));
    const std::span<const std::byte> view = file_.View(offset, want, std::max(kForwardBlock, want));
    return view.first(std::min(want, view.size()));
}

}  // namespace saffrel
