// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliRename.h"

#include <sys/stat.h>
#include <QCommandLineParser>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "cli/CliArguments.h"
#include "cli/CliRenameItem.h"
#include "cli/CliReport.h"
#include "cli/CliSession.h"
#include "core/MessageTexts.h"
#include "core/basFileControl.h"
#include "filelist/ApplyRenames.h"
#include "filelist/FolderLoader.h"
#include "filelist/FormatCounter.h"
#include "filelist/ModifyRules.h"
#include "filelist/RenameChains.h"
#include "filelist/RenameToTitle.h"
#include "history/HistorySwitch.h"
#include "history/JournalBatch.h"
#include "platform/SystemError.h"

namespace saffrel::cli {

namespace {

// Runs the rename command in stages: check the command line, read the settings, load the paths
// into the session's list, set the proposed names, then apply or only print them. From loading on,
// the work is done on session.list, whose items hold both the current location and the proposed
// name. The order matters: usage errors and refused formats return before a path is looked at, and
// the titles are set before the modify rules run over them. A path or item that fails does not
// stop the run; it only turns the exit status into kExitFailed.
const CommandSpec kRenameSpec{
    "rename",
    "[OPTION]... PATH...",
    "Load the files named and the files of the folders named as the window loads them, propose a\n"
    "new name for each and print the current and the new file name. Only --apply changes the disk,\n"
    "and it never replaces a file that exists. Reads the settings file of the window program, or\n"
    "the file that SAFFREL_SETTINGS names; a broken value in it stops the command.\n",
    {{{QStringLiteral("to-title")}, "propose the embedded titles as the new names"},
     {{QStringLiteral("format")},
      "build the titles' names by this format instead of the stored one",
      "FORMAT"},
     {{QStringLiteral("counter-start")}, "number the titles' names from N instead of the stored start", "N"},
     {{QStringLiteral("counter-step")}, "count the titles' names by N instead of the stored step", "N"},
     {{QStringLiteral("counter-per-folder")}, "number the titles' names again from the start in each folder"},
     {{QStringLiteral("modify")}, "pass the proposed names through the modify rules of the settings"},
     {{QStringLiteral("apply")}, "rename the files"},
     {{QStringLiteral("resolve-chains")},
      "with --apply, let the files take names that others of the run give up (shifts, swaps)"},
     {{QStringLiteral("json")}, "print one JSON object per item, one per line"},
     {{QStringLiteral("r"), QStringLiteral("recursive")}, "include the files of every subfolder"},
     TextEncodingOption()},
    "",
    true};

// The command line after parsing. An empty optional means the option was not given and the stored
// setting counts, which keeps a given 0 or an empty format apart from no option at all.
struct Options {
    bool toTitle = false;
    bool modify = false;
    bool apply = false;
    bool resolveChains = false;
    bool json = false;
    bool recursive = false;
    std::optional<QString> format;  // --format: the rename-name format instead of the stored one
    std::optional<qint32> counterStart;
    std::optional<qint32> counterStep;
    bool counterPerFolder = false;
    QStringList paths;
};

void Print(const QByteArray& bytes, std::FILE* to = stdout) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
}

void Print(const std::string& bytes, std::FILE* to = stdout) {
    std::fwrite(bytes.data(), 1, bytes.size(), to);
}

// A refusal the window shows in a box, line for line on stderr.
void PrintWindowText(const QString& text) {
    // The text is copied because replace works in place. Only its first line gets the program
    // prefix; further lines follow as they are.
    Print((QString::fromLatin1(kProgram) + QStringLiteral(": rename: ") +
           QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QLatin1Char('\n'))
              .toUtf8(),
          stderr);
}

// Adds what the paths name, in order, each file once. A path that cannot be loaded is reported the
// way info reports it, and the others are still loaded. False when one failed.
bool LoadPaths(Session& session, CollectingReporter& reporter, const Options& options) {
    bool failed = false;
    std::string errors;
    // Writing the entry and setting the flag are tied together here, so a path reported as an
    // error also reaches the exit status.
    const auto fail = [&](const QString& path, const QString& reason) {
        AppendPathError(errors, options.json, path, reason);
        failed = true;
    };
    // Looked up once for all arguments. An empty result is not an error yet: it fails an argument
    // only when AbsolutePath cannot do without it.
    const std::optional<QString> workingFolder = WorkingFolder();
    for (const QString& argument : options.paths) {
        // An empty argument names no file; made absolute it would name the working folder.
        if (argument.isEmpty()) {
            fail(argument, SystemErrorText(ENOENT));
            continue;
        }
        // Checked before the path is made absolute or looked up, since the decoded text no longer
        // stands for the name on the disk. The entry shows the display form instead.
        if (IsUndecodable(argument)) {
            fail(DisplayArgument(argument), kUndecodableReason);
            continue;
        }
        const std::optional<QString> absolute = AbsolutePath(argument, workingFolder);
        if (!absolute) {
            fail(argument, kUndecodableWorkingFolderReason);
            continue;
        }
        const QString& path = *absolute;
        struct stat st {};
        // stat follows symbolic links, so a link to a file or folder is treated as its target, and
        // a dangling link fails with ENOENT. errno is read before another call can change it.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
            fail(argument, SystemErrorText(errno));
            continue;
        }
        if (S_ISREG(st.st_mode)) {
            // A file named twice, or named after its folder was loaded, is skipped without an
            // error, so it is neither listed nor renamed twice.
            if (session.list.ContainsLocation(path)) continue;
            if (const auto error = AddFile(session, path)) fail(argument, error->text);
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            fail(argument, QStringLiteral("not a regular file or folder"));
            continue;
        }
        // LoadFolder takes no path, so the folder is handed over in the session's settings, and
        // each folder argument overwrites the one before. The slash is added only where it is
        // missing: "/music" becomes "/music/", while "/" stays as it is.
        session.settings.DirPath = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
        LoadPolicy policy = LoadPolicy::Added(session.settings);
        // The option can only add subfolders: when the stored policy already includes them,
        // leaving out --recursive does not switch them off.
        policy.subfolders = policy.subfolders || options.recursive;
        LoadFolder(session, policy, reporter);
        // A folder that could not be searched is reported with the text the window shows for it.
        for (const QString& message : reporter.TakeMessages())
            fail(argument, QString(message).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    }
    // The entries were gathered over all arguments and go to stdout in one block, ahead of the
    // lines for the items.
    Print(errors);
    return !failed;
}

}  // namespace

