// SPDX-License-Identifier: GPL-3.0-or-later
// The driver of scripts/torture.sh: makes the files, plays the other program, takes the inventories
// and proves that nothing was lost.
#include <QCoreApplication>
#include <QStringList>
#include <atomic>
#include <csignal>
#include <cstdio>

#include "AppendDuringMove.h"
#include "Interferer.h"
#include "Inventory.h"
#include "TortureFiles.h"

namespace {

// Runs one subcommand per call and turns its error text or its yes or no into the exit status: 0
// for success, 1 for failure, 2 for a wrong command line. The interfering run goes on until a
// signal handler sets this flag, which RunInterferer polls between steps before it writes its log.
std::atomic<bool> stopRequested{false};

// Only stores the flag, since little else is allowed inside a signal handler.
void RequestStop(int) { stopRequested = true; }

// An empty text means success, so it prints nothing and gives 0.
int Fail(const QString& error) {
    if (!error.isEmpty()) std::fprintf(stderr, "saffrel-torture: %s\n", error.toLocal8Bit().constData());
    return error.isEmpty() ? 0 : 1;
}

constexpr const char* kUsage =
    "usage: saffrel-torture make FOLDER LISTFOLDER COUNT SEED\n"
    "       saffrel-torture interfere FOLDER POOL LOG SEED   (until SIGTERM or SIGINT)\n"
    "       saffrel-torture inventory FOLDER OUT\n"
    "       saffrel-torture verify BEFORE LOG AFTER\n"
    "       saffrel-torture append-move FOLDER DESTINATION COUNT SEED\n";

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // value(0) gives an empty string when there are no arguments, which falls through to the usage
    // text.
    const QString command = args.value(0);
    using namespace saffrel::torture;
    // The size includes the command word, so 5 means four operands.
    if (command == QLatin1StringView("make") && args.size() == 5)
        return Fail(MakeFiles(args[1], args[2], args[3].toInt(), args[4].toUInt()));
    if (command == QLatin1StringView("interfere") && args.size() == 5) {
        // Set before the run starts, so that a signal ends the loop and the log still gets
        // written.
        std::signal(SIGTERM, RequestStop);
        std::signal(SIGINT, RequestStop);
        return Fail(RunInterferer(args[1], args[2], args[3], args[4].toUInt(), stopRequested));
    }
    if (command == QLatin1StringView("inventory") && args.size() == 3)
        return Fail(WriteInventory(args[1], args[2]));
    if (command == QLatin1StringView("append-move") && args.size() == 5)
        return AppendDuringMove(args[1], args[2], args[3].toInt(), args[4].toUInt()) ? 0 : 1;
    if (command == QLatin1StringView("verify") && args.size() == 4)
        return Verify(args[1], args[2], args[3]) ? 0 : 1;
    std::fputs(kUsage, stderr);
    return 2;
}
