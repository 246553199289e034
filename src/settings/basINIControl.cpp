// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/basINIControl.h"

#include <sys/stat.h>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <QHashFunctions>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace saffrel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The byte range [begin, end) of text without the spaces and tabs around it.
void TrimRange(const QByteArray& text, qsizetype& begin, qsizetype& end) {
    while (begin < end && IsBlank(text.at(begin))) ++begin;
    while (end > begin && IsBlank(text.at(end - 1))) --end;
}

QByteArray Trimmed(const QByteArray& text, qsizetype begin, qsizetype end) {
    TrimRange(text, begin, end);
    return text.mid(begin, end - begin);
}

// UTF-8 to text without dropping a leading U+FEFF, which QString::fromUtf8 would take for a
// byte-order mark: a value that starts with one must read back as written.
QString Decode(const char* data, qsizetype size) {
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(data, size));
}

QString Fold(const QString& name) { return name.toCaseFolded(); }

// UTF-8 has no form for half of a surrogate pair.
bool HasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

const QByteArray kBom("\xEF\xBB\xBF");

bool IsEol(char c) { return c == '\n' || c == '\r'; }

// Where the text of the line that starts at `from` ends: at its line end or the end of the data.
qsizetype TextEnd(const QByteArray& bytes, qsizetype from) {
    const char* data = bytes.constData();
    qsizetype at = from;
    while (at < bytes.size() && !IsEol(data[at])) ++at;
    return at;
}

// Past the line end that starts at textEnd (LF, CR LF or a lone CR), or textEnd at the end of the data.
qsizetype LineEnd(const QByteArray& bytes, qsizetype textEnd) {
    if (textEnd >= bytes.size()) return textEnd;
    const bool crlf =
        bytes.at(textEnd) == '\r' && textEnd + 1 < bytes.size() && bytes.at(textEnd + 1) == '\n';
    return textEnd + (crlf ? 2 : 1);
}

// Calls visit(start, textEnd, next) for every line. A line ends at LF, CR LF or a lone CR, so no value
// can hold a line-break character: the same texts that writing can produce.
template <typename Visit>
void ForEachLine(const QByteArray& bytes, Visit visit) {
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype textEnd = TextEnd(bytes, start);
        const qsizetype next = LineEnd(bytes, textEnd);
        visit(start, textEnd, next);
        start = next;
    }
}

bool IsAscii(const char* data, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80) return false;
    return true;
}

