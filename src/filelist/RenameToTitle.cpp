// SPDX-License-Identifier: GPL-3.0-or-later
#include <QHash>
#include <algorithm>

#include "filelist/RenameToTitle.h"

#include "core/basFileControl.h"
#include "filelist/ApplyRenames.h"
#include "filelist/ItemFormatValues.h"
#include "filelist/ListCommands.h"
#include "filelist/ModifyRules.h"
#include "history/JournalBatch.h"

namespace saffrel {

// Gives list items rename names built from the user's format and, in automatic mode, applies them
// to the files at once. The commands for checked and for all items read the settings into one
// policy, refuse a bad format or a counter that would overflow, ask the user and then start
// RenameToTitle, which makes both checks again before it changes an item. NamedByRun picks the
// items for the overflow count as well as for the run, so the two must keep sharing it. The
// command for a single item goes its own way, without a question.
TitleRenamePolicy TitleRenamePolicy::FromSettings(const Settings& settings) {
    ParsedRenameFormat parsed = ParseRenameFormat(settings.RenameFormat);
    return {settings.AutoUpdate == 1, settings.RenameModify == 1, ApplyPolicy::FromSettings(settings),
            std::move(parsed.format), std::move(parsed.error),    CounterRule::FromSettings(settings)};
}

namespace {

// Whether the run gives the item a name from the format; the loop below decides the same way.
bool NamedByRun(const FileItem& item, bool all, const TitleRenamePolicy& policy, const Settings& settings) {
    if (!all && !item.Checked) return false;
    // An item without a title is passed over only when NoTitleSkip is 1 and names are not applied
    // automatically.
    return policy.autoApply || settings.NoTitleSkip != 1 || !NoTitle(item.Title);
}

}  // namespace

// Finds the longest series of numbers the run would need, without changing the list, so a refusal
// leaves everything as it was.
std::optional<CounterRefused> CounterRefusalFor(const Session& session, bool all,
                                                const TitleRenamePolicy& policy) {
    if (!policy.format.NeedsCounter()) return std::nullopt;
    qint64 longestRun = 0;
    // The keys are views that own no text, so the strings behind them must stay unchanged until
    // the loop ends.
    QHash<QStringView, qint64> perFolder;
    const int itemCount = session.list.Count();
    for (ItemIndex i = 1; i <= itemCount; ++i) {
        const FileItem& item = session.list.Item(i);
        if (!NamedByRun(item, all, policy, session.settings)) continue;
        // With three items in one folder and two in another, the longest run is 3 when each folder
        // counts for itself and 5 otherwise. A folder met for the first time starts from 0.
        longestRun = policy.counter.perFolder ? std::max(longestRun, ++perFolder[FolderOf(item.Location)])
                                              : longestRun + 1;
    }
    return CounterOverflow(policy.counter, longestRun);
}

void RenameToTitle(Session& session, bool all, const TitleRenamePolicy& policy, Reporter& reporter) {
    // A refused text leaves the default format in the policy, so going on would name the items by
    // their titles.
    if (policy.formatError) {
        reporter.Report(RenameFormatRefused{*policy.formatError});
        return;
    }
    if (const std::optional<CounterRefused> refused = CounterRefusalFor(session, all, policy)) {
        reporter.Report(*refused);
        return;
    }
    // Set up after both refusals, so a refused run opens no batch.
    BusyPointer busy(session.ui);
    const Settings& settings = session.settings;
    ItemCounter counter(policy.counter);
    EventPacer pacer(session.ui);
    JournalBatch batch(session, reporter,
                       all ? HistoryCommand::RenameToTitleAll : HistoryCommand::RenameToTitleChecked);

    const int itemCount = session.list.Count();
    FolderNameLimits limits(session.fs);
    for (ItemIndex i = 1; i <= itemCount; ++i) {
        // NamedByRun tests this too, but it has to come first: past this line a false answer can
        // only mean a missing title, and an unchecked item must not get the mark meant for that.
        if (!all && !session.list.Item(i).Checked) continue;
        // Kept from before the new name is written, for the case that the apply fails.
        const QString previousName = session.list.Item(i).RenameName;

        if (!NamedByRun(session.list.Item(i), all, policy, settings)) {
            if (settings.RenameErrChk == 1) session.list.SetChecked(i, true);
            continue;
        }

        // The tag is read again only for a format that asks for more than the list holds.
        QString name = policy.format.Apply(FormatValuesFor(session.list.Item(i), policy.format, counter));
        if (policy.modify) ModifyName(name, settings, session.Regex(), pacer);
        // The apply below is given the index and not the name, so the list must hold the final,
        // modified name by now.
        session.list.SetRenameName(i, name);

        if (policy.autoApply) {
            // The first failure ends the run. Items before this one keep their new names, and
            // those after it are not touched.
            if (ApplyOneAndTell(session, i, policy.apply, reporter, &limits) != AfterApply::Applied) {
                GiveBackRenameName(session, i, previousName);
                if (settings.UpdateErrChk == 1) session.list.SetChecked(i, true);
                // The return skips the update at the end of the run.
                UpdateStatusCounts(session);
                return;
            }
        } else if (settings.InjusticeChk == 1 && FirstInvalidChar(name) != 0) {
            // Nothing is applied in this mode, so the name stays in the list and the check mark
            // points out the invalid character.
            session.list.SetChecked(i, true);
        }
    }
    UpdateStatusCounts(session);
}

namespace {

// Confirmations C (checked items) and D (all items).
void ConfirmAndRenameToTitle(Session& session, bool all, Reporter& reporter) {
    // The same policy is checked and then run, so a format setting changed while the question is
    // open does not affect this run.
    const TitleRenamePolicy policy = TitleRenamePolicy::FromSettings(session.settings);
    // A format the run would refuse is told before the question, not after it.
    if (policy.formatError) {
        reporter.Report(RenameFormatRefused{*policy.formatError});
        return;
    }
    if (const std::optional<CounterRefused> refused = CounterRefusalFor(session, all, policy)) {
        reporter.Report(*refused);
        return;
    }
    if (!Confirm(reporter, session.settings.Msgbox,
                 all ? Question::RenameToTitleAll : Question::RenameToTitleChecked))
        return;
    RenameToTitle(session, all, policy, reporter);
}

}  // namespace

void CmdRenameToTitleChecked(Session& session, Reporter& reporter) {
    ConfirmAndRenameToTitle(session, false, reporter);
}

void CmdRenameToTitleAll(Session& session, Reporter& reporter) {
    ConfirmAndRenameToTitle(session, true, reporter);
}

// Works on the first selected item and does nothing without a selection. The name goes in as the
// format gives it, without ModifyName.
void CmdRenameToTitleThis(Session& session, Reporter& reporter) {
    const ItemIndex index = session.list.FirstSelectedIndex();
    if (index == 0) return;
    const ParsedRenameFormat parsed = ParseRenameFormat(session.settings.RenameFormat);
    if (parsed.error) {
        reporter.Report(RenameFormatRefused{*parsed.error});
        return;
    }
    const QString title = session.list.Item(index).Title;
    ItemCounter counter(CounterRule::FromSettings(session.settings));
    const QString name =
        parsed.format.Apply(FormatValuesFor(session.list.Item(index), parsed.format, counter));
    session.list.SetRenameName(index, name);
    // The texts are read, changed in one place and set again as a whole, so the other details stay
    // as they are.
    DetailTexts details = session.Details().Details();
    details.AlterTitle = name;
    session.Details().SetDetails(details);

    if (session.settings.AutoUpdate == 1) {
        JournalBatch batch(session, reporter, HistoryCommand::RenameToTitleThis, index);
        // The test is on the title, not on the name: with the format %filename% an untitled item
        // gets a name in the list, but its file is not renamed.
        if (title.isEmpty()) {
            reporter.Report(NoTitleToApply{});
        } else if (ApplyOneAndTell(session, index, ApplyPolicy::FromSettings(session.settings), reporter) !=
                       AfterApply::Applied &&
                   session.settings.UpdateErrChk == 1) {
            session.list.SetChecked(index, true);
        }
    }
    UpdateStatusCounts(session);
}

}  // namespace saffrel
