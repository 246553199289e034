#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace saffrel {

// An INI file held in memory with the rules of the Windows private-profile functions, so that a
// settings file behaves as it did there: section and key names match without regard to case, the
// first of repeated sections or keys wins, a value loses the spaces and tabs around it and one pair
// of enclosing double quotes. Editing keeps every line it does not change byte for byte (line ends,
// a missing final newline and bytes that are not UTF-8 included), so a file the user touched by
// hand survives our writes.
//
// Load once, read or change many keys, save once: the program reads about sixty keys at start-up
// and writes as many at shutdown.
class IniDocument {
public:
    IniDocument();

    // A file that is missing or cannot be read gives an empty document for which Exists() is false.
    static IniDocument Load(const QString& path);
    static IniDocument FromBytes(const QByteArray& bytes);

    bool Exists() const { return exists_; }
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
    struct Line {
        QByteArray text;  // without its line end
        QByteArray eol;   // "\n", "\r\n" or empty for a last line without one
    };
    struct Section {
        bool hasHeader = false;          // false only for the lines before the first header
        std::vector<Line> lines;         // the header line first, when there is one
        QHash<QString, std::size_t> keys;  // folded key name -> its first line
        std::size_t lastKeyLine = 0;     // where a new key goes after; the header when no key
    };

    void Parse(const QByteArray& bytes);
    void AddLine(QByteArray text, QByteArray eol, bool stripBom);
    void EnsureEol(Line& line) const;
    const Line* FindLine(const QString& section, const QString& key) const;

    bool exists_ = false;
    bool unreadable_ = false;  // the file is there but could not be read; Save refuses to replace it
    std::vector<Section> sections_;
    QHash<QString, std::size_t> sectionIndex_;  // folded section name -> its first section
    QByteArray defaultEol_;
};

// Single calls on the settings file, for the few places that touch one key.
std::int32_t ReadIniInt(const QString& path, const QString& section, const QString& key, std::int32_t defaultValue);
QString ReadIniString(const QString& path, const QString& section, const QString& key, const QString& defaultValue);
bool WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value);

}  // namespace saffrel
