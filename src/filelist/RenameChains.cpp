// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/RenameChains.h"

#include <QFile>
#include <QHash>
#include <optional>

#include "core/MessageTexts.h"
#include "filelist/ApplyRenames.h"
#include "history/JournalBatch.h"
#include "platform/SafeRename.h"

namespace saffrel {

std::vector<ChainStep> PlanChainOrder(const std::vector<std::pair<QString, QString>>& moves) {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::size_t n = moves.size();
    QHash<QString, std::size_t> holder;
    holder.reserve(static_cast<qsizetype>(n));
    for (std::size_t i = 0; i < n; ++i)
        if (moves[i].first != moves[i].second) holder.insert(moves[i].first, i);
    // The rename that has to move out of the way first; each waits for one at most.
    std::vector<std::size_t> waitsFor(n, kNone);
    for (std::size_t i = 0; i < n; ++i) {
        if (moves[i].first == moves[i].second) continue;
        const auto found = holder.constFind(moves[i].second);
        if (found != holder.constEnd() && *found != i) waitsFor[i] = *found;
    }

    enum class Mark : std::uint8_t { New, OnPath, Placed };
    std::vector<Mark> marks(n, Mark::New);
    std::vector<ChainStep> steps;
    steps.reserve(n + n / 2);
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < n; ++start) {
        if (marks[start] != Mark::New) continue;
        path.clear();
        std::size_t at = start;
        while (at != kNone && marks[at] == Mark::New) {
            marks[at] = Mark::OnPath;
            path.push_back(at);
            at = waitsFor[at];
        }
        // The walk either reached a rename placed already or free to go, or came round to itself.
        std::size_t cycleStart = path.size();
        if (at != kNone && marks[at] == Mark::OnPath) {
            cycleStart = 0;
            while (path[cycleStart] != at) ++cycleStart;
            steps.push_back({ChainStep::Kind::Park, at});
            for (std::size_t k = path.size(); k-- > cycleStart + 1;)
                steps.push_back({ChainStep::Kind::Rename, path[k]});
            steps.push_back({ChainStep::Kind::Unpark, at});
        } else {
            for (std::size_t k = path.size(); k-- > cycleStart;)
                steps.push_back({ChainStep::Kind::Rename, path[k]});
        }
        // What waits for the cycle, or for the end of the chain, comes after it.
        for (std::size_t k = cycleStart; k-- > 0;) steps.push_back({ChainStep::Kind::Rename, path[k]});
        for (const std::size_t i : path) marks[i] = Mark::Placed;
    }
    return steps;
}

namespace {

// What a batch's rename of one item does at one step: from where to where.
struct StepPaths {
    QString from;
    QString to;
};

// A never-replacing rename of the item's file, journaled as a change of its own. The item follows
// the file when it moved, also when it was left somewhere else.
ApplyOutcome Move(Session& session, ItemIndex index, const QString& from, const QString& to, bool last) {
    ApplyOutcome outcome;
    outcome.index = index;
    outcome.location = from;
    outcome.newPath = to;
    ChangeJournal& journal = session.Journal();
    const ChangeId change = journal.Intend({ChangeKind::Rename, from, to});
    const RenameResult renamed = SafeRename(
        QFile::encodeName(from), QFile::encodeName(to), session.fs,
        [&](const QByteArray& temporary) { journal.NoteTemporary(change, QFile::decodeName(temporary)); });
    outcome.error = renamed.error;
    if (renamed.error == 0) {
        journal.MarkDone(change);
        if (last) {
            TakeAppliedPath(session, index, to);
        } else {
            session.list.Modify(index, [&](FileItem& item) { item.Location = to; });
        }
        return outcome;
    }
    RecordFailedRename(session, index, change, renamed, outcome);
    return outcome;
}

// The last step of a cycle: the parked file takes its new name, or, when that is still held because
// a step between failed, its old name back; failing both it stays where it is, and the item is there.
ApplyOutcome Unpark(Session& session, ItemIndex index, const QString& original, const QString& temporary,
                    const QString& newPath) {
    ApplyOutcome outcome = Move(session, index, temporary, newPath, true);
    outcome.location = original;
    if (outcome.Applied() || !outcome.strandedAt.isEmpty()) return outcome;
    const ApplyOutcome back = Move(session, index, temporary, original, false);
    if (!back.Applied()) outcome.strandedAt = session.list.Item(index).Location;
    return outcome;
}

}  // namespace

void ApplyChained(Session& session, const std::vector<ItemIndex>& items, JournalBatch& batch,
                  const std::function<bool(const ApplyOutcome&)>& tell) {
    std::vector<std::pair<QString, QString>> moves;
    moves.reserve(items.size());
    for (const ItemIndex i : items)
        moves.emplace_back(session.list.Item(i).Location, NewPath(session.list.Item(i)));
    const std::vector<ChainStep> steps = PlanChainOrder(moves);

    // A cycle's temporary name is chosen now, so that the history holds the renames in the order
    // they are made, and an undo that reverses them meets every name free.
    std::vector<QString> temporaries(items.size());
    for (const ChainStep& step : steps)
        if (step.kind == ChainStep::Kind::Park)
            temporaries[step.move] =
                QFile::decodeName(FreeTemporaryName(QFile::encodeName(moves[step.move].first), session.fs));
    if (batch.Recording()) {
        std::vector<PlannedChange> plan;
        plan.reserve(steps.size());
        for (const ChainStep& step : steps) {
            const auto& [from, to] = moves[step.move];
            if (from == to) continue;
            switch (step.kind) {
                case ChainStep::Kind::Rename:
                    plan.push_back({ChangeKind::Rename, from, to});
                    break;
                case ChainStep::Kind::Park:
                    plan.push_back({ChangeKind::Rename, from, temporaries[step.move]});
                    break;
                case ChainStep::Kind::Unpark:
                    plan.push_back({ChangeKind::Rename, temporaries[step.move], to});
                    break;
            }
        }
        batch.Plan(plan);
    }

    std::vector<bool> parked(items.size(), false);
    bool stopped = false;
    for (const ChainStep& step : steps) {
        const ItemIndex index = items[step.move];
        const auto& [from, to] = moves[step.move];
        if (step.kind == ChainStep::Kind::Unpark) {
            if (!parked[step.move]) continue;  // its park failed and was told
            // Even in a stopped batch no file stays parked that can go.
            const ApplyOutcome outcome = Unpark(session, index, from, temporaries[step.move], to);
            if ((!stopped || outcome.Applied() || !outcome.strandedAt.isEmpty()) && !tell(outcome))
                stopped = true;
            continue;
        }
        if (stopped) continue;
        ApplyOutcome outcome;
        if (step.kind == ChainStep::Kind::Rename) {
            outcome = ApplyOne(session, index);
        } else {
            outcome = CheckBeforeApply(session, index);
            if (!outcome.Applied() && session.Journal().Recording()) {
                // The planned step to the temporary name says why it stayed undone.
                ChangeJournal& journal = session.Journal();
                journal.MarkNotDone(journal.Intend({ChangeKind::Rename, from, temporaries[step.move]}),
                                    ApplyFailureLine(outcome));
            }
            if (outcome.Applied()) {
                outcome = Move(session, index, from, temporaries[step.move], false);
                outcome.newPath = to;
                if (outcome.Applied()) {
                    parked[step.move] = true;
                    continue;  // told when it has its new name
                }
            }
        }
        if (!tell(outcome)) stopped = true;
    }
}

}  // namespace saffrel
