// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RegexLibrary.h"

// Applies Perl-style s/pattern/replacement/flags commands to a text, using a PCRE2 library loaded
// at run time with dlopen. A command is split at its unescaped slashes, both fields are rewritten
// into PCRE2 syntax, and the result is compiled, or taken from a small cache, and run as a
// substitution. Texts cross into the engine as UTF-8, which is why the code unit width is set to 8
// before pcre2.h is included and the symbols looked up end in _8. One mutex covers the cache and
// the substitution. Failures come back as text in place of a result.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <dlfcn.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace saffrel {

namespace {

// A name for a file system has at most a few hundred bytes; a result this long can only come from
// a replacement that multiplies the text, and would exhaust memory if we let it grow.
constexpr PCRE2_SIZE kMaxResultBytes = PCRE2_SIZE{16} * 1024 * 1024;
// Bounds for a pattern that backtracks without end: about 10 ms of work on a name before it gives
// up, far more than any sensible pattern needs on a file name, little enough for a batch to finish.
constexpr uint32_t kMatchLimit = 200'000;
// PCRE2 takes this limit in KiB, so 32 * 1024 means 32 MiB of heap for one match.
constexpr uint32_t kHeapLimitKiB = 32u * 1024u;
// Compiled patterns kept for reuse: a batch runs the same few pairs over every name.
constexpr std::size_t kCachedPatterns = 16;

enum class Field { Pattern, Replacement };

// Splits off one field that ends at an unescaped "/". Returns the position after that "/", or -1
// when the command ends first. A backslash always takes the next character with it, as in Perl.
qsizetype ScanField(const QString& command, qsizetype from, QString& raw) {
    // The backslash stays in raw, so that TranslateField can still tell an escaped character from
    // a plain one. For s/a\/b/c/ and from = 2, raw becomes a\/b and the result is 7, where the
    // replacement starts.
    for (qsizetype i = from; i < command.size(); ++i) {
        const QChar c = command[i];
        if (c == QLatin1Char('/')) return i + 1;
        raw += c;
        if (c == QLatin1Char('\\') && i + 1 < command.size()) raw += command[++i];
    }
    return -1;
}

// Rewrites a field into the engine's syntax. The escaped delimiter becomes a plain "/" in both
// fields (in a pattern "/" is no metacharacter, inside \Q...\E the backslash would stay literal).
// In the replacement the Perl forms \1..\9 and $& become the engine's ${n}; quoted \Q...\E text is
// left alone apart from the delimiter.
QString TranslateField(const QString& raw, Field field) {
    QString out;
    out.reserve(raw.size() + 8);
    // True between \Q and \E. In that stretch neither \1 nor $& is rewritten, in step with the
    // engine, which takes the text there literally.
    bool quoted = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        const QChar next = i + 1 < raw.size() ? raw[i + 1] : QChar();
        if (c == QLatin1Char('\\') && i + 1 < raw.size()) {
            // Steps over the escaped character, so that it is not read again as the start of
            // something: in \\1 the first two characters go out as a pair and the 1 stays an
            // ordinary digit.
            ++i;
            if (next == QLatin1Char('/')) {
                out += next;
            } else if (quoted && next == QLatin1Char('E')) {
                quoted = false;
                out += c;
                out += next;
            } else if (quoted) {  // NOLINT(bugprone-branch-clone): quoted text is kept before \1 is read
                out += c;
                out += next;
            } else if (next == QLatin1Char('Q')) {
                quoted = true;
                out += c;
                out += next;
            } else if (field == Field::Replacement && next >= QLatin1Char('1') && next <= QLatin1Char('9')) {
                // The braces keep a following digit out of the group number: \10 becomes ${1}0,
                // group 1 and then a zero.
                out += QStringLiteral("${") + next + QLatin1Char('}');
            } else {
                out += c;
                out += next;
            }
            continue;
        }
        if (!quoted && field == Field::Replacement && c == QLatin1Char('$')) {
            if (next == QLatin1Char('&')) {
                out += QStringLiteral("${0}");
                ++i;
                continue;
            }
            // The pair is consumed whole, so that its second $ cannot join what follows. $$& goes
            // out unchanged and yields a literal $&, where a second look at the $ would have made
            // it ${0}.
            if (next == QLatin1Char('$')) {
                out += QStringLiteral("$$");
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// The compiler cannot check that the symbol has the type of out, so the name and the member must
// be paired correctly at each call.
template <typename Fn>
bool Bind(void* handle, const char* name, Fn& out) {
    out = reinterpret_cast<Fn>(dlsym(handle, name));
    return out != nullptr;
}

}  // namespace

// Both fields must be closed by their own slash: s/a/b gives nothing, s/a/b/ is accepted. The
// flags may come in any order and repeat, but one unknown letter refuses the whole command.
std::optional<RegexCommand> ParseRegexCommand(const QString& command) {
    if (!command.startsWith(QStringLiteral("s/"))) return std::nullopt;
    QString rawPattern;
    QString rawReplacement;
    const qsizetype afterPattern = ScanField(command, 2, rawPattern);
    if (afterPattern < 0) return std::nullopt;
    const qsizetype afterReplacement = ScanField(command, afterPattern, rawReplacement);
    if (afterReplacement < 0) return std::nullopt;

    RegexCommand parsed;
    for (qsizetype i = afterReplacement; i < command.size(); ++i) {
        switch (command[i].unicode()) {
            case u'g':
                parsed.global = true;
                break;
            case u'i':
                parsed.ignoreCase = true;
                break;
            // Accepted without effect, so a command that carries it is not refused.
            case u'k':
                break;
            case u'm':
                parsed.multiLine = true;
                break;
            case u's':
                parsed.dotAll = true;
                break;
            case u'x':
                parsed.extended = true;
                break;
            default:
                return std::nullopt;
        }
    }
    parsed.pattern = TranslateField(rawPattern, Field::Pattern);
    parsed.replacement = TranslateField(rawReplacement, Field::Replacement);
    return parsed;
}

struct RegexLibrary::Impl {
    struct Compiled {
        QByteArray pattern;
        // Part of the cache key, since flags such as ignoreCase are compiled into the code: the
        // same pattern with and without i takes two entries.
        uint32_t options;
        // Owned by the cache entry but not freed by a destructor, so entries can be copied;
        // codeFree runs on eviction and in Close.
        pcre2_code* code;
    };

    void* handle = nullptr;
    // decltype takes only the type from the header and does not use the function, so these members
    // need no linking against PCRE2.
    decltype(&pcre2_compile) compile = nullptr;
    decltype(&pcre2_code_free) codeFree = nullptr;
    decltype(&pcre2_substitute) substitute = nullptr;
    decltype(&pcre2_match_context_create) matchContextCreate = nullptr;
    decltype(&pcre2_match_context_free) matchContextFree = nullptr;
    decltype(&pcre2_set_match_limit) setMatchLimit = nullptr;
    decltype(&pcre2_set_heap_limit) setHeapLimit = nullptr;
    decltype(&pcre2_get_error_message) errorMessage = nullptr;
    decltype(&pcre2_config) config = nullptr;
    pcre2_match_context* matchContext = nullptr;

    // Mutable because Run is const yet reorders and fills the cache.
    mutable std::mutex mutex;
    mutable std::vector<Compiled> cache;  // most recently used last

    // On failure this may leave the handle open and some pointers unbound. The caller must then
    // call Close, which copes because the cache is still empty and matchContext still null.
    bool Open(const QByteArray& file) {
        handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return false;
        const bool bound =
            Bind(handle, "pcre2_compile_8", compile) && Bind(handle, "pcre2_code_free_8", codeFree) &&
            Bind(handle, "pcre2_substitute_8", substitute) &&
            Bind(handle, "pcre2_match_context_create_8", matchContextCreate) &&
            Bind(handle, "pcre2_match_context_free_8", matchContextFree) &&
            Bind(handle, "pcre2_set_match_limit_8", setMatchLimit) &&
            Bind(handle, "pcre2_set_heap_limit_8", setHeapLimit) &&
            Bind(handle, "pcre2_get_error_message_8", errorMessage) && Bind(handle, "pcre2_config_8", config);
        if (!bound) return false;
        uint32_t unicode = 0;
        // Every pattern is compiled with PCRE2_UTF, which a library built without Unicode support
        // refuses.
        if (config(PCRE2_CONFIG_UNICODE, &unicode) < 0 || unicode == 0) return false;
        matchContext = matchContextCreate(nullptr);
        if (matchContext == nullptr) return false;
        setMatchLimit(matchContext, kMatchLimit);
        setHeapLimit(matchContext, kHeapLimitKiB);
        return true;
    }

    // The compiled patterns and the match context are released through functions inside the
    // library, so dlclose has to come last. A second call does nothing.
    void Close() {
        for (const Compiled& entry : cache) codeFree(entry.code);
        cache.clear();
        if (matchContext != nullptr) matchContextFree(matchContext);
        matchContext = nullptr;
        if (handle != nullptr) dlclose(handle);
        handle = nullptr;
    }

    QString Message(int errorCode) const {
        PCRE2_UCHAR buffer[256];
        const int length = errorMessage(errorCode, buffer, sizeof buffer);
        if (length < 0) return QStringLiteral("error %1").arg(errorCode);
        return QString::fromUtf8(reinterpret_cast<const char*>(buffer), length);
    }

    // Called with the mutex held. Returns nullptr and fills error when the pattern is refused.
    pcre2_code* CodeFor(const QByteArray& pattern, uint32_t options, QString& error) const {
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            if (it->options == options && it->pattern == pattern) {
                // Copied before the erase, which invalidates the iterator. Moving the entry to the
                // end keeps the least recently used one at the front.
                const Compiled hit = *it;
                cache.erase(it);
                cache.push_back(hit);
                return hit.code;
            }
        }
        int errorCode = 0;
        PCRE2_SIZE errorOffset = 0;
        pcre2_code* code =
            compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()),
                    static_cast<PCRE2_SIZE>(pattern.size()), options, &errorCode, &errorOffset, nullptr);
        if (code == nullptr) {
            // The offset counts bytes of the translated UTF-8 pattern, so it can differ from the
            // position in the command as typed.
            error = kRegexErrorPrefix + QStringLiteral(" pattern: ") + Message(errorCode) +
                    QStringLiteral(" (offset %1)").arg(errorOffset);
            return nullptr;
        }
        // Evicting before the insertion keeps the cache at 16 entries or fewer and cannot hit the
        // code about to be returned. Patterns that fail to compile are not kept.
        if (cache.size() >= kCachedPatterns) {
            codeFree(cache.front().code);
            cache.erase(cache.begin());
        }
        cache.push_back({pattern, options, code});
        return code;
    }

