// SPDX-License-Identifier: GPL-3.0-or-later
// Which encoding a short 8-bit text is in. Titles and artists are a few words, too short for letter
// statistics, so each reading is scored by what its characters are and where they stand: Japanese
// text is runs of kana and common kanji, Western text is ASCII words with a lone accented letter or
// typographic quote inside them. A byte sequence that a reading does not define costs that reading
// far more than any single odd character.

#include "platform/CodePage.h"

#include <cstdint>
#include <utility>

namespace saffrel {
namespace {

constexpr int kUndefined = -10;

unsigned At(std::span<const std::byte> bytes, std::size_t i) {
    return i < bytes.size() ? std::to_integer<unsigned>(bytes[i]) : 0x100;  // 0x100: past the end
}

bool IsAsciiLetter(unsigned b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
bool IsAsciiLetterAround(std::span<const std::byte> bytes, std::size_t at) {
    return (at > 0 && IsAsciiLetter(At(bytes, at - 1))) || IsAsciiLetter(At(bytes, at + 1));
}

bool HasMultibyteUtf8(std::span<const std::byte> bytes, bool& valid) {
    valid = true;
    bool multibyte = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned b = At(bytes, i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned lowest = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            lowest = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            lowest = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            lowest = 0x10000;
        } else {
            valid = false;
            return false;
        }
        unsigned code = b & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned c = At(bytes, i + k);
            if ((c & 0xC0) != 0x80) {
                valid = false;
                return false;
            }
            code = code << 6 | (c & 0x3F);
        }
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            valid = false;
            return false;
        }
        multibyte = true;
        i += length;
    }
    return multibyte;
}

// Half-width katakana are possible in a run of their own (old files use them for whole titles), not
// glued to an ASCII word, which is where a Western accented letter read as code page 932 lands. They
// earn nothing: EUC-JP kanji read as code page 932 are runs of them too, and kanji-only names are far
// more common than half-width titles.
int HalfWidthKanaScore(bool afterLetter, unsigned next) {
    return afterLetter || IsAsciiLetter(next) ? -3 : 0;
}

int ScoreCp932(std::span<const std::byte> bytes) {
    int score = 0;
    bool afterLetter =
        false;  // the character before is an ASCII letter (not a trail byte that looks like one)
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned lead = At(bytes, i);
        if (lead < 0x80) {
            afterLetter = IsAsciiLetter(lead);
            ++i;
            continue;
        }
        if (lead >= 0xA1 && lead <= 0xDF) {
            score += HalfWidthKanaScore(afterLetter, At(bytes, i + 1));
            afterLetter = false;
            ++i;
            continue;
        }
        const bool wasAfterLetter = std::exchange(afterLetter, false);
        const unsigned trail = At(bytes, i + 1);
        const bool leadOk = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        const bool trailOk = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
        if (!leadOk || !trailOk) {
            score += kUndefined;
            ++i;
            continue;
        }
        const unsigned code = lead << 8 | trail;
        int value = 0;
        // One row per range of the code page, each with its own note; rows of equal worth stay apart.
        // NOLINTBEGIN(bugprone-branch-clone)
        if (lead == 0x81)
            value = 1;  // ideographic space, punctuation, brackets, symbols
        else if (code >= 0x824F && code <= 0x829A)
            value = 1;  // full-width digits and letters
        else if (code >= 0x829F && code <= 0x82F1)
            value = 3;  // hiragana
        else if (code >= 0x8340 && code <= 0x8396)
            value = 3;  // katakana
        else if (lead == 0x83 || lead == 0x84)
            value = -1;  // Greek, Cyrillic, box drawing
        else if (lead == 0x87)
            value = 0;  // circled numbers, units
        else if (code >= 0x889F && code <= 0x9872)
            value = 2;  // the common kanji
        else if ((lead >= 0x98 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA))
            value = 1;  // the rarer kanji
        else if (lead == 0xED || lead == 0xEE || (lead >= 0xFA && lead <= 0xFC))
            value = -1;  // the vendor extensions
        else if (lead >= 0xF0 && lead <= 0xF9)
            value = -5;  // user-defined characters
        else
            value = kUndefined;  // rows that code page 932 leaves empty
        // A double-byte character that starts right after an ASCII letter and ends in one, or is
        // followed by one, is an accented letter or a quote and the letter after it.
        if (value > kUndefined && wasAfterLetter && (IsAsciiLetter(trail) || IsAsciiLetter(At(bytes, i + 2))))
            value -= 3;
        // NOLINTEND(bugprone-branch-clone)
        score += value;
        i += 2;
    }
    return score;
}