char16_t AsciiFolded(char c) { return static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

// A hash of a folded name, seeded per process like Qt's own, so that a file cannot be made of names
// that all land on one value. Names are compared in full after a hash matches.
class NameHash {
  public:
    void Add(char16_t unit) {
        value_ ^= unit;
        value_ *= 0x100000001b3ULL;
    }
    std::uint32_t Value() const { return static_cast<std::uint32_t>(value_ ^ (value_ >> 32)); }

  private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL ^ static_cast<std::uint64_t>(QHashSeed::globalSeed());
};

std::uint32_t HashOfFolded(const QString& folded) {
    NameHash hash;
    for (const QChar c : folded) hash.Add(c.unicode());
    return hash.Value();
}

// The hash of the folded form of a name in the file. ASCII names, which are all the program writes,
// are folded on the fly without building a string.
std::uint32_t HashOfName(const char* data, qsizetype size) {
    if (!IsAscii(data, size)) return HashOfFolded(Decode(data, size).toCaseFolded());
    NameHash hash;
    for (qsizetype i = 0; i < size; ++i) hash.Add(AsciiFolded(data[i]));
    return hash.Value();
}

bool NameMatches(const char* data, qsizetype size, const QString& folded) {
    if (!IsAscii(data, size)) return Decode(data, size).toCaseFolded() == folded;
    if (size != folded.size()) return false;
    for (qsizetype i = 0; i < size; ++i)
        if (AsciiFolded(data[i]) != folded.at(i).unicode()) return false;
    return true;
}

// What a line of the file is, and where its name stands: a section header (the name between the
// brackets, or up to the end without a closing one), a key line (every other line that is not
// blank, its key before the first "="), or a blank line. A byte-order mark some editors put in front
// of the file is no part of the first name.
struct LineShape {
    enum Kind { Blank, Header, Key } kind = Blank;
    qsizetype nameBegin = 0;
    qsizetype nameEnd = 0;
};

LineShape ShapeOf(const QByteArray& bytes, qsizetype start, qsizetype textEnd) {
    const char* data = bytes.constData();
    qsizetype begin = start;
    qsizetype end = textEnd;
    if (start == 0 && bytes.startsWith(kBom)) begin += kBom.size();
    TrimRange(bytes, begin, end);
    LineShape shape;
    if (begin >= end) return shape;
    if (data[begin] == '[') {
        const auto* close = static_cast<const char*>(
            std::memchr(data + begin + 1, ']', static_cast<std::size_t>(end - begin - 1)));
        shape.kind = LineShape::Header;
        shape.nameBegin = begin + 1;
        shape.nameEnd = close ? close - data : end;
    } else {
        const auto* eq = static_cast<const char*>(
            std::memchr(data + start, '=', static_cast<std::size_t>(textEnd - start)));
        shape.kind = LineShape::Key;
        shape.nameBegin = start;
        shape.nameEnd = eq ? eq - data : textEnd;
    }
    TrimRange(bytes, shape.nameBegin, shape.nameEnd);
    return shape;
}

// The key of a key line, trimmed: everything before its first "=" (a line without one is a key
// without a value, as the profile functions take it).
QByteArray KeyOf(const QByteArray& text) {
    const qsizetype eq = text.indexOf('=');
    return Trimmed(text, 0, eq < 0 ? text.size() : eq);
}

QString ValueOf(const QByteArray& text) {
    const qsizetype eq = text.indexOf('=');
    if (eq < 0) return {};
    // A NUL ends the value, as it ends every text the profile functions hand over.
    const qsizetype nul = text.indexOf('\0', eq + 1);
    qsizetype begin = eq + 1;
    qsizetype end = nul < 0 ? text.size() : nul;
    TrimRange(text, begin, end);
    if (end - begin >= 2 && text.at(begin) == '"' && text.at(end - 1) == '"') {
        ++begin;
        --end;
    }
    return Decode(text.constData() + begin, end - begin);
}

std::int32_t ParseProfileInt(const QString& value) {
    qsizetype i = 0;
    bool negative = false;
    if (i < value.size() && (value.at(i) == QLatin1Char('-') || value.at(i) == QLatin1Char('+'))) {
        negative = value.at(i) == QLatin1Char('-');
        ++i;
    }
    // Saturate rather than wrap: a wrapped huge number could pass every later range check.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        if (c < u'0' || c > u'9') break;
        magnitude = std::min<std::int64_t>(magnitude * 10 + (c - u'0'), kLimit);
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        signedValue, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

IniDocument::IniDocument() : defaultEol_("\n") {}

IniDocument IniDocument::Load(const QString& path) {
    IniDocument doc;
    const QFileInfo info(path);
    // A link to nothing yet is a file to come: saving writes through the link and makes its target,
    // as an editor saving through a link does.
    if (!info.exists()) {
        // A loop of links names no file at all; writing would replace the link with one.
        struct stat st {};
        if (info.isSymLink() && ::stat(QFile::encodeName(path).constData(), &st) != 0 && errno != ENOENT)
            doc.unreadable_ = true;
        return doc;
    }
    // Reading a FIFO or a device could block or never end; such a path is no settings file.
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        doc.unreadable_ = true;
        return doc;
    }
    // A file that is too large already is not read at all. One that grows while it is read is read
    // on, up to one byte more than allowed, which FromBytes then refuses. (Asking QFile for the whole
    // allowance at once would reserve it, for the document to keep, even for a tiny file.)
    constexpr qint64 kMost = static_cast<qint64>(kIniByteLimit) + 1;
    const bool tooLarge = file.size() > static_cast<qint64>(kIniByteLimit);
    QByteArray bytes;
    if (!tooLarge) {
        bytes = file.read(file.size() + 1);
        while (bytes.size() < kMost && file.error() == QFileDevice::NoError) {
            const QByteArray more = file.read(std::min<qint64>(kMost - bytes.size(), qint64{64} * 1024));
            if (more.isEmpty()) break;
            bytes += more;
        }
    }
    if (file.error() != QFileDevice::NoError) {
        doc.unreadable_ = true;
        return doc;
    }
    return tooLarge ? TooLargeDocument() : FromBytes(bytes);
}

IniDocument IniDocument::FromBytes(const QByteArray& bytes) {
    if (bytes.size() > static_cast<qsizetype>(kIniByteLimit)) return TooLargeDocument();
    IniDocument doc;
    doc.exists_ = true;
    // A file in UTF-16 (which Windows' profile functions read and write when it starts with its
    // byte-order mark) is held as UTF-8 and written back whole in UTF-16, never as a file of two
    // encodings. One that is no valid UTF-16 cannot come back unchanged, so it is never replaced.
    const bool little = bytes.startsWith("\xFF\xFE");
    if (little || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(QByteArrayView(bytes).sliced(2));
        if (decoder.hasError() || bytes.size() % 2 != 0 || HasLoneSurrogate(text)) {
            doc.unreadable_ = true;
            return doc;
        }
        doc.encoding_ = little ? FileEncoding::Utf16LE : FileEncoding::Utf16BE;
        doc.Parse(text.toUtf8());
        return doc;
    }
    doc.Parse(bytes);
    return doc;
}

IniDocument IniDocument::TooLargeDocument() {
    IniDocument doc;
    doc.unreadable_ = true;
    doc.tooLarge_ = true;
    return doc;
}

void IniDocument::Parse(const QByteArray& bytes) {
    bytes_ = bytes;
    const char* const data = bytes_.constData();
    // Counted first, so the tables are made at their final size: growing them on the way could take
    // twice their size for a moment, and a file of nothing but tiny sections would feel that.
    std::size_t headers = 0;
    std::size_t keyLines = 0;
    ForEachLine(bytes_, [&](qsizetype start, qsizetype textEnd, qsizetype) {
        const LineShape::Kind kind = ShapeOf(bytes_, start, textEnd).kind;
        if (kind == LineShape::Header)
            ++headers;
        else if (kind == LineShape::Key && headers > 0)
            ++keyLines;
    });
    sections_.reserve(headers);
    names_.reserve(headers);
    keys_.reserve(keyLines);

    const auto sortKeys = [this] {
        if (sections_.empty()) return;
        std::sort(keys_.begin() + sections_.back().firstKey, keys_.end(),
                  [](const KeyEntry& a, const KeyEntry& b) {
                      return a.hash != b.hash ? a.hash < b.hash : a.line < b.line;
                  });
    };
    bool sawEol = false;
    ForEachLine(bytes_, [&](qsizetype start, qsizetype textEnd, qsizetype next) {
        if (!sawEol && next > textEnd) {
            defaultEol_ = bytes_.mid(textEnd, next - textEnd);
            sawEol = true;
        }
        const LineShape shape = ShapeOf(bytes_, start, textEnd);
        if (shape.kind == LineShape::Blank) return;
        // Lines before the first header belong to no section.
        if (shape.kind == LineShape::Key && sections_.empty()) return;
        const std::uint32_t hash = HashOfName(data + shape.nameBegin, shape.nameEnd - shape.nameBegin);
        if (shape.kind == LineShape::Header) {
            sortKeys();
            sections_.push_back({static_cast<Offset>(start), static_cast<Offset>(keys_.size())});
            names_.push_back({hash, static_cast<std::uint32_t>(sections_.size() - 1)});
        } else {
            keys_.push_back({hash, static_cast<Offset>(start)});
        }
    });
    sortKeys();
    std::sort(names_.begin(), names_.end(), [](const NameEntry& a, const NameEntry& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.section < b.section;
    });
}

std::size_t IniDocument::SectionEnd(std::size_t section) const {
    return section + 1 < sections_.size() ? sections_[section + 1].firstKey : keys_.size();
}

IniDocument::Offset IniDocument::InsertAt(std::size_t section) const {
    Offset last = sections_[section].header;
    for (std::size_t k = sections_[section].firstKey; k < SectionEnd(section); ++k)
        last = std::max(last, keys_[k].line);
    return static_cast<Offset>(LineEnd(bytes_, TextEnd(bytes_, last)));
}

QByteArray IniDocument::LineText(Offset line) const { return bytes_.mid(line, TextEnd(bytes_, line) - line); }

QByteArray IniDocument::CurrentText(const KeyLine& key) const {
    if (!key.inFile) return AddedLinesOf(key.section)->at(key.index).text;
    const auto replaced = replaced_.find(key.line);
    return replaced != replaced_.end() ? replaced->second : LineText(key.line);
}

std::vector<IniDocument::AddedLine>& IniDocument::AddedLinesOf(std::size_t section) {
    if (section < sections_.size()) return added_[section];
    return addedSections_[section - sections_.size()].lines;
}

const std::vector<IniDocument::AddedLine>* IniDocument::AddedLinesOf(std::size_t section) const {
    if (section >= sections_.size()) return &addedSections_[section - sections_.size()].lines;
    const auto lines = added_.find(section);
    return lines == added_.end() ? nullptr : &lines->second;
}

std::optional<std::size_t> IniDocument::FindSection(const QString& foldedName) const {
    const std::uint32_t hash = HashOfFolded(foldedName);
    auto it = std::lower_bound(names_.begin(), names_.end(), hash,
                               [](const NameEntry& entry, std::uint32_t h) { return entry.hash < h; });
    for (; it != names_.end() && it->hash == hash; ++it) {
        const Offset header = sections_[it->section].header;
        const LineShape shape = ShapeOf(bytes_, header, TextEnd(bytes_, header));
        if (NameMatches(bytes_.constData() + shape.nameBegin, shape.nameEnd - shape.nameBegin, foldedName))
            return it->section;
    }
    for (std::size_t i = 0; i < addedSections_.size(); ++i)
        if (addedSections_[i].foldedName == foldedName) return sections_.size() + i;
    return std::nullopt;
}

std::optional<IniDocument::KeyLine> IniDocument::FindKey(std::size_t section,
                                                         const QString& foldedKey) const {
    if (section < sections_.size()) {
        const std::uint32_t hash = HashOfFolded(foldedKey);
        const auto end = keys_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(section));
        auto it = std::lower_bound(keys_.begin() + sections_[section].firstKey, end, hash,
                                   [](const KeyEntry& entry, std::uint32_t h) { return entry.hash < h; });
        for (; it != end && it->hash == hash; ++it) {
            const LineShape shape = ShapeOf(bytes_, it->line, TextEnd(bytes_, it->line));
            if (NameMatches(bytes_.constData() + shape.nameBegin, shape.nameEnd - shape.nameBegin, foldedKey))
                return KeyLine{true, it->line, section, 0};
        }
    }
    if (const std::vector<AddedLine>* lines = AddedLinesOf(section)) {
        for (std::size_t i = 0; i < lines->size(); ++i)
            if ((*lines)[i].foldedKey == foldedKey) return KeyLine{false, 0, section, i};
    }
    return std::nullopt;
}

