// SPDX-License-Identifier: GPL-3.0-or-later
// saffrel-cli: the file-list engine of the window program, driven from a shell. Each subcommand is
// one row of the table below.

#include <QString>
#include <QStringList>
#include <cstdio>
#include <string>

#include "VersionNotice.h"
#include "cli/CliArguments.h"
#include "cli/CliHistory.h"
#include "cli/CliInfo.h"
#include "cli/CliRename.h"

#ifndef SAFFREL_VERSION
#error "the build passes SAFFREL_VERSION"
#endif

namespace {

using namespace saffrel::cli;

// Picks a subcommand by the first argument and passes it the remaining ones. main answers help and
// version itself, then searches kCommands and returns the result of the matching function as the
// exit status. HelpText prints the same table, so a new row is both callable and listed. Requested
// texts go to stdout, while usage errors go to stderr with kExitUsage.
struct Command {
    const char* name;
    const char* summary;
    int (*run)(const QStringList& args);
};

constexpr Command kCommands[] = {
    {"info", "print the kind, title, artist and tag record of files", RunInfo},
    {"rename", "propose new names after the titles and, with --apply, rename the files", RunRename},
    {"history", "list the batches of changes in the change history", RunHistory},
    {"undo", "undo the newest batch of changes not undone yet, or the one named", RunUndo},
};

void Print(std::FILE* to, const std::string& text) { std::fwrite(text.data(), 1, text.size(), to); }

std::string UsageLine() { return std::string("Usage: ") + kProgram + " COMMAND [OPTION]... PATH...\n"; }

std::string HelpText() {
    std::string text = UsageLine();
    text +=
        "Read the embedded titles of music and document files and rename the files after them,\n"
        "with the engine of the Saffrel window program.\n"
        "\nCommands:\n";
    for (const Command& command : kCommands) {
        std::string line = std::string("  ") + command.name;
        // Pads to 10 columns: "  info" is 6 long and gets 4 spaces. A command name may have at
        // most 8 characters, since the unsigned subtraction would wrap around for a longer one.
        line.append(10 - line.size(), ' ');
        text += line + command.summary + '\n';
    }
    text += "\nOptions:\n";
    text += OptionTable({{{QStringLiteral("h"), QStringLiteral("help")}, "display this help and exit"},
                         {{QStringLiteral("version")}, "output version information and exit"}});
    text += std::string("\nRun '") + kProgram + " COMMAND --help' for the options of a command.\n\n";
    text += ExitStatusHelp(true);
    return text;
}

std::string VersionText() {
    // The pieces after the first are joined by the preprocessor's neighbouring-literal rule, so
    // both macros must expand to string literals.
    return std::string(kProgram) + " (Saffrel) " SAFFREL_VERSION "\n" SAFFREL_VERSION_NOTICE;
}

int UsageError(const std::string& message) {
    Print(stderr, std::string(kProgram) + ": " + message + '\n' + UsageLine() + "Try '" + kProgram +
                      " --help' for more information.\n");
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return UsageError("missing command");
    const std::string name = argv[1];
    // Tested before the table, so a row named "help" would never be reached.
    if (name == "--help" || name == "-h" || name == "help") {
        Print(stdout, HelpText());
        return kExitOk;
    }
    if (name == "--version") {
        Print(stdout, VersionText());
        return kExitOk;
    }
    QStringList args;
    // Starts at 2: a command receives neither the program name nor its own name.
    for (int i = 2; i < argc; ++i) args.append(DecodeArgument(argv[i]));
    for (const Command& command : kCommands)
        if (name == command.name) return command.run(args);
    // Decoded only for the message; the lookup above compared the raw bytes.
    const QString shown = DisplayArgument(DecodeArgument(argv[1]));
    // A lone "-" is reported as an unknown command, not as an option.
    if (name.size() > 1 && name[0] == '-') return UsageError("unknown option '" + shown.toStdString() + "'");
    return UsageError("unknown command '" + shown.toStdString() + "'");
}
