// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/ListCommands.h"

#include <algorithm>
#include <vector>

#include "core/basFileControl.h"
#include "filelist/ApplyMode.h"
#include "filelist/DetailText.h"

namespace saffrel {

namespace {

// Carries out the commands that clear, revert, remove and check list items, and converts sizes to
// and from text. A command changes session.list first and then brings the status panels and, where
// items go away, the detail area and the player into step. The revert commands check and ask, then
// leave the change to RevertNames, which does neither. Item indexes start at 1, so an index of 0
// means that no item was found.
const QString kClearedFileDetail = QStringLiteral("著作権： --- / 分解能： 0 / トラック数： 0");

bool AutoApplyOn(const Session& session) { return session.settings.AutoUpdate == 1; }

}  // namespace

QString FormatSize(qint64 bytes) {
    const bool negative = bytes < 0;
    QString digits = QString::number(bytes);
    // The sign is cut from the text so that it does not count as a digit when grouping; negating
    // the number instead would overflow for the smallest qint64.
    if (negative) digits.remove(0, 1);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    // The digits before the first comma: 1234567 has 7 digits, so lead is 1 and commas go before
    // positions 1 and 4, giving 1,234,567. With lead 0 the test for i != 0 keeps a comma off the
    // front.
    const int lead = static_cast<int>(digits.size() % 3);
    for (int i = 0; i < digits.size(); ++i) {
        if (i != 0 && (i - lead) % 3 == 0) out.append(QLatin1Char(','));
        out.append(digits.at(i));
    }
    return negative ? QLatin1Char('-') + out : out;
}

qint64 ParseSizeText(const QString& sizeText) {
    qint64 value = 0;
    bool anyDigit = false;
    for (QChar c : sizeText) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            value = value * 10 + (c.unicode() - u'0');
            anyDigit = true;
        }
    }
    // The -1 tells a text without digits from a size of 0. A minus sign is skipped like any other
    // character, so the result is otherwise the bare number.
    return anyDigit ? value : -1;
}

// Both counts are taken from the list at the moment of the call, so call this after the change and
// not before it.
void UpdateStatusCounts(Session& session) {
    session.Panels().SetPanelText(
        3, QStringLiteral("チェック数： ") + QString::number(session.list.CheckedCount()));
    session.Panels().SetPanelText(4,
                                  QStringLiteral("アイテム数：  ") + QString::number(session.list.Count()));
}

void PadSizeColumn(FileItemList& list) {
    // An empty list returns early and sends no selection signal.
    if (list.Count() == 0) return;
    list.PadSizeTexts();
    list.DeselectAll();
    emit list.SelectionChangedByCommand();
}

void SetItemLocation(Session& session, ItemIndex index, const QString& newPath) {
    const bool selected = session.list.Item(index).Selected;
    session.list.Modify(index, [&](FileItem& item) { item.Location = newPath; });
    // Looking up the first selected item walks the list, so only a selected item pays for it.
    if (selected && session.list.FirstSelectedIndex() == index) {
        // The texts are read as a whole, changed in one field and written back, so an edit
        // standing in the other boxes is kept.
        DetailTexts details = session.Details().Details();
        details.FileName = newPath;
        session.Details().SetDetails(details);
    }
}

void ClearDetails(Session& session) {
    session.Journal().CloseItemBatch();
    DetailTexts d;
    d.AlterTitle.clear();
    d.FileDetail = kClearedFileDetail;
    d.FileInfo = kNoFileInfoText;
    d.Title.clear();
    d.FileName.clear();
    // EditGuardHolds needs an enabled, empty name box, so disabling it here keeps a cleared detail
    // area from counting as an emptied rename name.
    d.AlterTitleEnabled = false;
    session.Details().SetDetails(d);
}

void ClearListWithoutAsking(Session& session) {
    session.list.RemoveAll();
    ClearDetails(session);
    // The player has no file of the list left to hold or to play next.
    session.Player().ResetPlayer();
    UpdateStatusCounts(session);
}

bool ClearList(Session& session, Reporter& reporter) {
    // A cancelled question returns before anything has changed, and the pending switch below is
    // then not picked up either.
    if (!Confirm(reporter, session.settings.Msgbox, Question::ClearList)) return false;
    ClearListWithoutAsking(session);
    PickUpPendingAutoUpdate(session, reporter);
    return true;
}

void RevertNames(FileItemList& list, RevertScope scope) {
    if (scope == RevertScope::ThisItem) {
        // This scope means the first selected item alone, even when more are selected; with no
        // selection nothing changes.
        const ItemIndex first = list.FirstSelectedIndex();
        if (first != 0) list.SetRenameName(first, BaseName(list.Item(first).Location));
        return;
    }
    list.ModifyAll([&](FileItem& item) {
        if (scope == RevertScope::All || item.Checked) item.RenameName = BaseName(item.Location);
    });
}

void RevertThisItem(Session& session) {
    if (AutoApplyOn(session) || session.list.FirstSelectedIndex() == 0) return;
    RevertNames(session.list, RevertScope::ThisItem);
    UpdateStatusCounts(session);
}

void RevertChecked(Session& session, Reporter& reporter) {
    // Both conditions come before the question, so the user is not asked to confirm a command that
    // would do nothing.
    if (AutoApplyOn(session) || session.list.FirstCheckedIndex() == 0) return;
    if (!Confirm(reporter, session.settings.Msgbox, Question::RevertChecked)) return;
    RevertNames(session.list, RevertScope::Checked);
    UpdateStatusCounts(session);
}

void RevertAll(Session& session, Reporter& reporter) {
    if (AutoApplyOn(session) || session.list.Count() == 0) return;
    if (!Confirm(reporter, session.settings.Msgbox, Question::RevertAll)) return;
    RevertNames(session.list, RevertScope::All);
    UpdateStatusCounts(session);
}

void RemoveSelectedItem(Session& session) {
    const ItemIndex index = session.list.FirstSelectedIndex();
    if (index == 0) return;
    // The player is told by path, so the location has to be read before Remove takes the item out
    // of the list.
    session.Player().ReleasePlayerFile(session.list.Item(index).Location);
    session.list.Remove(index);
    UpdateStatusCounts(session);
    ClearDetails(session);
}

void RemoveUncheckedItems(Session& session) {
    std::vector<ItemIndex> removed;
    bool clearDetails = false;
    const QString shownName = session.Details().Details().AlterTitle;
    // The loop only collects: removing inside it would shift the positions of later items. With
    // items 2 and 4 of four unchecked, removed becomes 4, 2, and one call then takes both out.
    for (ItemIndex i = session.list.Count(); i >= 1; --i) {
        const FileItem& item = session.list.Item(i);
        if (item.Checked) continue;
        session.Player().ReleasePlayerFile(item.Location);
        clearDetails = clearDetails || shownName == item.RenameName;
        removed.push_back(i);
    }
    session.list.Remove(removed);
    // Cleared at most once and after the removal, however many removed items matched the shown
    // name.
    if (clearDetails) ClearDetails(session);
    UpdateStatusCounts(session);
}

void CheckAllItems(Session& session) {
    session.list.ModifyAll([](FileItem& item) { item.Checked = true; });
    UpdateStatusCounts(session);
}

void UncheckAllItems(Session& session) {
    session.list.ModifyAll([](FileItem& item) { item.Checked = false; });
    UpdateStatusCounts(session);
}

void InvertChecks(Session& session) {
    session.list.ModifyAll([](FileItem& item) { item.Checked = !item.Checked; });
    UpdateStatusCounts(session);
}

}  // namespace saffrel