bool IniDocument::HasSection(const QString& section) const { return FindSection(Fold(section)).has_value(); }

std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const {
    const std::optional<std::size_t> s = FindSection(Fold(section));
    if (!s) return std::nullopt;
    const std::optional<KeyLine> line = FindKey(*s, Fold(key));
    if (!line) return std::nullopt;
    return ValueOf(CurrentText(*line));
}

std::int32_t IniDocument::ReadInt(const QString& section, const QString& key,
                                  std::int32_t defaultValue) const {
    const std::optional<QString> value = Value(section, key);
    if (!value) return defaultValue;
    return ParseProfileInt(*value);
}

QString IniDocument::ReadString(const QString& section, const QString& key,
                                const QString& defaultValue) const {
    return Value(section, key).value_or(defaultValue);
}

QByteArray IniDocument::EncodeValue(const QString& value) {
    qsizetype cut = value.size();
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.unicode() == 0) {
            cut = i;
            break;
        }
    }
    const QByteArray bytes = value.left(cut).toUtf8();
    if (bytes.isEmpty()) return bytes;
    const bool outerBlank = IsBlank(bytes.front()) || IsBlank(bytes.back());
    const bool quoted = bytes.size() >= 2 && bytes.front() == '"' && bytes.back() == '"';
    if (outerBlank || quoted) return QByteArray(1, '"') + bytes + QByteArray(1, '"');
    return bytes;
}

