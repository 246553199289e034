// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliHistory.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <cstdio>
#include <string>

#include "cli/CliArguments.h"
#include "cli/CliJson.h"
#include "core/MessageTexts.h"
#include "headless/HeadlessWindow.h"
#include "history/HistorySwitch.h"
#include "history/HistoryUndo.h"

namespace saffrel::cli {

namespace {

// Implements the history and undo commands: both parse their arguments, open the change journal
// that already exists, turn its records into text or JSON lines and return an exit status.
// RunHistory opens the journal read only and prints a BatchLine for each batch. RunUndo picks a
// batch, hands it with a Session to UndoBatch and prints a StepLine for each step that comes back.
// Results go to stdout, while diagnostics go to stderr through Warn or PrintUsageError, so JSON
// output stays parseable. The journal keeps a failure until TakeFailure is called, so both
// commands ask for it after they have used the journal.
const CommandSpec kHistorySpec{
    "history",
    "[OPTION]...",
    "List the batches of the change history, newest first: the number, the time, the number of files\n"
    "changed, the command and the folder of each, and how far it has been undone. The history is kept\n"
    "while the option \"ファイル名の変更履歴を記録する\" of the window program is on; its file is\n"
    "$XDG_STATE_HOME/saffrel/history.sqlite, or the file that SAFFREL_HISTORY names.\n",
    {{{QStringLiteral("json")}, "print one JSON object per batch, one per line"}},
    "",
    false};

// The option names here are the ones RunUndo looks up with isSet, which returns false for a name
// that was never declared, so a rename has to be made in both places. The optional BATCH of the
// synopsis matches the count {0, 1} given to ParseCommandLine.
const CommandSpec kUndoSpec{
    "undo",
    "[OPTION]... [BATCH]",
    "Undo the newest batch of the change history that is not undone yet, or the batch numbered BATCH\n"
    "(see 'saffrel-cli history'), and print what became of each of its changes. Changes go back\n"
    "last first, and a file is never replaced: one that cannot go back is left as it is and named.\n"
    "A batch whose files a later batch changed again is refused until that batch is undone, and so is\n"
    "the newest batch when changes after it went unrecorded, unless BATCH names it. A file that is\n"
    "not the one the batch changed is left alone. A file deleted for good cannot come back.\n",
    {{{QStringLiteral("dry-run")}, "tell what the undo would do, change nothing"},
     {{QStringLiteral("json")}, "print one JSON object per change, one per line"}},
    "",
    false};

// Writes by length, so a NUL inside a path or label would not cut the output short.
void Print(const std::string& text, std::FILE* to = stdout) { std::fwrite(text.data(), 1, text.size(), to); }

// Takes the command's name from its spec, so the message starts with the same name that the usage
// text shows.
void Warn(const CommandSpec& spec, const QString& message) { PrintDiagnostic(spec.name, message); }

// These keys are fixed words for programs that read the JSON, unlike the label functions, whose
// texts are meant for people. The switch has no default, so a compiler that checks enum switches
// can point at an enumerator added later.
QString KindKey(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::Rename:
            return QStringLiteral("rename");
        case ChangeKind::Move:
            return QStringLiteral("move");
        case ChangeKind::Trash:
            return QStringLiteral("trash");
        case ChangeKind::Delete:
            return QStringLiteral("delete");
    }
    // Reached only for a value that is none of the enumerators; the JSON then holds an empty text.
    return {};
}

// The state is what the journal holds about a change, whereas ResultKey tells what this run made
// of it. Both can say "undone" or "unclear", so StepLine writes them under separate JSON members.
QString StateKey(ChangeState state) {
    switch (state) {
        case ChangeState::Intended:
            return QStringLiteral("intended");
        case ChangeState::Done:
            return QStringLiteral("done");
        case ChangeState::NotDone:
            return QStringLiteral("not-done");
        case ChangeState::Unclear:
            return QStringLiteral("unclear");
        case ChangeState::Undoing:
            return QStringLiteral("undoing");
        case ChangeState::Undone:
            return QStringLiteral("undone");
    }
    return {};
}

// Also used for the first column of the text lines, whose width in StepLine depends on the longest
// key here.
QString ResultKey(UndoStepResult result) {
    switch (result) {
        case UndoStepResult::Undone:
            return QStringLiteral("undone");
        case UndoStepResult::Conflict:
            return QStringLiteral("conflict");
        case UndoStepResult::Unclear:
            return QStringLiteral("unclear");
        case UndoStepResult::NotUndoable:
            return QStringLiteral("not-undoable");
        case UndoStepResult::Skipped:
            return QStringLiteral("skipped");
    }
    return {};
}

// For the JSON only: UTC with a trailing Z, whatever the time zone of the machine. Qt::ISODate
// leaves out the milliseconds, so 1500 gives 1970-01-01T00:00:01Z.
QString UtcTime(qint64 timeMs) {
    return QDateTime::fromMSecsSinceEpoch(timeMs).toUTC().toString(Qt::ISODate);
}

// Widens a count to the same integer type that the batch and change numbers are given in.
JsonValue Count(int n) { return JsonValue(static_cast<std::int64_t>(n)); }

std::string BatchLine(const BatchRecord& batch, bool json) {
    if (json) {
        // Every member is written for every batch, zero counts included, so a reader need not test
        // for missing ones. The command is given both as stored and as its readable label.
        return ToJson(JsonValue(JsonMembers{
                          {QStringLiteral("batch"), JsonValue(static_cast<std::int64_t>(batch.id))},
                          {QStringLiteral("time"), UtcTime(batch.timeMs)},
                          {QStringLiteral("command"), batch.command},
                          {QStringLiteral("label"), HistoryCommandLabel(batch.command)},
                          {QStringLiteral("folder"), batch.folder},
                          {QStringLiteral("files"), Count(batch.files)},
                          {QStringLiteral("undoable"), Count(batch.undoable)},
                          {QStringLiteral("undone"), Count(batch.undone)},
                          {QStringLiteral("unclear"), Count(batch.unclear)}}))
                   .toStdString() +
               '\n';
    }
    // Numbers are padded on the left to six places, so batch 42 gets four spaces before it. A
    // longer number is not cut; it only pushes the rest of its line to the right. The folder comes
    // last of the fixed columns because its length varies.
    QString line = QString::number(batch.id).rightJustified(6) + QStringLiteral("  ") +
                   HistoryTimeText(batch.timeMs) + QStringLiteral("  ") +
                   QString::number(batch.files).rightJustified(6) + QStringLiteral("  ") +
                   HistoryCommandLabel(batch.command) + QStringLiteral("  ") + batch.folder;
    const QString undone = BatchUndoLabel(batch);
    // The bracketed notes appear only when they have something to say, so a batch with no undo
    // label and no unclear change ends with its folder.
    if (!undone.isEmpty()) line += QStringLiteral("  [") + undone + QLatin1Char(']');
    if (batch.unclear > 0)
        line += QStringLiteral("  [") + ChangeStateLabel(ChangeState::Unclear) + QLatin1Char(' ') +
                QString::number(batch.unclear) + QLatin1Char(']');
    return line.toStdString() + '\n';
}

std::string StepLine(const UndoStep& step, bool dryRun, bool json) {
    const ChangeRecord& change = step.change;
    // Where the file has to come back from: its place in the trash for a trashed file, otherwise
    // the new path. The JSON gives this value as new_path, so for a trashed file that member holds
    // the trash path.
    const QString from = change.kind == ChangeKind::Trash ? change.trashPath : change.newPath;
    QString reason;
    // Only a conflict or a skipped step carries a reason. For the other results the text line
    // leaves the brackets out, and the JSON still has the member, with an empty text.
    if (step.result == UndoStepResult::Conflict) reason = UndoConflictReasonText(step.conflict);
    if (step.result == UndoStepResult::Skipped) reason = ChangeStateLabel(change.state);
    if (json) {
        JsonMembers object{{QStringLiteral("change"), JsonValue(static_cast<std::int64_t>(change.id))},
                           {QStringLiteral("kind"), KindKey(change.kind)},
                           {QStringLiteral("old_path"), change.oldPath},
                           {QStringLiteral("new_path"), from},
                           {QStringLiteral("state"), StateKey(change.state)},
                           {QStringLiteral("result"), ResultKey(step.result)},
                           {QStringLiteral("reason"), reason}};
        // Present only for a conflict, since step.conflict describes nothing for the other
        // results; readers have to treat this member as optional.
        if (step.result == UndoStepResult::Conflict)
            object.emplace_back(QStringLiteral("at"), step.conflict.path);
        if (dryRun) object.emplace_back(QStringLiteral("dry_run"), JsonValue(true));
        return ToJson(JsonValue(object)).toStdString() + '\n';
    }
    // A dry run changed nothing, so its lines say what the undo would do; the JSON keeps its keys and
    // values and marks the run with dry_run.
    const QString result = dryRun && step.result == UndoStepResult::Undone ? QStringLiteral("would undo")
                                                                           : ResultKey(step.result);
    // The longest key, "not-undoable", has 12 characters, so a width of 13 leaves at least one
    // space before the path. A longer result word needs a wider column.
    QString line = result.leftJustified(13) + change.oldPath;
    // The arrow points from where the file is to where it goes back; a change with no such place
    // shows the old path alone.
    if (!from.isEmpty()) line += QStringLiteral(" <- ") + from;
    if (!reason.isEmpty()) line += QStringLiteral("  [") + reason + QLatin1Char(']');
    return line.toStdString() + '\n';
}

}  // namespace

