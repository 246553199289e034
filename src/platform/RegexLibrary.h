// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace saffrel {

// The regular-expression engine is optional: PCRE2 is opened at run time, and the program runs
// without it (the modify rules then offer plain text only). Text goes to the engine as UTF-8.
//
// Command form: "s/" pattern "/" replacement "/" flags. Inside pattern and replacement a backslash
// escapes the next character, so "\/" stands for a "/" that does not end the field.
// Flags: g replaces every match (otherwise the first), i ignores letter case, k asks for multi-byte
// characters, which the engine always works in (UTF mode), so k is accepted and changes nothing;
// m, s and x have their Perl meanings (multi-line anchors, dot matches newline, extended layout).
//
// Replacement syntax: $1 or ${1} inserts a group, $0 or $& the whole match, ${name} a named group,
// $$ a dollar; \1 to \9 are accepted for $1 to $9 as in Perl. Backslash escapes work as in a
// pattern (\t, \x{263a}, \Q...\E), and \U, \L, \u, \l, \E force the case of what follows. A group
// that did not take part in the match, or does not exist, inserts nothing.
//
// On failure the result is one of the error texts the modify rules recognise:
//   kRegexCommandError  the command is not of the form above (or has an unknown flag);
//   kRegexMissingError  the library could not be opened;
//   "unmatched ..."     the pattern or the replacement is refused, or matching gave up (a pattern
//                       that backtracks without end stops at a fixed match limit).
inline const QString kRegexCommandError = QStringLiteral("invalid target parameter");
inline const QString kRegexMissingError = QStringLiteral("invalidtargetparameter");
inline const QString kRegexErrorPrefix = QStringLiteral("unmatched");

// The environment variable that names another library file in place of the default.
inline constexpr const char* kRegexLibraryVariable = "SAFFREL_REGEX_LIBRARY";
inline constexpr const char* kRegexDefaultLibrary = "libpcre2-8.so.0";

// A command taken apart: the pattern as the engine reads it, the replacement in the engine's own
// syntax, and the flags.
struct RegexCommand {
    QString pattern;
    QString replacement;
    bool global = false;
    bool ignoreCase = false;
    bool multiLine = false;
    bool dotAll = false;
    bool extended = false;
};

// Parses the command text; nothing when it is not of the documented form.
std::optional<RegexCommand> ParseRegexCommand(const QString& command);

// One opened copy of the engine library; the session holds the program's own. A library that cannot be
// opened, lacks a function we need or was built without Unicode support counts as absent.
class RegexLibrary {
  public:
    explicit RegexLibrary(const QString& libraryFile);
    ~RegexLibrary();
    RegexLibrary(const RegexLibrary&) = delete;
    RegexLibrary& operator=(const RegexLibrary&) = delete;

    bool IsOpen() const;
    QString Replace(const QString& command, const QString& target) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The library file the program opens: SAFFREL_REGEX_LIBRARY when set and not empty, else the default.
QString RegexLibraryFile();

}  // namespace saffrel