void IniDocument::WriteString(const QString& section, const QString& key, const QString& value) {
    const QByteArray encoded = EncodeValue(value);
    const QString foldedSection = Fold(section);
    std::optional<std::size_t> s = FindSection(foldedSection);
    if (!s) {
        addedSections_.push_back(
            {foldedSection, QByteArray(1, '[') + section.toUtf8() + QByteArray(1, ']'), {}});
        s = sections_.size() + addedSections_.size() - 1;
    }
    const QString foldedKey = Fold(key);
    if (const std::optional<KeyLine> line = FindKey(*s, foldedKey)) {
        QByteArray text = KeyOf(CurrentText(*line)) + QByteArray(1, '=') + encoded;
        if (line->inFile)
            replaced_[line->line] = std::move(text);
        else
            AddedLinesOf(*s)[line->index].text = std::move(text);
        return;
    }
    // After the section's last key, so blank lines that part it from the next section stay there,
    // with the line end of the line it follows (the file's own when that line has none).
    std::vector<AddedLine>& lines = AddedLinesOf(*s);
    QByteArray eol = defaultEol_;
    if (!lines.empty()) {
        eol = lines.back().eol;
    } else if (*s < sections_.size()) {
        const Offset at = InsertAt(*s);
        const qsizetype length = at >= 2 && bytes_.at(at - 2) == '\r' && bytes_.at(at - 1) == '\n' ? 2
                                 : at >= 1 && IsEol(bytes_.at(at - 1))                             ? 1
                                                                                                   : 0;
        if (length > 0) eol = bytes_.mid(at - length, length);
    }
    lines.push_back({foldedKey, key.toUtf8() + QByteArray(1, '=') + encoded, std::move(eol)});
}