int RunHistory(const QStringList& args) {
    QCommandLineParser parser;
    // The default count asks for at least one argument, so {0, 0} is needed both to allow none and
    // to refuse any: "history 5" is a usage error.
    switch (ParseCommandLine(kHistorySpec, args, parser, {0, 0})) {
        case ParseResult::Help:
            return kExitOk;
        case ParseResult::UsageError:
            return kExitUsage;
        case ParseResult::Run:
            break;
    }
    const bool json = parser.isSet(QStringLiteral("json"));
    const std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    // Read only: a listing changes nothing, and a file the user may not write is still listed.
    JournalOptions options;
    options.readOnly = true;
    options.putAsideDamaged = false;
    std::unique_ptr<SqliteChangeJournal> journal = OpenExistingChangeJournal(*fs, options);
    if (!journal) return kExitOk;  // no history has been kept
    std::string out;
    for (const BatchRecord& batch : journal->Batches()) {
        out += BatchLine(batch, json);
        // The shift binds before the comparison, so the limit is 65536 bytes. A long history is
        // written in pieces instead of being gathered whole in memory.
        if (out.size() > 1 << 16) {
            Print(out);
            out.clear();
        }
    }
    Print(out);
    // Asked after the listing, so the batches that could be read are printed even when the status
    // becomes 1.
    if (const auto failure = journal->TakeFailure()) {
        Warn(kHistorySpec, JournalFailureLine(*failure));
        return kExitFailed;
    }
    return kExitOk;
}

