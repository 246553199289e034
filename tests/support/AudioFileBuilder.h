// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

// Small but well-formed FLAC, Ogg Vorbis, Opus, MP4, ASF (WMA) and AIFF files, written byte by byte:
// the headers a tag reader looks at, the tag, and a few bytes standing for the audio. Used by the
// tests, the benchmark and the fuzz seeds, so it needs nothing but Qt Core.
namespace saffrel::test {

struct AudioTags {
    QString title;
    QString artist;
    QString album;
    QString comment;
    QString date;  // "2004" or "2004-05-01"; empty: no date field
    // Vorbis comment fields ("TITLE=Another") after those above; the other formats leave them out.
    std::vector<QString> moreComments;
    // "7" or "7/12"; empty: no such field. MP4 stores number and total as numbers, ASF the track
    // as a number (its leading one) and the disc as text.
    QString track{};
    QString disc{};
};

enum class AudioFormat { Flac, OggVorbis, OggOpus, OggFlac, Mp4, Asf, Aiff };

// lengthMs: the play time the file's headers declare.
std::vector<std::byte> AudioFile(AudioFormat format, const AudioTags& tags, std::int64_t lengthMs = 2000);

// A FLAC file whose picture block stands before the comment block and holds pictureBytes bytes.
std::vector<std::byte> FlacWithPicture(const AudioTags& tags, std::size_t pictureBytes);

// The file name extension a file of the format usually has ("flac", "ogg", ...).
const char* AudioExtension(AudioFormat format);

inline constexpr AudioFormat kAllAudioFormats[] = {
    AudioFormat::Flac, AudioFormat::OggVorbis, AudioFormat::OggOpus, AudioFormat::OggFlac,
    AudioFormat::Mp4,  AudioFormat::Asf,       AudioFormat::Aiff};

// Pieces for the tests of broken files.
void PutBE(std::vector<std::byte>& out, std::uint64_t value, int width);
void PutLE(std::vector<std::byte>& out, std::uint64_t value, int width);
void PutText(std::vector<std::byte>& out, const char* text);

}  // namespace saffrel::test
