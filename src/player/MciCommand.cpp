// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/MciCommand.h"

#include <QStringList>
#include <QStringView>
#include <limits>
#include <vector>

namespace saffrel {
namespace {

// Words of a command are separated by runs of white space; inside a quoted path white space is
// part of the path.
bool IsSeparator(QChar c) { return c.isSpace(); }

// Keywords match in any letter case, but only as whole words: "PLAY" is "play", "pla" is not.
bool Is(QStringView word, QStringView keyword) { return word.compare(keyword, Qt::CaseInsensitive) == 0; }

// The returned views point into text, so the string behind it must outlive them. Repeated, leading
// or trailing separators give no empty words. Quotes mean nothing here, which is why an open
// command, whose path may hold white space, is taken apart by ParseOpen instead.
std::vector<QStringView> Words(QStringView text) {
    std::vector<QStringView> words;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSeparator(text[i])) ++i;
        const qsizetype start = i;
        while (i < text.size() && !IsSeparator(text[i])) ++i;
        if (i > start) words.push_back(text.mid(start, i - start));
    }
    return words;
}

QStringView TrimSeparators(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsSeparator(text[begin])) ++begin;
    while (end > begin && IsSeparator(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

// A decimal number of at most max: digits only, with a leading minus only where signed.
MciError ParseNumber(QStringView word, std::uint64_t max, bool allowMinus, std::int64_t& value) {
    bool negative = false;
    if (allowMinus && word.startsWith(u'-')) {
        negative = true;
        word = word.mid(1);
    }
    // Catches a lone "-" as well, since the sign has been removed by now.
    if (word.isEmpty()) return MciError::BadInteger;
    std::uint64_t n = 0;
    for (const QChar c : word) {
        if (c < u'0' || c > u'9') return MciError::BadInteger;
        n = n * 10 + static_cast<std::uint64_t>(c.unicode() - u'0');
        // Checking after every digit keeps n at or below max before the next multiplication, so
        // with the 32-bit limits used here the 64-bit sum cannot wrap. It also decides which error
        // wins: "99999999999x" is an overflow, because the limit is passed before the x is
        // reached.
        if (n > max) return MciError::ParamOverflow;
    }
    // The limit applies to the magnitude, so a signed number with max 2147483647 goes down to
    // -2147483647.
    value = negative ? -static_cast<std::int64_t>(n) : static_cast<std::int64_t>(n);
    return MciError::None;
}

MciParseResult Fail(MciError error) { return MciParseResult{error, {}}; }

// "open" and what follows it: PATH, a separator run, the word alias, a separator run and the alias,
// taken from the end so that nothing inside the path can be mistaken for the clause.
MciParseResult ParseOpen(QStringView rest) {
    rest = TrimSeparators(rest);
    if (rest.isEmpty()) return Fail(MciError::MissingParameter);
    // For "a b.avi" alias v, with the quotes in the text, the backward scans give aliasStart 16,
    // keywordEnd 15 and keywordStart 10; what lies left of 10 is the quoted path.
    qsizetype aliasStart = rest.size();
    while (aliasStart > 0 && !IsSeparator(rest[aliasStart - 1])) --aliasStart;
    const QStringView alias = rest.mid(aliasStart);
    qsizetype keywordEnd = aliasStart;
    while (keywordEnd > 0 && IsSeparator(rest[keywordEnd - 1])) --keywordEnd;
    // 5 is the length of "alias". The result is negative for a short text, so hasClause tests
    // keywordStart > 0 before it reads the character in front. That test also demands that
    // something precedes the keyword.
    const qsizetype keywordStart = keywordEnd - 5;
    const bool hasClause = aliasStart > 0 && keywordStart > 0 && IsSeparator(rest[keywordStart - 1]) &&
                           Is(rest.mid(keywordStart, 5), u"alias");
    if (!hasClause) {
        // A clause without its alias, a lone quoted path, or a path followed by something else.
        if (Is(alias, u"alias")) return Fail(MciError::MissingParameter);
        // The size test is needed because a single quote character both starts and ends the text.
        if (rest.startsWith(u'"') && (rest.size() < 2 || !rest.endsWith(u'"')))
            return Fail(MciError::NoClosingQuote);
        return Fail(MciError::MissingParameter);
    }
    // A quoted path without a clause can contain the word itself: in "my alias x" the last word is
    // x followed by the closing quote. The quote in the supposed alias gives this away.
    if (alias.contains(u'"')) return Fail(MciError::UnrecognizedKeyword);
    const QStringView element = TrimSeparators(rest.left(keywordStart));
    QString path;
    if (element.startsWith(u'"')) {
        if (element.size() < 2 || !element.endsWith(u'"')) return Fail(MciError::NoClosingQuote);
        // Only the outer pair of quotes is removed; a quote further inside stays in the path.
        path = element.mid(1, element.size() - 2).toString();
    } else {
        if (element.contains(u'"')) return Fail(MciError::UnrecognizedKeyword);
        // An unquoted path must be a single word, so my file.avi alias v is refused.
        for (const QChar c : element)
            if (IsSeparator(c)) return Fail(MciError::UnrecognizedKeyword);
        path = element.toString();
    }
    // Reached with an empty path by a pair of quotes with nothing between them.
    if (path.isEmpty()) return Fail(MciError::MissingParameter);
    // "all" addresses every device in a close command, so no single device may take it as its
    // alias.
    if (Is(alias, u"all")) return Fail(MciError::CannotUseAll);
    MciParseResult result;
    result.command.verb = MciVerb::Open;
    result.command.alias = alias.toString();
    result.command.path = path;
    return result;
}

struct VerbName {
    const char16_t* name;
    MciVerb verb;
};

// open is absent because ParseMciCommand handles it before searching this table.
constexpr VerbName kVerbs[] = {
    {u"play", MciVerb::Play}, {u"pause", MciVerb::Pause}, {u"stop", MciVerb::Stop},
    {u"seek", MciVerb::Seek}, {u"close", MciVerb::Close}, {u"status", MciVerb::Status},
    {u"set", MciVerb::Set},   {u"where", MciVerb::Where}, {u"window", MciVerb::Window},
    {u"put", MciVerb::Put},
};

// The words after the alias, checked against what the verb takes.
MciError ParseArguments(MciVerb verb, const std::vector<QStringView>& args, MciCommand& command) {
    // Demands an exact number of arguments. Indexing args up to that number is in range only after
    // this has returned None.
    const auto need = [&](std::size_t count) {
        if (args.size() < count) return MciError::MissingParameter;
        if (args.size() > count) return MciError::UnrecognizedKeyword;
        return MciError::None;
    };
    switch (verb) {
        case MciVerb::Play:
        case MciVerb::Pause:
        case MciVerb::Stop:
        case MciVerb::Close:
        case MciVerb::Open:
            return need(0);
        case MciVerb::Seek: {
            // A wrong keyword is reported ahead of a wrong count: "seek v from" is an unrecognized
            // keyword, while "seek v" and "seek v to" lack a parameter.
            if (!args.empty() && !Is(args[0], u"to")) return MciError::UnrecognizedKeyword;
            if (const MciError e = need(2); e != MciError::None) return e;
            // seekTarget is left untouched here; only a numeric position is stored.
            if (Is(args[1], u"start")) return MciError::None;
            std::int64_t target = 0;
            if (const MciError e =
                    ParseNumber(args[1], std::numeric_limits<std::uint32_t>::max(), false, target);
                e != MciError::None)
                return e;
            command.seekTarget = static_cast<std::uint32_t>(target);
            return MciError::None;
        }
        case MciVerb::Status: {
            if (const MciError e = need(1); e != MciError::None) return e;
            if (Is(args[0], u"mode"))
                command.statusItem = MciStatusItem::Mode;
            else if (Is(args[0], u"position"))
                command.statusItem = MciStatusItem::Position;
            else if (Is(args[0], u"length"))
                command.statusItem = MciStatusItem::Length;
            else
                return MciError::UnrecognizedKeyword;
            return MciError::None;
        }
        case MciVerb::Set: {
            if (args.empty()) return MciError::MissingParameter;
            if (!Is(args[0], u"time")) return MciError::UnrecognizedKeyword;
            if (args.size() > 1 && !Is(args[1], u"format")) return MciError::UnrecognizedKeyword;
            if (const MciError e = need(3); e != MciError::None) return e;
            // Milliseconds are the only format accepted, so success alone is the answer and
            // nothing is stored in command.
            if (!Is(args[2], u"milliseconds") && !Is(args[2], u"ms")) return MciError::BadTimeFormat;
            return MciError::None;
        }
        case MciVerb::Where: {
            if (const MciError e = need(1); e != MciError::None) return e;
            return Is(args[0], u"source") ? MciError::None : MciError::UnrecognizedKeyword;
        }
        case MciVerb::Window: {
            if (!args.empty() && !Is(args[0], u"handle")) return MciError::UnrecognizedKeyword;
            if (const MciError e = need(2); e != MciError::None) return e;
            if (Is(args[1], u"default")) return MciError::None;
            std::int64_t handle = 0;
            // Window handles are at most 32 bits under X11; anything wider is no window.
            if (const MciError e =
                    ParseNumber(args[1], std::numeric_limits<std::uint32_t>::max(), false, handle);
                e != MciError::None)
                return e;
            command.windowHandle = static_cast<quintptr>(handle);
            return MciError::None;
        }
        case MciVerb::Put: {
            if (args.empty()) return MciError::MissingParameter;
            if (!Is(args[0], u"destination")) return MciError::UnrecognizedKeyword;
            // Without "at" the rectangle in command.destination stays as it was.
            if (args.size() == 1) return MciError::None;
            if (!Is(args[1], u"at")) return MciError::UnrecognizedKeyword;
            // Six words: destination, at and the four numbers.
            if (const MciError e = need(6); e != MciError::None) return e;
            std::int64_t v[4] = {};
            constexpr std::uint64_t kMax = std::numeric_limits<std::int32_t>::max();
            // Only the first two numbers, x and y, may be negative; width and height may be zero.
            // "put v destination at -10 0 320 240" becomes QRect(-10, 0, 320, 240).
            for (int i = 0; i < 4; ++i)
                if (const MciError e = ParseNumber(args[static_cast<std::size_t>(i) + 2], kMax, i < 2, v[i]);
                    e != MciError::None)
                    return e;
            command.destination = QRect(static_cast<int>(v[0]), static_cast<int>(v[1]),
                                        static_cast<int>(v[2]), static_cast<int>(v[3]));
            return MciError::None;
        }
    }
    return MciError::UnrecognizedKeyword;
}

}  // namespace

// Errors are found in a fixed order: empty text, unknown verb, missing device name, then the
// arguments. The views used on the way point into text, while the alias and path in the result are
// copies.
MciParseResult ParseMciCommand(const QString& text) {
    const QStringView trimmed = TrimSeparators(QStringView(text));
    if (trimmed.isEmpty()) return Fail(MciError::MissingCommandString);
    qsizetype verbEnd = 0;
    while (verbEnd < trimmed.size() && !IsSeparator(trimmed[verbEnd])) ++verbEnd;
    const QStringView verbWord = trimmed.left(verbEnd);
    // The remainder is passed on unsplit, since splitting it would lose the white space inside a
    // path.
    if (Is(verbWord, u"open")) return ParseOpen(trimmed.mid(verbEnd));

    const VerbName* found = nullptr;
    for (const VerbName& v : kVerbs)
        if (Is(verbWord, QStringView(v.name))) found = &v;
    if (!found) return Fail(MciError::UnrecognizedCommand);

    const std::vector<QStringView> words = Words(trimmed.mid(verbEnd));
    if (words.empty()) return Fail(MciError::MissingDeviceName);
    MciParseResult result;
    result.command.verb = found->verb;
    result.command.alias = words[0].toString();
    if (Is(words[0], u"all")) {
        // Only close may address all devices; the alias then holds the word as typed and the flag
        // is set beside it.
        if (found->verb != MciVerb::Close) return Fail(MciError::CannotUseAll);
        result.command.all = true;
    }
    // words[0] is the device name, so "seek v to 1500" leaves the arguments "to" and "1500".
    const std::vector<QStringView> args(words.begin() + 1, words.end());
    result.error = ParseArguments(found->verb, args, result.command);
    // Verb and alias are already filled in by now; clearing them makes this failure look like one
    // from Fail, with a default command.
    if (result.error != MciError::None) result.command = {};
    return result;
}

}  // namespace saffrel
