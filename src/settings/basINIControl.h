// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace saffrel {

// A settings file larger than this is not read at all: ours holds a few kilobytes, and a larger one
// is damaged or was made to exhaust the memory.
inline constexpr std::size_t kIniByteLimit = std::size_t{16} * 1024 * 1024;

// An INI file held in memory with the rules of the Windows private-profile functions, so that a
// settings file behaves as it did there: section and key names match without regard to case, the
// first of repeated sections or keys wins, a value loses the spaces and tabs around it and one pair
// of enclosing double quotes. Editing keeps every line it does not change byte for byte (line ends,
// a missing final newline and bytes that are not UTF-8 included), so a file the user touched by
// hand survives our writes.
//
// Load once, read or change many keys, save once: the program reads about sixty keys at start-up
// and writes as many at shutdown. The document keeps the file's bytes as they are and, beside them,
// a few integers for each section and key line, so a file of millions of tiny sections costs a small
// multiple of its size; the changes are kept apart and spliced in when the file is written.
class IniDocument {
  public:
    IniDocument();

    // A file that is missing, cannot be read or is larger than kIniByteLimit gives an empty document
    // for which Exists() is false; the last two are never replaced by Save.
    static IniDocument Load(const QString& path);
    // Bytes beyond kIniByteLimit are refused the same way.
    static IniDocument FromBytes(const QByteArray& bytes);

    bool Exists() const { return exists_; }
    // The file was there but larger than kIniByteLimit, so nothing of it was read.
    bool TooLarge() const { return tooLarge_; }
    // Whether the file holds a header of this section (matched without regard to case).
    bool HasSection(const QString& section) const;

    // The value as the reading rules give it; nothing when the section or the key is missing.
    std::optional<QString> Value(const QString& section, const QString& key) const;

    // Optional sign and leading decimal digits; an empty or non-numeric value is 0. A value beyond
    // the 32-bit range comes back as the nearest limit. The default only stands in for a missing key.
    std::int32_t ReadInt(const QString& section, const QString& key, std::int32_t defaultValue) const;
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;

    // Creates the section or the key when missing; an existing key gets the new value in its own line.
    void WriteString(const QString& section, const QString& key, const QString& value);

    // The file as Save writes it: in UTF-16 with its byte-order mark when it was read so.
    QByteArray ToBytes() const;

    // Writes a temporary file beside path and renames it over path, so a crash or a full disk never
    // leaves half a settings file. False when anything failed (the old file then stays as it was);
    // a file that is not writable is not replaced.
    bool Save(const QString& path) const;

    // The text that goes after "key=" so that reading gives value back: values that the trimming or
    // the quote rule would change are wrapped in one pair of quotes. A line break or NUL ends the
    // value, since the file format has no way to hold one.
    static QByteArray EncodeValue(const QString& value);

  private:
    // Offsets into bytes_, which is never larger than kIniByteLimit.
    using Offset = std::uint32_t;

    struct SectionEntry {
        Offset header = 0;    // first byte of the header line
        Offset firstKey = 0;  // index into keys_; the section's keys run up to the next section's
    };
    struct KeyEntry {
        std::uint32_t hash = 0;  // of the folded key name
        Offset line = 0;         // first byte of the key line
    };
    struct NameEntry {
        std::uint32_t hash = 0;  // of the folded section name
        std::uint32_t section = 0;
    };
    struct AddedLine {
        QString foldedKey;
        QByteArray text;  // without its line end
        QByteArray eol;
    };
    struct AddedSection {
        QString foldedName;
        QByteArray header;
        std::vector<AddedLine> lines;
    };
    // A key line: one of the file (line) or one that writing added (added, index).
    struct KeyLine {
        bool inFile = true;
        Offset line = 0;
        std::size_t section = 0;
        std::size_t index = 0;
    };

    enum class FileEncoding { Utf8, Utf16LE, Utf16BE };

    static IniDocument TooLargeDocument();
    QByteArray Utf8Bytes() const;
    void Parse(const QByteArray& bytes);
    std::size_t SectionEnd(std::size_t section) const;
    // Where a new key of a section of the file goes: after its last key line, or its header.
    Offset InsertAt(std::size_t section) const;
    QByteArray LineText(Offset line) const;
    QByteArray CurrentText(const KeyLine& key) const;
    // Sections are numbered as in the file, then the added ones after them.
    std::optional<std::size_t> FindSection(const QString& foldedName) const;
    std::optional<KeyLine> FindKey(std::size_t section, const QString& foldedKey) const;
    std::vector<AddedLine>& AddedLinesOf(std::size_t section);
    const std::vector<AddedLine>* AddedLinesOf(std::size_t section) const;

    bool exists_ = false;
    bool unreadable_ = false;  // the file is there but could not be read; Save refuses to replace it
    bool tooLarge_ = false;
    FileEncoding encoding_ = FileEncoding::Utf8;
    QByteArray bytes_;
    QByteArray defaultEol_;
    std::vector<SectionEntry> sections_;
    std::vector<KeyEntry> keys_;             // sorted by hash, then line, within each section's range
    std::vector<NameEntry> names_;           // sorted by hash, then section
    std::map<Offset, QByteArray> replaced_;  // key line -> its new text
    std::map<std::size_t, std::vector<AddedLine>> added_;  // new keys of sections of the file
    std::vector<AddedSection> addedSections_;
};

// Single calls on the settings file, for the few places that touch one key.
std::int32_t ReadIniInt(const QString& path, const QString& section, const QString& key,
                        std::int32_t defaultValue);
QString ReadIniString(const QString& path, const QString& section, const QString& key,
                      const QString& defaultValue);
bool WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value);

}  // namespace saffrel