int ScoreEucJp(std::span<const std::byte> bytes) {
    int score = 0;
    auto isByte = [](unsigned b) { return b >= 0xA1 && b <= 0xFE; };
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned lead = At(bytes, i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const unsigned trail = At(bytes, i + 1);
        if (lead == 0x8E && trail >= 0xA1 && trail <= 0xDF) {
            // Its own mark for every character, which code page 932 text would hardly repeat.
            const bool glued = (i > 0 && IsAsciiLetter(At(bytes, i - 1))) || IsAsciiLetter(At(bytes, i + 2));
            score += glued ? -3 : 3;
            i += 2;
            continue;
        }
        if (lead == 0x8F && isByte(trail) && isByte(At(bytes, i + 2))) {
            score -= 2;  // the supplementary kanji, rare in titles
            i += 3;
            continue;
        }
        if (!isByte(lead) || !isByte(trail)) {
            score += kUndefined;
            ++i;
            continue;
        }
        int value = 0;
        // One row per range of the code page, each with its own note; rows of equal worth stay apart.
        // NOLINTBEGIN(bugprone-branch-clone)
        if (lead == 0xA1 || lead == 0xA3)
            value = 1;  // punctuation, symbols, full-width digits and letters
        else if (lead == 0xA4 || lead == 0xA5)
            value = 3;  // hiragana, katakana
        else if (lead == 0xA2 || lead == 0xAD)
            value = 0;  // more symbols, circled numbers
        else if (lead >= 0xA6 && lead <= 0xA8)
            value = -1;  // Greek, Cyrillic, box drawing
        else if (lead >= 0xB0 && lead <= 0xCF)
            value = 2;  // the common kanji
        else if (lead >= 0xD0 && lead <= 0xF4)
            value = 1;  // the rarer kanji
        else if (lead >= 0xF5)
            value = -5;  // user-defined characters
        else
            value = kUndefined;
        // NOLINTEND(bugprone-branch-clone)
        score += value;
        i += 2;
    }
    return score;
}

int ScoreCp1252(std::span<const std::byte> bytes) {
    int score = 0;
    std::size_t run = 0;  // high bytes in a row so far
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned b = At(bytes, i);
        if (b < 0x80) {
            run = 0;
            continue;
        }
        ++run;
        // Western words hold one accented letter at a time, seldom two ("ção"), never a string of them.
        if (run >= 3) score -= 3;
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
            score += kUndefined;
            continue;
        }
        const bool letter = (b >= 0xC0 && b != 0xD7 && b != 0xF7) || b == 0x8A || b == 0x8C || b == 0x8E ||
                            b == 0x9A || b == 0x9C || b == 0x9E || b == 0x9F || b == 0x83;
        const bool beside = IsAsciiLetterAround(bytes, i);
        if (letter) {
            score += beside ? 3 : 1;
            continue;
        }
        const bool typographic = (b >= 0x91 && b <= 0x97) || b == 0x85 || b == 0x99 || b == 0xA9 ||
                                 b == 0xAE || b == 0xB0 || b == 0xA1 || b == 0xBF;
        const unsigned next = At(bytes, i + 1);
        const bool alone = run == 1 && (next < 0x80 || next == 0x100);
        score += typographic && alone ? 2 : -1;
    }
    return score;
}

}  // namespace

TextEncoding DetectTextEncoding(std::span<const std::byte> bytes) {
    bool validUtf8 = true;
    if (HasMultibyteUtf8(bytes, validUtf8) && validUtf8) return TextEncoding::Utf8;
    const int cp932 = ScoreCp932(bytes);
    const int eucJp = ScoreEucJp(bytes);
    const int cp1252 = ScoreCp1252(bytes);
    if (cp932 >= eucJp && cp932 >= cp1252) return TextEncoding::Cp932;
    return eucJp >= cp1252 ? TextEncoding::EucJp : TextEncoding::Cp1252;
}

}  // namespace saffrel
