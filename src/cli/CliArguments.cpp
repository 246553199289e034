// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliArguments.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "filelist/FolderSearch.h"

namespace saffrel::cli {

namespace {

// Turns raw argument bytes into text, parses arguments against a command's specification and
// writes help, usage errors and diagnostics. Bytes that are no UTF-8 survive as lone low
// surrogates: DecodeArgument makes them, IsUndecodable finds them and DisplayArgument shows them
// in hex. One CommandSpec feeds both the parser and the help text, so the two list the same
// options. ParseCommandLine has to fill the parser before TextEncodingArgument reads it. Requested
// help goes to stdout, errors to stderr.
constexpr char16_t kEscapeBase = 0xDC80;

// Length of the valid UTF-8 sequence at p (of n bytes left), 0 when there is none.
std::size_t SequenceLength(const char* p, std::size_t n) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // The lead byte alone gives the length. 0x80 to 0xC1 and 0xF5 to 0xFF begin no sequence: they
    // are continuation bytes, leads of overlong forms or leads beyond U+10FFFF.
    const std::size_t length = c < 0x80                 ? 1
                               : c >= 0xC2 && c <= 0xDF ? 2
                               : c >= 0xE0 && c <= 0xEF ? 3
                               : c >= 0xF0 && c <= 0xF4 ? 4
                                                        : 0;
    // A sequence cut off by the end of the argument stops here, before IsValidUtf8 could be given
    // more than the n bytes left.
    if (length == 0 || length > n) return 0;
    return IsValidUtf8(p, length) ? length : 0;
}

void Print(std::FILE* to, const std::string& text) { std::fwrite(text.data(), 1, text.size(), to); }

}  // namespace

QString DecodeArgument(const char* bytes) {
    const std::size_t n = std::strlen(bytes);
    if (IsValidUtf8(bytes, n)) return QString::fromUtf8(bytes, static_cast<qsizetype>(n));
    QString text;
    std::size_t i = 0;
    while (i < n) {
        const std::size_t length = SequenceLength(bytes + i, n - i);
        if (length == 0) {
            // Byte 0xE9 becomes 0xDC80 + 0xE9 = 0xDD69. Even 0xFF gives only 0xDD7F, so the result
            // stays a low surrogate, which decoded UTF-8 never yields without its high half.
            text += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i])));
            // Only one byte is passed over, so a valid character right after a bad byte is still
            // decoded.
            ++i;
        } else {
            text += QString::fromUtf8(bytes + i, static_cast<qsizetype>(length));
            i += length;
        }
    }
    return text;
}

// A high surrogate followed by a low one is an ordinary character above U+FFFF and is skipped
// whole; a surrogate outside such a pair marks the argument.
bool IsUndecodable(const QString& argument) {
    const char16_t* units = reinterpret_cast<const char16_t*>(argument.constData());
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (QChar::isHighSurrogate(units[i]) && i + 1 < argument.size() &&
            QChar::isLowSurrogate(units[i + 1])) {
            ++i;
        } else if (QChar::isSurrogate(units[i])) {
            return true;
        }
    }
    return false;
}

QString DisplayArgument(const QString& argument) {
    if (!IsUndecodable(argument)) return argument;
    QString text;
    const char16_t* units = reinterpret_cast<const char16_t*>(argument.constData());
    for (qsizetype i = 0; i < argument.size(); ++i) {
        const char16_t unit = units[i];
        // Pairs must be taken first, since their low half can lie in the escape range: U+1F480 is
        // 0xD83D 0xDC80, and its second unit would otherwise be shown as a byte.
        if (QChar::isHighSurrogate(unit) && i + 1 < argument.size() && QChar::isLowSurrogate(units[i + 1])) {
            text += QChar(unit);
            text += QChar(units[++i]);
        } else if (unit >= kEscapeBase && unit <= kEscapeBase + 0xFF) {
            // Undoes the step in DecodeArgument: 0xDD69 less the base is 0xE9, shown as \xE9.
            text += QStringLiteral("\\x") +
                    QString::number(unit - kEscapeBase, 16).toUpper().rightJustified(2, u'0');
        } else {
            text += QChar(unit);
        }
    }
    return text;
}

std::string ExitStatusHelp(bool readsSettings) {
    return std::string(
               "Exit status:\n"
               "  0  if OK,\n"
               "  1  if a path or an item failed (the others were still done),\n"
               "  2  if the command line was wrong") +
           (readsSettings ? " or the settings file is broken" : "") + ".\n";
}

