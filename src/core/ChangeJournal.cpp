// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ChangeJournal.h"

#include <array>
#include <utility>

namespace saffrel {

namespace {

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
