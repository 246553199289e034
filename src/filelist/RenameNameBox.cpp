// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/RenameNameBox.h"

#include <algorithm>
#include <vector>

#include "core/basFileControl.h"
#include "filelist/ApplyRenames.h"
#include "filelist/DetailText.h"
#include "filelist/ListCommands.h"
#include "history/JournalBatch.h"
#include "platform/SpaceTrim.h"

namespace saffrel {

namespace {

bool AutoApply(const Session& session) { return session.settings.AutoUpdate == 1; }

std::vector<ItemIndex> SelectedItems(const Session& session) {
    std::vector<ItemIndex> selected;
    for (ItemIndex i = 1; i <= session.list.Count(); ++i)
        if (session.list.Item(i).Selected) selected.push_back(i);
    return selected;
}

void WriteInto(Session& session, const std::vector<ItemIndex>& items, const QString& text) {
    // The list may have shrunk while a failure was shown.
    for (const ItemIndex i : items)
        if (i <= session.list.Count()) session.list.SetRenameName(i, text);
}

}  // namespace

void OnNameBoxTextChanged(Session& session, NameBox& box, Reporter& reporter) {
    const ItemIndex first = session.list.FirstSelectedIndex();
    if (!box.IsEnabled() || first == 0) return;
    // The box already shows the item's name, as after a move to another item: nothing is applied,
    // and the text becomes the one to fall back to.
    if (box.Text() == session.list.Item(first).RenameName) {
        session.LastGoodName = box.Text();
        return;
    }
    const bool autoApply = AutoApply(session);
    if (autoApply) {
        // Read before the text is replaced. A refused character typed between the letters of "ab"
        // leaves the caret at 2, and it goes back to 1.
        const int caret = std::max(box.CaretPosition() - 1, 0);
        if (FirstInvalidChar(box.Text()) != 0) {
            session.ui.Beep();
            box.SetText(session.LastGoodName);
            box.SetCaretPosition(caret);
        }
    }
    // The failure report leaves the failing item selected alone; the fallback still belongs to every
    // item that took the refused name.
    const std::vector<ItemIndex> selected = SelectedItems(session);
    WriteInto(session, selected, box.Text());

    // A text of nothing but spaces is written into the items but not applied to a file.
    if (autoApply && !TrimSpaces(box.Text()).isEmpty()) {
        // The renames of one shown item form one batch of the history.
        JournalBatch batch(session, reporter, HistoryCommand::EditRenameName, session.CurrentItem);
        if (ApplyOneAndTell(session, first, ApplyPolicy::FromSettings(session.settings), reporter) !=
            AfterApply::Applied) {
            box.TakeFocus();
            box.SetText(session.LastGoodName);
            WriteInto(session, selected, box.Text());
            // After the text is set: setting it drops the selection.
            box.SelectAll();
            if (session.settings.UpdateErrChk == 1) session.list.SetChecked(first, true);
            UpdateStatusCounts(session);
        }
        // The item may have left the selection while the failure was shown.
        if (first <= session.list.Count()) session.Player().SelectMedia(session.list.Item(first).Location);
    }
    // An empty text is never remembered here, so an emptied box still has a name to return to.
    if (autoApply && !box.Text().isEmpty()) session.LastGoodName = box.Text();
}

bool OnNameBoxEnter(Session& session, NameBox& box) {
    if (AutoApply(session) && box.Text().isEmpty()) {
        box.SetText(session.LastGoodName);
        box.SelectAll();
        session.ui.Beep();
        return true;
    }
    if (session.CurrentItem >= 1 && session.CurrentItem < session.list.Count()) {
        const ItemIndex next = session.CurrentItem + 1;
        // Another item is shown: the renames of the one before form a batch of their own, also when
        // the showing that follows finds the new item current already.
        session.Journal().CloseItemBatch();
        session.list.SelectOnly(next);
        box.SetText(session.list.Item(session.list.FirstSelectedIndex()).RenameName);
        session.CurrentItem = next;
        box.TakeFocus();
        box.SelectAll();
        return true;
    }
    session.ui.Beep();
    return true;
}

void OnNameBoxClicked(Session& session, NameBox& box) {
    const QString text = box.Text();
    // With duplicate names the topmost item wins; with no match the selection stays as it is.
    for (ItemIndex i = 1; i <= session.list.Count(); ++i) {
        if (session.list.Item(i).RenameName != text) continue;
        session.list.SelectOnly(i);
        ShowDetails(session, i);
        return;
    }
}

bool OnNameBoxFocusLeaving(Session& session, NameBox& box, Reporter& reporter) {
    if (!box.IsEnabled() || !AutoApply(session) || !box.Text().isEmpty()) return true;
    reporter.Report(AutoApplyRefused{AutoApplyRefusal::EmptyBox});
    box.TakeFocus();
    return false;
}

}  // namespace saffrel