    QString Run(const RegexCommand& command, const QString& target) const {
        uint32_t compileOptions = PCRE2_UTF;
        if (command.ignoreCase) compileOptions |= PCRE2_CASELESS;
        if (command.multiLine) compileOptions |= PCRE2_MULTILINE;
        if (command.dotAll) compileOptions |= PCRE2_DOTALL;
        if (command.extended) compileOptions |= PCRE2_EXTENDED;

        const QByteArray pattern = command.pattern.toUtf8();
        const QByteArray subject = target.toUtf8();
        const QByteArray replacement = command.replacement.toUtf8();

        // Held until the substitution is done: another thread could otherwise evict and free the
        // code while it is in use.
        std::lock_guard lock(mutex);
        QString error;
        pcre2_code* code = CodeFor(pattern, compileOptions, error);
        if (code == nullptr) return error;

        // Unset and unknown groups insert nothing instead of failing, so \2 with a one-group
        // pattern simply vanishes. OVERFLOW_LENGTH makes a too small buffer report the size
        // needed, on which the second attempt relies.
        uint32_t options = PCRE2_SUBSTITUTE_EXTENDED | PCRE2_SUBSTITUTE_UNSET_EMPTY |
                           PCRE2_SUBSTITUTE_UNKNOWN_UNSET | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
        if (command.global) options |= PCRE2_SUBSTITUTE_GLOBAL;

        // First guess covers the usual case; a too small buffer tells us the exact size once.
        std::vector<PCRE2_UCHAR> output(static_cast<std::size_t>(subject.size()) * 2 + 256);
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Goes in as the buffer's capacity and comes back as the result's length, the size
            // needed, or an error offset, depending on rc; hence it is set anew for each attempt.
            PCRE2_SIZE length = output.size();
            const int rc = substitute(code, reinterpret_cast<PCRE2_SPTR>(subject.constData()),
                                      static_cast<PCRE2_SIZE>(subject.size()), 0, options, nullptr,
                                      matchContext, reinterpret_cast<PCRE2_SPTR>(replacement.constData()),
                                      static_cast<PCRE2_SIZE>(replacement.size()), output.data(), &length);
            // rc counts the replacements made. Zero is no error: the output then holds the text
            // unchanged.
            if (rc >= 0)
                return QString::fromUtf8(reinterpret_cast<const char*>(output.data()),
                                         static_cast<qsizetype>(length));
            if (rc == PCRE2_ERROR_NOMEMORY && length != PCRE2_UNSET && attempt == 0) {
                if (length > kMaxResultBytes) return kRegexErrorPrefix + QStringLiteral(": result too long");
                output.resize(length + 1);
                continue;
            }
            switch (rc) {
                case PCRE2_ERROR_BADREPLACEMENT:
                case PCRE2_ERROR_BADREPESCAPE:
                case PCRE2_ERROR_REPMISSINGBRACE:
                case PCRE2_ERROR_BADSUBSTITUTION:
                case PCRE2_ERROR_NOSUBSTRING:
                case PCRE2_ERROR_UNSET:
                    // For a faulty replacement, length holds the offset in the translated
                    // replacement where the engine stopped.
                    return kRegexErrorPrefix + QStringLiteral(" replacement: ") + Message(rc) +
                           (length != PCRE2_UNSET ? QStringLiteral(" (offset %1)").arg(length) : QString());
                default:
                    // Exceeding the match or heap limit also ends here, with the engine's own
                    // message.
                    return kRegexErrorPrefix + QStringLiteral(": ") + Message(rc);
            }
        }
        return kRegexErrorPrefix + QStringLiteral(": result too long");
    }
};

// A failed load does not throw; it leaves the handle null, which IsOpen reports and Replace
// answers with kRegexMissingError.
RegexLibrary::RegexLibrary(const QString& libraryFile) : impl_(std::make_unique<Impl>()) {
    if (libraryFile.isEmpty() || !impl_->Open(QFile::encodeName(libraryFile))) impl_->Close();
}

RegexLibrary::~RegexLibrary() { impl_->Close(); }

bool RegexLibrary::IsOpen() const { return impl_->handle != nullptr; }

QString RegexLibrary::Replace(const QString& command, const QString& target) const {
    const std::optional<RegexCommand> parsed = ParseRegexCommand(command);
    // Checked before the library, so a malformed command gets the same answer whether or not PCRE2
    // could be loaded.
    if (!parsed) return kRegexCommandError;
    if (!IsOpen()) return kRegexMissingError;
    return impl_->Run(*parsed, target);
}

QString RegexLibraryFile() {
    const QString named = qEnvironmentVariable(kRegexLibraryVariable);
    // A variable that is set but empty counts as not set.
    return named.isEmpty() ? QString::fromLatin1(kRegexDefaultLibrary) : named;
}

}  // namespace saffrel
