// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/ModifyItems.h"

#include <optional>

#include "core/MessageTexts.h"
#include "core/basFileControl.h"
#include "filelist/ApplyRenames.h"
#include "filelist/ListCommands.h"
#include "filelist/ModifyRules.h"
#include "history/JournalBatch.h"

namespace saffrel {

namespace {

// One run of the batch edit. The destructor puts the main window back, so every way out of the run
// (done, cancelled, a failed apply, an exception) leaves the window taking input again.
class BatchEdit {
  public:
    BatchEdit(Session& session, Reporter& reporter, int pumpIntervalMs)
        : s_(session),
          reporter_(reporter),
          pacer_(session.ui, pumpIntervalMs),
          rulePacer_(session.ui, pumpIntervalMs) {}

    BatchEdit(const BatchEdit&) = delete;
    BatchEdit& operator=(const BatchEdit&) = delete;

    ~BatchEdit() { Finish(); }

    ModifyItemsResult Run(bool modifyAllItems) {
        busy_.emplace(s_.ui);
        s_.CancelRequested = false;

        const int count = s_.list.Count();
        progress_ = s_.Progress().CreateProgressWindow(s_.CancelRequested);
        progress_->SetPicture(ProgressPicture::BatchEdit);
        progress_->SetRange(count);

        s_.Surface().SetOverlayCaption(QStringLiteral("リネーム名を編集中です...") + QLatin1Char('\n') +
                                       QStringLiteral("しばらくお待ちください"));
        s_.Surface().SetMainEnabled(false);
        s_.Surface().SetListShown(false);
        s_.Surface().SetOverlayShown(true);

        const Settings& settings = s_.settings;
        const bool autoApply = settings.AutoUpdate == 1;
        const ApplyPolicy policy = ApplyPolicy::FromSettings(settings);
        JournalBatch batch(s_, reporter_,
                           modifyAllItems ? HistoryCommand::ModifyAll : HistoryCommand::ModifyChecked);
        // Nothing else takes input during the run, but a list that shrank under us must not be
        // read past its end.
        for (ItemIndex i = 1; i <= count && i <= s_.list.Count(); ++i) {
            if (modifyAllItems || s_.list.Item(i).Checked) {
                const QString previousName = s_.list.Item(i).RenameName;
                QString name = previousName;
                ModifyName(name, settings, s_.Regex(), rulePacer_);
                s_.list.SetRenameName(i, name);
                if (autoApply && ApplyAndTell(i, count, policy) != AfterApply::Applied) {
                    GiveBackRenameName(s_, i, previousName);
                    if (settings.UpdateErrChk == 1) s_.list.SetChecked(i, true);
                    result_.outcome = ModifyOutcome::ApplyFailed;
                    result_.failedItem = i;
                    break;
                }
                ++result_.edited;
            }
            // The window only shows what it was given when events run, so it is written then.
            if (pacer_.Due()) {
                ShowProgress(i, count);
                pacer_.Pump();
            }
            if (s_.CancelRequested) {
                result_.outcome = ModifyOutcome::Cancelled;
                break;
            }
        }
        Finish();
        return result_;
    }

  private:
    // The progress window stands behind a failure's message, so it shows the failing item first:
    // paced as it is, it may still show an item long done.
    AfterApply ApplyAndTell(ItemIndex i, int count, const ApplyPolicy& policy) {
        const ApplyOutcome outcome = ApplyOne(s_, i, &limits_);
        if (!outcome.Applied()) ShowProgress(i, count);
        return TellApplyOutcome(s_, outcome, policy, reporter_);
    }

    void ShowProgress(ItemIndex i, int count) {
        progress_->SetPathText(ShortenPath(FileName(s_.list.Item(i).Location), 45));
        progress_->SetValue(i);
        const qint64 percent = static_cast<qint64>(i) * 100 / count;
        progress_->SetCaption(ProgressCaption(ProgressTask::EditingNames, percent));
    }

    void Finish() {
        if (finished_) return;
        finished_ = true;
        busy_.reset();
        s_.Surface().SetMainEnabled(true);
        s_.Surface().SetListShown(true);
        s_.Surface().SetOverlayShown(false);
        s_.CancelRequested = false;
        progress_.reset();
        UpdateStatusCounts(s_);
        // The failure was reported while the list was hidden; the list takes the focus back now that
        // it can.
        if (result_.outcome == ModifyOutcome::ApplyFailed) s_.Surface().FocusList();
    }

    Session& s_;
    Reporter& reporter_;
    // The progress window is written when the batch's own pacer is due; the rules keep theirs, so a
    // turn they take never hides the progress of an item.
    EventPacer pacer_;
    EventPacer rulePacer_;
    std::optional<BusyPointer> busy_;
    std::unique_ptr<ProgressView> progress_;
    ModifyItemsResult result_;
    // A run asks each folder's longest name once.
    FolderNameLimits limits_{s_.fs};
    bool finished_ = false;
};

}  // namespace

ModifyItemsResult ModifyItems(Session& session, bool modifyAllItems, Reporter& reporter, int pumpIntervalMs) {
    BatchEdit run(session, reporter, pumpIntervalMs);
    return run.Run(modifyAllItems);
}

}  // namespace saffrel
