// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ChangeJournal.h"

#include <array>
#include <utility>

namespace saffrel {

namespace {

// Translates between history commands and the text keys stored for them, and condenses the renames
// of an in-place edit for reading. Both look-ups walk this table, so they stay each other's
// inverse only while no command or key occurs twice. A command without a row would get an empty
// key, and a changed key text would no longer be recognized in batches stored under the old one.
constexpr std::array<std::pair<HistoryCommand, const char*>, 14> kKeys{{
    {HistoryCommand::ApplyChecked, "apply-checked"},
    {HistoryCommand::ApplyAll, "apply-all"},
    {HistoryCommand::ApplyThis, "apply-this"},
    {HistoryCommand::RenameToTitleChecked, "title-checked"},
    {HistoryCommand::RenameToTitleAll, "title-all"},
    {HistoryCommand::RenameToTitleThis, "title-this"},
    {HistoryCommand::ModifyChecked, "modify-checked"},
    {HistoryCommand::ModifyAll, "modify-all"},
    {HistoryCommand::EditRenameName, "edit-name"},
    {HistoryCommand::MoveThis, "move-this"},
    {HistoryCommand::MoveChecked, "move-checked"},
    {HistoryCommand::MoveAll, "move-all"},
    {HistoryCommand::DeleteThis, "delete-this"},
    {HistoryCommand::CliRename, "cli-rename"},
}};

}  // namespace

std::vector<ChangeRecord> ChangesAsRead(const QString& commandKey, std::vector<ChangeRecord> changes) {
    // A key that is not in the table gives no command, which also compares unequal here, so such a
    // batch comes back unmerged.
    if (HistoryCommandFromKey(commandKey) != HistoryCommand::EditRenameName) return changes;
    std::vector<ChangeRecord> read;
    read.reserve(changes.size());
    for (ChangeRecord& change : changes) {
        if (!read.empty()) {
            ChangeRecord& last = read.back();
            // Since last already carries the merged name, chains of any length collapse: a to b, b
            // to c, c to d in one state reads as a to d. Another state or a gap in the names
            // starts a new entry.
            if (last.kind == ChangeKind::Rename && change.kind == ChangeKind::Rename &&
                last.state == change.state && change.oldPath == last.newPath) {
                // The first change keeps its place and its file; the name is the last one's.
                last.newPath = change.newPath;
                // Note and temporary name belong to the newest step, while the id remains that of
                // the first.
                last.note = change.note;
                last.temporaryPath = change.temporaryPath;
                continue;
            }
        }
        read.push_back(std::move(change));
    }
    return read;
}

QString HistoryCommandKey(HistoryCommand command) {
    for (const auto& [c, key] : kKeys)
        if (c == command) return QString::fromLatin1(key);
    return {};
}

std::optional<HistoryCommand> HistoryCommandFromKey(const QString& key) {
    for (const auto& [c, k] : kKeys)
        if (key == QLatin1String(k)) return c;
    return std::nullopt;
}

}  // namespace saffrel
