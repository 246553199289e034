#include "settings/basINIControl.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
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
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(data, size));
}

QString Fold(const QString& name) { return name.toCaseFolded(); }
QString FoldBytes(const QByteArray& name) { return Decode(name.constData(), name.size()).toCaseFolded(); }

const QByteArray kBom("\xEF\xBB\xBF");
// Shared by every line, so a file of a million short lines does not allocate two million times.
const QByteArray kLf("\n");
const QByteArray kCrLf("\r\n");
const QByteArray kCr("\r");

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
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(signedValue, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

IniDocument::IniDocument() : defaultEol_("\n") { sections_.emplace_back(); }

IniDocument IniDocument::Load(const QString& path) {
    IniDocument doc;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return doc;
    // Reading a FIFO or a device could block or never end; such a path is no settings file.
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        doc.unreadable_ = true;
        return doc;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        doc.unreadable_ = true;
        return doc;
    }
    doc.Parse(bytes);
    doc.exists_ = true;
    return doc;
}

IniDocument IniDocument::FromBytes(const QByteArray& bytes) {
    IniDocument doc;
    doc.Parse(bytes);
    doc.exists_ = true;
    return doc;
}

void IniDocument::Parse(const QByteArray& bytes) {
    // A line ends at LF, CR LF or a lone CR, so no value can hold a line-break character: the same
    // texts that writing can produce.
    bool sawEol = false;
    const char* const data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < size) {
        const char c = data[i];
        if (c != '\n' && c != '\r') {
            ++i;
            continue;
        }
        const bool crlf = c == '\r' && i + 1 < size && data[i + 1] == '\n';
        QByteArray eol = crlf ? kCrLf : (c == '\n' ? kLf : kCr);
        if (!sawEol) {
            defaultEol_ = eol;
            sawEol = true;
        }
        AddLine(bytes.mid(start, i - start), std::move(eol), start == 0);
        i += crlf ? 2 : 1;
        start = i;
    }
    if (start < size) AddLine(bytes.mid(start), QByteArray(), start == 0);
}

void IniDocument::AddLine(QByteArray text, QByteArray eol, bool stripBom) {
    // A byte-order mark some editors put in front is no part of the first name.
    const qsizetype skip = stripBom && text.startsWith(kBom) ? kBom.size() : 0;
    qsizetype begin = skip;
    qsizetype end = text.size();
    TrimRange(text, begin, end);

    if (begin < end && text.at(begin) == '[') {
        const qsizetype close = text.indexOf(']', begin + 1);
        const QString name = FoldBytes(Trimmed(text, begin + 1, close < 0 ? end : close));
        Section section;
        section.hasHeader = true;
        section.lines.push_back({std::move(text), std::move(eol)});
        sections_.push_back(std::move(section));
        if (!sectionIndex_.contains(name)) sectionIndex_.insert(name, sections_.size() - 1);
        return;
    }

    Section& section = sections_.back();
    const std::size_t lineIndex = section.lines.size();
    if (begin < end) {
        const QString key = FoldBytes(KeyOf(skip > 0 ? text.mid(skip) : text));
        if (!section.keys.contains(key)) section.keys.insert(key, lineIndex);
        section.lastKeyLine = lineIndex;
    }
    section.lines.push_back({std::move(text), std::move(eol)});
}

const IniDocument::Line* IniDocument::FindLine(const QString& section, const QString& key) const {
    const auto s = sectionIndex_.constFind(Fold(section));
    if (s == sectionIndex_.constEnd()) return nullptr;
    const Section& sec = sections_[*s];
    const auto k = sec.keys.constFind(Fold(key));
    if (k == sec.keys.constEnd()) return nullptr;
    return &sec.lines[*k];
}

bool IniDocument::HasSection(const QString& section) const { return sectionIndex_.contains(Fold(section)); }

std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const {
    const Line* line = FindLine(section, key);
    if (line == nullptr) return std::nullopt;
    return ValueOf(line->text);
}

std::int32_t IniDocument::ReadInt(const QString& section, const QString& key, std::int32_t defaultValue) const {
    const std::optional<QString> value = Value(section, key);
    if (!value) return defaultValue;
    return ParseProfileInt(*value);
}

QString IniDocument::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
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

void IniDocument::EnsureEol(Line& line) const {
    if (line.eol.isEmpty()) line.eol = defaultEol_;
}

void IniDocument::WriteString(const QString& section, const QString& key, const QString& value) {
    const QByteArray encoded = EncodeValue(value);
    auto s = sectionIndex_.constFind(Fold(section));
    if (s == sectionIndex_.constEnd()) {
        // Only the very last line of the file can lack a line end.
        for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
            if (!it->lines.empty()) {
                EnsureEol(it->lines.back());
                break;
            }
        }
        Section fresh;
        fresh.hasHeader = true;
        fresh.lines.push_back({QByteArray(1, '[') + section.toUtf8() + QByteArray(1, ']'), defaultEol_});
        sections_.push_back(std::move(fresh));
        s = sectionIndex_.insert(Fold(section), sections_.size() - 1);
    }
    Section& sec = sections_[*s];
    const QString foldedKey = Fold(key);
    const auto k = sec.keys.constFind(foldedKey);
    if (k != sec.keys.constEnd()) {
        Line& line = sec.lines[*k];
        line.text = KeyOf(line.text) + QByteArray(1, '=') + encoded;
        return;
    }
    // After the section's last key, so blank lines that part it from the next section stay there.
    // No key index moves: every key line is at or before that point.
    Line& anchor = sec.lines[sec.lastKeyLine];
    EnsureEol(anchor);
    const QByteArray eol = anchor.eol;
    const std::size_t at = sec.lastKeyLine + 1;
    sec.lines.insert(sec.lines.begin() + static_cast<std::ptrdiff_t>(at), Line{key.toUtf8() + QByteArray(1, '=') + encoded, eol});
    sec.keys.insert(foldedKey, at);
    sec.lastKeyLine = at;
}

QByteArray IniDocument::ToBytes() const {
    qsizetype total = 0;
    for (const Section& sec : sections_)
        for (const Line& line : sec.lines) total += line.text.size() + line.eol.size();
    QByteArray out;
    out.reserve(total);
    for (const Section& sec : sections_) {
        for (const Line& line : sec.lines) {
            out += line.text;
            out += line.eol;
        }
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

std::int32_t ReadIniInt(const QString& path, const QString& section, const QString& key, std::int32_t defaultValue) {
    return IniDocument::Load(path).ReadInt(section, key, defaultValue);
}

QString ReadIniString(const QString& path, const QString& section, const QString& key, const QString& defaultValue) {
    return IniDocument::Load(path).ReadString(section, key, defaultValue);
}

bool WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value) {
    IniDocument doc = IniDocument::Load(path);
    doc.WriteString(section, key, value);
    return doc.Save(path);
}

}  // namespace saffrel
