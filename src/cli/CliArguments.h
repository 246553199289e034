// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "platform/CodePage.h"

namespace saffrel::cli {

// The exit statuses of every command, as the manual page lists them.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a path or an item failed; the others were done
inline constexpr int kExitUsage = 2;   // the command line was wrong, or the settings file is broken

inline constexpr const char* kProgram = "saffrel-cli";

// Qt decodes the process arguments with the locale and puts U+FFFD in place of bytes it cannot
// decode, so "DIR/\xFF.mp3" would turn into the path of another file. Arguments are decoded here
// from the raw bytes instead: each byte that is not part of valid UTF-8 becomes a lone surrogate
// U+DC80 + byte, which no valid UTF-8 text decodes to. Such an argument is kept apart and refused.
QString DecodeArgument(const char* bytes);
bool IsUndecodable(const QString& argument);
// The argument for a message: undecodable bytes written as \xFF.
QString DisplayArgument(const QString& argument);
inline const QString kUndecodableReason = QStringLiteral("not a valid UTF-8 path");
// A relative path in a working folder whose name is no UTF-8: the same refusal, since joined to the
// decoded name of that folder it would name a file in another one.
inline const QString kUndecodableWorkingFolderReason =
    QStringLiteral("relative to a working folder whose name is not valid UTF-8");

struct CommandOption {
    QStringList names;                // short name first when there is one: {"r", "recursive"}
    const char* description;          // one line of the help
    const char* valueName = nullptr;  // the option takes a value, shown as --name=VALUE
};

// What a command takes, for the parser and for its --help.
struct CommandSpec {
    const char* name;
    const char* synopsis;     // after "saffrel-cli NAME "
    const char* description;  // the lines between the usage line and the options
    std::vector<CommandOption> options;
    const char* epilogue;  // after the options
    bool readsSettings;    // a broken settings file is a status 2 too
};

enum class ParseResult { Run, Help, UsageError };

// --text-encoding=NAME of the commands that read tags: the encoding of 8-bit texts for this run,
// in place of the one the settings choose.
CommandOption TextEncodingOption();
// Its value (nullopt when the option is not given), or a usage error printed for a name that is
// none of the encodings: then refused is set.
std::optional<TextEncoding> TextEncodingArgument(const CommandSpec& spec, const QCommandLineParser& parser,
                                                 bool& refused);

// Parses a command's arguments (those after its name) into parser, with -h/--help added. Help: the
// help was printed to stdout. UsageError: the message and the usage line were printed to stderr.
// A command without a path is a usage error.
// How many arguments besides the options a command takes; a maximum of -1 means any number.
struct PositionalCount {
    int minimum = 1;
    int maximum = -1;
};
ParseResult ParseCommandLine(const CommandSpec& spec, const QStringList& args, QCommandLineParser& parser,
                             const PositionalCount& count = {});

std::string HelpText(const CommandSpec& spec);

// "saffrel-cli: NAME: message", the usage line and where to find more, on stderr.
void PrintUsageError(const CommandSpec& spec, const QString& message);

// "saffrel-cli: COMMAND: message" on stderr, each line break of the window's texts turned into a
// space, so that every diagnostic is one line that names the program first.
void PrintDiagnostic(const char* command, const QString& message);

// The lines of an options table: "  -r, --recursive  text", descriptions lined up.
std::string OptionTable(const std::vector<CommandOption>& options);

// The "Exit status:" section that every help ends with.
std::string ExitStatusHelp(bool readsSettings);

}  // namespace saffrel::cli