int RunUndo(const QStringList& args) {
    QCommandLineParser parser;
    switch (ParseCommandLine(kUndoSpec, args, parser, {0, 1})) {
        case ParseResult::Help:
            return kExitOk;
        case ParseResult::UsageError:
            return kExitUsage;
        case ParseResult::Run:
            break;
    }
    const bool json = parser.isSet(QStringLiteral("json"));
    const bool dryRun = parser.isSet(QStringLiteral("dry-run"));
    std::optional<BatchId> named;
    if (!parser.positionalArguments().isEmpty()) {
        bool ok = false;
        const QString argument = parser.positionalArguments().front();
        // A text that is no decimal number, such as "12x", or one too large for 64 bits clears ok.
        // Zero parses but is refused by the second test, so a named batch is positive from here
        // on.
        named = argument.toLongLong(&ok);
        if (!ok || *named <= 0) {
            PrintUsageError(kUndoSpec, QStringLiteral("not a batch number: '") + DisplayArgument(argument) +
                                           QLatin1Char('\''));
            return kExitUsage;
        }
    }

    HeadlessInteraction ui;
    HeadlessView view;
    const std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    // The session is given ui, view and fs, so they are declared before it and are destroyed after
    // it.
    Session session(ui, view, *fs);
    // A damaged history stays where it is: the window's next start puts it aside.
    JournalOptions options;
    options.putAsideDamaged = false;
    std::unique_ptr<SqliteChangeJournal> opened = OpenExistingChangeJournal(session.fs, options);
    if (!opened) {
        Warn(kUndoSpec, QStringLiteral("there is no change history"));
        return kExitFailed;
    }
    // The reference is taken before ownership moves to the session. Moving the pointer leaves the
    // journal object where it is, so journal stays valid as long as the session does, while opened
    // is null afterwards.
    SqliteChangeJournal& journal = *opened;
    session.journal = std::move(opened);
    // Prints the journal's own failure if there is one and nothing otherwise. It is called before
    // the command's message, so that the cause comes first.
    const auto failed = [&] {
        if (const auto failure = journal.TakeFailure()) Warn(kUndoSpec, JournalFailureLine(*failure));
    };
    if (!journal.Recording()) {
        failed();
        return kExitFailed;
    }
    // A batch named on the command line wins, and the journal is asked for its choice only when
    // none was named.
    const std::optional<BatchId> batch = named ? named : journal.LastUndoableBatch();
    if (!batch) {
        failed();
        Warn(kUndoSpec, QStringLiteral("nothing to undo"));
        return kExitFailed;
    }
    if (!named) {
        // The newest batch the history knows may not be the newest made: past changes that went
        // unrecorded only a batch named on purpose is undone.
        const std::optional<BatchRecord> newest = journal.Batch(*batch);
        // The gaps are counted from the time of the chosen batch, so unrecorded changes older than
        // it do not stop the undo.
        const std::vector<JournalGap> gaps =
            newest ? journal.GapsAfter(newest->timeMs) : std::vector<JournalGap>{};
        if (!gaps.empty()) {
            const JournalGap& gap = gaps.back();
            // The three-argument form of arg fills every %3, so the number appears in the sentence
            // and in the command to type. It also replaces all places in one pass, so a % in the
            // process text is not taken for another place.
            Warn(kUndoSpec,
                 QStringLiteral("changes made at %1 by process %2 were not recorded in the history; they "
                                "may have changed the files of batch %3 again. Name the batch to undo it "
                                "all the same: saffrel-cli undo %3")
                     .arg(HistoryTimeText(gap.timeMs), gap.process, QString::number(*batch)));
            return kExitFailed;
        }
    }

    const UndoRun run = UndoBatch(session, *batch, dryRun);
    // The ends that carry no steps are handled first, each with its own message and status 1; what
    // passes these tests has steps to print.
    if (run.end == UndoRun::End::HistoryFailed) {
        failed();
        Warn(kUndoSpec, QStringLiteral("the history could not be read; nothing was undone"));
        return kExitFailed;
    }
    if (run.end == UndoRun::End::NoSuchBatch) {
        Warn(kUndoSpec, QStringLiteral("there is no batch %1 in the history").arg(*batch));
        return kExitFailed;
    }
    if (run.end == UndoRun::End::Refused) {
        // refusedBy is read only under the Refused end, where it names the later batch that has to
        // be undone first.
        const BatchRecord& later = *run.refusedBy;
        Warn(kUndoSpec, QStringLiteral("batch %1 (%2 %3) changed the same files later; undo it first")
                            .arg(QString::number(later.id), HistoryTimeText(later.timeMs),
                                 HistoryCommandLabel(later.command)));
        return kExitFailed;
    }
    std::string out;
    for (const UndoStep& step : run.steps) {
        out += StepLine(step, dryRun, json);
        if (out.size() > 1 << 16) {
            Print(out);
            out.clear();
        }
    }
    Print(out);
    failed();
    // The status rests on the conflicts and the unclear count of the summary. A step that is
    // merely skipped shows in the output but is not tested for here.
    return run.summary.conflicts.empty() && run.summary.unclear == 0 ? kExitOk : kExitFailed;
}

}  // namespace saffrel::cli
