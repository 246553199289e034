// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/RenameChains.h"

#include <QFile>
#include <QHash>
#include <optional>

#include "filelist/ApplyRenames.h"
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

struct Parked {
    ChangeId change = 0;
    QString temporary;
};

// The first step of a cycle: the file goes to a free temporary name, written to the history first.
ApplyOutcome Park(Session& session, ItemIndex index, FileSystemOps& fs, std::optional<Parked>& parked) {
    ApplyOutcome outcome = CheckBeforeApply(session, index, fs);
    if (!outcome.Applied()) return outcome;
    ChangeJournal& journal = session.Journal();
    const ChangeId change = journal.Intend({ChangeKind::Rename, outcome.location, outcome.newPath});
    QByteArray temporary;
    const RenameResult renamed = RenameToTemporary(
        QFile::encodeName(outcome.location), temporary, fs,
        [&](const QByteArray& name) { journal.NoteTemporary(change, QFile::decodeName(name)); });
    if (renamed.error == 0) {
        parked = Parked{change, QFile::decodeName(temporary)};
        return outcome;
    }
    outcome.error = renamed.error;
    outcome.result = ApplyResultOfError(renamed.error);
    if (!renamed.strandedAt.isEmpty()) {
        outcome.strandedAt = QFile::decodeName(renamed.strandedAt);
        journal.MarkDone(change, outcome.strandedAt);
        session.list.Modify(index, [&](FileItem& item) { item.Location = outcome.strandedAt; });
    } else {
        journal.MarkNotDone(change);
    }
    return outcome;
}

// The last step of a cycle: the parked file takes its new name, or, when that is still held
// because a step between failed, its old name back; failing both it stays where it is, and the item
// follows it there.
ApplyOutcome Unpark(Session& session, ItemIndex index, FileSystemOps& fs, const Parked& parked) {
    ApplyOutcome outcome;
    outcome.index = index;
    outcome.location = session.list.Item(index).Location;
    outcome.newPath = NewPath(session.list.Item(index));
    ChangeJournal& journal = session.Journal();
    const auto note = [&](const QByteArray& name) {
        journal.NoteTemporary(parked.change, QFile::decodeName(name));
    };
    const QByteArray temporary = QFile::encodeName(parked.temporary);
    const RenameResult renamed = SafeRename(temporary, QFile::encodeName(outcome.newPath), fs, note);
    if (renamed.error == 0) {
        journal.MarkDone(parked.change);
        TakeAppliedPath(session, index, outcome.newPath);
        return outcome;
    }
    outcome.error = renamed.error;
    outcome.result = ApplyResultOfError(renamed.error);
    outcome.keptAt = QFile::decodeName(renamed.keptAt);
    QByteArray at = renamed.strandedAt.isEmpty() ? temporary : renamed.strandedAt;
    if (renamed.strandedAt.isEmpty() &&
        SafeRename(temporary, QFile::encodeName(outcome.location), fs, note).error == 0) {
        journal.MarkNotDone(parked.change);
        return outcome;
    }
    outcome.strandedAt = QFile::decodeName(at);
    journal.MarkDone(parked.change, outcome.strandedAt);
    session.list.Modify(index, [&](FileItem& item) { item.Location = outcome.strandedAt; });
    return outcome;
}

}  // namespace

void ApplyChained(Session& session, const std::vector<ItemIndex>& items, FileSystemOps& fs,
                  const std::function<bool(const ApplyOutcome&)>& tell) {
    std::vector<std::pair<QString, QString>> moves;
    moves.reserve(items.size());
    for (const ItemIndex i : items)
        moves.emplace_back(session.list.Item(i).Location, NewPath(session.list.Item(i)));
    const std::vector<ChainStep> steps = PlanChainOrder(moves);
    moves.clear();

    std::vector<std::optional<Parked>> parked(items.size());
    bool stopped = false;
    for (const ChainStep& step : steps) {
        const ItemIndex index = items[step.move];
        std::optional<Parked>& slot = parked[step.move];
        if (stopped) {
            // The batch was stopped: nothing more is renamed, but no file stays parked that can go.
            if (step.kind != ChainStep::Kind::Unpark || !slot) continue;
            const ApplyOutcome outcome = Unpark(session, index, fs, *slot);
            slot.reset();
            if (!outcome.strandedAt.isEmpty()) tell(outcome);
            continue;
        }
        ApplyOutcome outcome;
        switch (step.kind) {
            case ChainStep::Kind::Rename:
                outcome = ApplyOne(session, index, fs);
                break;
            case ChainStep::Kind::Park:
                outcome = Park(session, index, fs, slot);
                if (slot) continue;  // told when it has its new name
                break;
            case ChainStep::Kind::Unpark:
                if (!slot) continue;  // its park failed and was told
                outcome = Unpark(session, index, fs, *slot);
                slot.reset();
                break;
        }
        if (!tell(outcome)) stopped = true;
    }
}

}  // namespace saffrel
