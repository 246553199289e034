// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliRenameItem.h"

#include <cstdint>

#include "cli/CliJson.h"
#include "core/MessageTexts.h"
#include "core/basFileControl.h"
#include "filelist/ApplyRenames.h"

namespace saffrel::cli {

RenamedItem RenameItem(Session& session, ItemIndex index, bool apply, bool json) {
    const FileItem before = session.list.Item(index);
    std::optional<ApplyOutcome> outcome;
    if (apply) outcome = ApplyOne(session, index);
    return DescribeItem(session, index, before, outcome, json);
}

RenamedItem DescribeItem(const Session& session, ItemIndex index, const FileItem& before,
                         const std::optional<ApplyOutcome>& outcome, bool json) {
    const QString newPath = NewPath(before);
    JsonMembers object{{QStringLiteral("location"), before.Location},
                       {QStringLiteral("rename_name"), before.RenameName},
                       {QStringLiteral("new_path"), newPath}};
    RenamedItem item;
    QString reason;
    QString strandedAt;
    QString keptAt;
    if (outcome) {
        if (!outcome->Applied()) {
            item.failed = true;
            reason = ApplyFailureLine(*outcome);
        }
        // The item has followed its file there.
        if (!outcome->strandedAt.isEmpty()) strandedAt = session.list.Item(index).Location;
        object.emplace_back(QStringLiteral("result"), JsonValue(static_cast<std::int64_t>(outcome->result)));
        object.emplace_back(QStringLiteral("reason"), reason);
        if (!strandedAt.isEmpty()) object.emplace_back(QStringLiteral("stranded_at"), strandedAt);
        keptAt = outcome->keptAt;
        if (!keptAt.isEmpty()) object.emplace_back(QStringLiteral("kept_at"), keptAt);
    }
    if (json) {
        item.output = ToJson(JsonValue(object));
    } else {
        // The new name as the rename name gives it: a "/" in a title is part of the name the apply
        // refuses, not a folder, so the folder is cut off by its length and not at the last "/".
        const QString newName = newPath.mid(FolderPart(before.Location).size());
        QString line = FileName(before.Location) + QStringLiteral(" -> ") + newName;
        if (item.failed) line += QStringLiteral("  [") + reason + QLatin1Char(']');
        if (!strandedAt.isEmpty()) line += QStringLiteral("  ") + StrandedLine(strandedAt);
        if (!keptAt.isEmpty()) line += QStringLiteral("  ") + KeptLine(keptAt);
        item.output = line.toUtf8();
    }
    item.output += '\n';
    return item;
}

}  // namespace saffrel::cli
