// saffrel-cli: the file-list engine of the window program, driven from a shell. Each subcommand is
// one row of the table below.

#include <QString>
#include <QStringList>
#include <cstdio>

#include "cli/CliInfo.h"
#include "cli/CliRename.h"

namespace {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const QStringList& args);
};

constexpr Command kCommands[] = {
    {"info", "info [--json] [--recursive] PATH...", saffrel::cli::RunInfo},
    {"rename", "rename [--to-title] [--modify] [--apply] [--json] [--recursive] PATH...", saffrel::cli::RunRename},
};

void PrintUsage(std::FILE* to) {
    std::fputs("usage: saffrel-cli COMMAND [ARGS]\ncommands:\n", to);
    for (const Command& command : kCommands) std::fprintf(to, "  %s\n", command.usage);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    if (name == QLatin1StringView("--help") || name == QLatin1StringView("-h") || name == QLatin1StringView("help")) {
        PrintUsage(stdout);
        return 0;
    }
    QStringList args;
    for (int i = 2; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
    for (const Command& command : kCommands)
        if (name == QLatin1StringView(command.name)) return command.run(args);
    std::fprintf(stderr, "saffrel-cli: unknown command '%s'\n", argv[1]);
    PrintUsage(stderr);
    return 2;
}