std::string OptionTable(const std::vector<CommandOption>& options) {
    std::vector<std::string> heads;
    std::size_t width = 0;
    for (const CommandOption& option : options) {
        std::string head = "  ";
        for (const QString& name : option.names) {
            if (name.size() == 1) {
                head += '-' + name.toStdString() + ", ";
            } else {
                // A head of two characters holds just the indent, so there is no short name; four
                // spaces stand in for "-h, " and keep the long names in one column. This needs the
                // short name listed first.
                if (head.size() == 2) head += "    ";
                head += "--" + name.toStdString();
                if (option.valueName) head += std::string("=") + option.valueName;
            }
        }
        width = std::max(width, head.size());
        heads.push_back(std::move(head));
    }
    std::string table;
    for (std::size_t i = 0; i < options.size(); ++i) {
        table += heads[i];
        // With "  -h, --help" (12) and "      --text-encoding=NAME" (26) the width is 26, so the
        // help line gets 16 spaces and both descriptions start after 28 characters.
        table.append(width + 2 - heads[i].size(), ' ');
        table += options[i].description;
        table += '\n';
    }
    return table;
}

namespace {

// Works on a copy, so the spec stays as it was. A spec must not define h or help itself, as they
// are added here for parser and table alike.
std::vector<CommandOption> WithHelp(const CommandSpec& spec) {
    std::vector<CommandOption> options = spec.options;
    options.push_back({{QStringLiteral("h"), QStringLiteral("help")}, "display this help and exit"});
    return options;
}

std::string UsageLine(const CommandSpec& spec) {
    return std::string("Usage: ") + kProgram + ' ' + spec.name + ' ' + spec.synopsis + '\n';
}

}  // namespace

std::string HelpText(const CommandSpec& spec) {
    std::string text = UsageLine(spec);
    text += spec.description;
    text += "\nOptions:\n";
    text += OptionTable(WithHelp(spec));
    // A null or empty epilogue also drops the blank line before it.
    if (spec.epilogue && *spec.epilogue) {
        text += '\n';
        text += spec.epilogue;
    }
    text += '\n';
    text += ExitStatusHelp(spec.readsSettings);
    return text;
}

void PrintUsageError(const CommandSpec& spec, const QString& message) {
    std::string text = std::string(kProgram) + ": " + spec.name + ": " + message.toStdString() + '\n';
    text += UsageLine(spec);
    text += std::string("Try '") + kProgram + ' ' + spec.name + " --help' for more information.\n";
    Print(stderr, text);
}

void PrintDiagnostic(const char* command, const QString& message) {
    // Replaces CR LF pairs only, to keep such a message on one line; a lone line feed stays.
    const QString line = QString(message).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    Print(stderr, std::string(kProgram) + ": " + command + ": " + line.toStdString() + '\n');
}

ParseResult ParseCommandLine(const CommandSpec& spec, const QStringList& args, QCommandLineParser& parser,
                             const PositionalCount& count) {
    // Has to be set before parsing: -ab then means -a -b, not a long option named ab.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    for (const CommandOption& option : WithHelp(spec))
        parser.addOption(option.valueName
                             ? QCommandLineOption(option.names, QString::fromUtf8(option.description),
                                                  QString::fromLatin1(option.valueName))
                             : QCommandLineOption(option.names, QString::fromUtf8(option.description)));
    // The parser skips the first element, the program's own name.
    QStringList all{QString::fromLatin1(kProgram)};
    all += args;
    // parse() hands a failure back, whereas process() would print its own message and end the
    // program.
    if (!parser.parse(all)) {
        PrintUsageError(spec, parser.errorText());
        return ParseResult::UsageError;
    }
    // Tested before the paths are counted, so --help works without one; an unknown option beside
    // it has already failed above.
    if (parser.isSet(QStringLiteral("help"))) {
        Print(stdout, HelpText(spec));
        return ParseResult::Help;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() < count.minimum) {
        PrintUsageError(spec, QStringLiteral("no path given"));
        return ParseResult::UsageError;
    }
    // A negative maximum means no limit. Otherwise the index maximum is the first surplus
    // argument: with 1 allowed, at(1) is the second.
    if (count.maximum >= 0 && positional.size() > count.maximum) {
        PrintUsageError(spec, QStringLiteral("unexpected argument '") +
                                  DisplayArgument(positional.at(count.maximum)) + QLatin1Char('\''));
        return ParseResult::UsageError;
    }
    return ParseResult::Run;
}

CommandOption TextEncodingOption() {
    return {{QStringLiteral("text-encoding")},
            "read 8-bit tag and page texts as cp932, auto, cp1252, utf-8 or euc-jp",
            "NAME"};
}

// An empty result means either that the option was not given or that its name is unknown; refused
// tells them apart, and when it is true the error has already been printed.
std::optional<TextEncoding> TextEncodingArgument(const CommandSpec& spec, const QCommandLineParser& parser,
                                                 bool& refused) {
    refused = false;
    if (!parser.isSet(QStringLiteral("text-encoding"))) return std::nullopt;
    // When the option is repeated, value() gives the last one.
    const QString name = parser.value(QStringLiteral("text-encoding"));
    const std::optional<TextEncoding> encoding = TextEncodingFromName(name);
    if (!encoding) {
        PrintUsageError(spec, QStringLiteral("unknown text encoding '") + DisplayArgument(name) +
                                  QStringLiteral("' (cp932, auto, cp1252, utf-8 or euc-jp)"));
        refused = true;
    }
    return encoding;
}

}  // namespace saffrel::cli