QByteArray IniDocument::ToBytes() const {
    if (encoding_ == FileEncoding::Utf8) return Utf8Bytes();
    QStringEncoder encoder(
        encoding_ == FileEncoding::Utf16LE ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
        QStringEncoder::Flag::Stateless);
    const QByteArray bom =
        encoding_ == FileEncoding::Utf16LE ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    const QByteArray utf8 = Utf8Bytes();
    return bom + QByteArray(encoder.encode(Decode(utf8.constData(), utf8.size())));
}

QByteArray IniDocument::Utf8Bytes() const {
    struct Splice {
        Offset at;
        const QByteArray* replacement;        // a key line's new text, or
        const std::vector<AddedLine>* lines;  // new keys of a section
    };
    std::vector<Splice> splices;
    for (const auto& [line, text] : replaced_) splices.push_back({line, &text, nullptr});
    for (const auto& [section, lines] : added_) splices.push_back({InsertAt(section), nullptr, &lines});
    // New keys go in before a line that starts where they are inserted (none does today).
    std::stable_sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) {
        return a.at != b.at ? a.at < b.at : (a.lines != nullptr) > (b.lines != nullptr);
    });

    QByteArray out;
    out.reserve(bytes_.size() + 64 * static_cast<qsizetype>(splices.size() + addedSections_.size()));
    // Only the very last line of the file can lack a line end; it gets one when lines follow it.
    const bool openEnd = !bytes_.isEmpty() && !IsEol(bytes_.back());
    bool endClosed = false;
    const auto closeEnd = [&] {
        if (openEnd && !endClosed) out += defaultEol_;
        endClosed = true;
    };
    const auto append = [&](const std::vector<AddedLine>& lines) {
        for (const AddedLine& line : lines) {
            out += line.text;
            out += line.eol;
        }
    };
    qsizetype copied = 0;
    for (const Splice& splice : splices) {
        out.append(bytes_.constData() + copied, splice.at - copied);
        copied = splice.at;
        if (splice.lines) {
            if (splice.at == bytes_.size()) closeEnd();
            append(*splice.lines);
        } else {
            out += *splice.replacement;
            copied = TextEnd(bytes_, splice.at);
        }
    }
    out.append(bytes_.constData() + copied, bytes_.size() - copied);
    for (const AddedSection& section : addedSections_) {
        closeEnd();
        out += section.header;
        out += defaultEol_;
        append(section.lines);
    }
    return out;
}

bool IniDocument::Save(const QString& path) const {
    // Never replace a file whose contents we could not see: they would be lost.
    if (unreadable_) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = ToBytes();
    // An uncommitted QSaveFile removes its temporary file and leaves the old one alone.
    if (file.write(bytes) != bytes.size()) return false;
    return file.commit();
}

std::int32_t ReadIniInt(const QString& path, const QString& section, const QString& key,
                        std::int32_t defaultValue) {
    return IniDocument::Load(path).ReadInt(section, key, defaultValue);
}

QString ReadIniString(const QString& path, const QString& section, const QString& key,
                      const QString& defaultValue) {
    return IniDocument::Load(path).ReadString(section, key, defaultValue);
}

bool WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value) {
    IniDocument doc = IniDocument::Load(path);
    doc.WriteString(section, key, value);
    return doc.Save(path);
}

}  // namespace saffrel