int RunRename(const QStringList& args) {
    QCommandLineParser parser;
    switch (ParseCommandLine(kRenameSpec, args, parser)) {
        case ParseResult::Help:
            return kExitOk;
        case ParseResult::UsageError:
            return kExitUsage;
        case ParseResult::Run:
            break;
    }
    Options options;
    options.toTitle = parser.isSet(QStringLiteral("to-title"));
    options.modify = parser.isSet(QStringLiteral("modify"));
    options.apply = parser.isSet(QStringLiteral("apply"));
    options.resolveChains = parser.isSet(QStringLiteral("resolve-chains"));
    // Only the option is refused without --apply. The stored ResolveChains setting may be on in a
    // run that only prints, where it has no effect.
    if (options.resolveChains && !options.apply) {
        PrintUsageError(kRenameSpec, QStringLiteral("--resolve-chains needs --apply"));
        return kExitUsage;
    }
    options.json = parser.isSet(QStringLiteral("json"));
    options.recursive = parser.isSet(QStringLiteral("recursive"));
    options.paths = parser.positionalArguments();
    bool refused = false;
    // refused marks a bad option value. An empty encoding with refused still false means the
    // option was not given, and the stored encoding stays in force.
    const std::optional<TextEncoding> encoding = TextEncodingArgument(kRenameSpec, parser, refused);
    if (refused) return kExitUsage;
    if (parser.isSet(QStringLiteral("format"))) {
        if (!options.toTitle) {
            PrintUsageError(kRenameSpec, QStringLiteral("--format needs --to-title"));
            return kExitUsage;
        }
        options.format = parser.value(QStringLiteral("format"));
    }
    // Each option name is paired with the address of its field, so both numbers go through the
    // same checks. A missing --to-title is reported before the number itself is looked at.
    for (const auto& [name, target] : {std::pair{QStringLiteral("counter-start"), &options.counterStart},
                                       std::pair{QStringLiteral("counter-step"), &options.counterStep}}) {
        if (!parser.isSet(name)) continue;
        if (!options.toTitle) {
            PrintUsageError(kRenameSpec, QStringLiteral("--") + name + QStringLiteral(" needs --to-title"));
            return kExitUsage;
        }
        *target = ParseCounterNumber(parser.value(name));
        // This tests whether the optional holds a value, not whether the number is zero, so a
        // parsed 0 is accepted.
        if (!*target) {
            PrintUsageError(kRenameSpec,
                            QStringLiteral("--") + name + QStringLiteral(" takes an integer from ") +
                                QString::number(std::numeric_limits<qint32>::min()) + QStringLiteral(" to ") +
                                QString::number(std::numeric_limits<qint32>::max()) +
                                QStringLiteral(", not '") + parser.value(name) + QLatin1Char('\''));
            return kExitUsage;
        }
    }
    options.counterPerFolder = parser.isSet(QStringLiteral("counter-per-folder"));
    if (options.counterPerFolder && !options.toTitle) {
        PrintUsageError(kRenameSpec, QStringLiteral("--counter-per-folder needs --to-title"));
        return kExitUsage;
    }

    // Constructing the session reads the settings file. It comes after the option checks, so a
    // wrong command line is reported even when the settings are broken too.
    HeadlessSession headless;
    Session& session = headless.session;
    if (headless.settingsError) {
        PrintDiagnostic("rename", SettingsErrorText(session.SettingsFilePath, *headless.settingsError) +
                                      QStringLiteral("; nothing done"));
        return kExitUsage;
    }
    // The command's own session, never saved: the option lasts for this run only.
    if (encoding) session.settings.TextEncoding = TextEncodingName(*encoding);
    // A reference, not a copy: it shows the encoding set just above, and later the DirPath values
    // that LoadPaths writes.
    const Settings& settings = session.settings;
    TitleRenamePolicy titlePolicy;
    if (options.toTitle) {
        // A format given on the command line wins even when it is empty, because value_or looks
        // only at whether the option was set.
        ParsedRenameFormat parsed = ParseRenameFormat(options.format.value_or(settings.RenameFormat));
        if (parsed.error) {
            PrintWindowText(ComposeMessage(RenameFormatRefused{*parsed.error}).prompt);
            return kExitUsage;
        }
        titlePolicy.format = std::move(parsed.format);
        titlePolicy.counter = CounterRule::FromSettings(settings);
        // Start and step are replaced independently: with a stored start of 1 and step of 1,
        // --counter-step 10 alone gives start 1, step 10. The per-folder switch can only be turned
        // on from here, not off.
        titlePolicy.counter.start = options.counterStart.value_or(titlePolicy.counter.start);
        titlePolicy.counter.step = options.counterStep.value_or(titlePolicy.counter.step);
        titlePolicy.counter.perFolder = titlePolicy.counter.perFolder || options.counterPerFolder;
    }
    // With --modify the rules run once over every name, below, so the title run leaves them out.
    const bool modifyTitles = !options.modify && settings.RenameModify == 1;

    // A failed path does not end the run. What did load is still processed, and the failure comes
    // back through anyFailed. The count is taken after loading because every later loop relies on
    // it.
    const bool loaded = LoadPaths(session, headless.reporter, options);
    const int count = session.list.Count();
    if (options.toTitle) {
        // Numbers that would not fit stop the run before any name is proposed, as in the window.
        if (const std::optional<CounterRefused> refused = CounterRefusalFor(session, true, titlePolicy)) {
            PrintWindowText(ComposeMessage(*refused).prompt);
            return kExitUsage;
        }
        // Only --apply writes to the disk: the titles are never applied as they are set.
        titlePolicy.modify = modifyTitles;
        RenameToTitle(session, true, titlePolicy, headless.reporter);
        // Messages of the title run are taken and dropped: they are not printed and do not change
        // the exit status.
        headless.reporter.TakeMessages();
    }
    if (options.modify) {
        EventPacer pacer(headless.ui);
        // Item indexes start at 1, hence the bounds here and the "- 1" wherever an item's slot in
        // a vector is meant. The rules run over whatever name is proposed so far, title or base
        // name.
        for (ItemIndex i = 1; i <= count; ++i) {
            QString name = session.list.Item(i).RenameName;
            ModifyName(name, settings, session.Regex(), pacer);
            session.list.SetRenameName(i, name);
        }
    }

    // The window's change history, when its settings keep one: the whole run is one batch.
    const bool chained = options.apply && (options.resolveChains || settings.ResolveChains == 1);
    if (options.apply && session.settings.History == 1) session.journal = OpenChangeJournal(true, session.fs);
    // Kept apart from headless.reporter so that the history's messages can be printed as warnings
    // at the end. Declared before batch, which is handed a reference to it, so it is destroyed
    // after it.
    CollectingReporter historyReporter;
    std::optional<JournalBatch> batch;
    if (options.apply) {
        batch.emplace(session, historyReporter, HistoryCommand::CliRename);
        // Without chains the whole plan is handed over before the first file moves. Items whose
        // new path equals their location are left out, as nothing will change for them. A chained
        // run passes the batch to ApplyChained instead.
        if (batch->Recording() && !chained) {
            std::vector<PlannedChange> plan;
            for (ItemIndex i = 1; i <= count; ++i) {
                const FileItem& item = session.list.Item(i);
                const QString newPath = NewPath(item);
                if (newPath != item.Location) plan.push_back({ChangeKind::Rename, item.Location, newPath});
            }
            batch->Plan(plan);
        }
    }

    bool anyFailed = !loaded;
    // Planned together, the renames run in their own order; the items are still printed in the
    // list's order.
    std::vector<FileItem> before;
    std::vector<std::optional<ApplyOutcome>> outcomes;
    if (chained) {
        // The items are copied before the run because renaming changes them in the session, and
        // the output still has to show the old names.
        before.assign(session.list.Items().begin(), session.list.Items().end());
        outcomes.resize(before.size());
        std::vector<ItemIndex> items(before.size());
        for (ItemIndex i = 1; i <= count; ++i) items[static_cast<std::size_t>(i - 1)] = i;
        // Outcomes may arrive in another order than the list's, so each is stored by its index:
        // item 3 goes to slot 2. A slot that gets none stays empty. The callback returns true for
        // failed outcomes as well.
        ApplyChained(session, items, *batch, [&](const ApplyOutcome& outcome) {
            outcomes[static_cast<std::size_t>(outcome.index - 1)] = outcome;
            return true;
        });
    }
    QByteArray out;
    // In an unchained run before is empty and RenameItem does the rename inside this loop, in list
    // order. After a chained run the disk work is done, and DescribeItem only prints it.
    for (ItemIndex i = 1; i <= count; ++i) {
        // Every item is tried: a failure is written beside its item and the run goes on.
        const RenamedItem item = before.empty()
                                     ? RenameItem(session, i, options.apply, options.json)
                                     : DescribeItem(session, i, before[static_cast<std::size_t>(i - 1)],
                                                    outcomes[static_cast<std::size_t>(i - 1)], options.json);
        anyFailed = anyFailed || item.failed;
        out += item.output;
        // Written out whenever more than 65536 bytes have gathered, so the buffer stays small
        // however long the list is.
        if (out.size() > 1 << 16) {
            Print(out);
            out.clear();
        }
    }
    Print(out);
    // Ends the batch now instead of at the return, so that whatever it reports while closing is
    // already in historyReporter when the messages are read.
    batch.reset();
    // Without a history the renames still happened: a warning, not a failure.
    for (const QString& message : historyReporter.TakeMessages()) PrintDiagnostic("rename", message);
    return anyFailed ? kExitFailed : kExitOk;
}

}  // namespace saffrel::cli
