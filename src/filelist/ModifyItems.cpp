#include "filelist/ModifyItems.h"

#include <optional>

#include "filelist/ModifyRules.h"
#include "filelist/basFileControl.h"

namespace saffrel {

namespace {

const QString kCaptionHead = QStringLiteral("ファイル名を編集中...");
const QString kCaptionTail = QStringLiteral("% 完了しました");

// One run of the batch edit. The destructor puts the main window back, so every way out of the run
// (done, cancelled, a failed apply, an exception) leaves the window taking input again.
class BatchEdit {
public:
    BatchEdit(ModifyItemsPort& port, int pumpIntervalMs) : p_(port), pacer_(port.ui, pumpIntervalMs) {}

    BatchEdit(const BatchEdit&) = delete;
    BatchEdit& operator=(const BatchEdit&) = delete;

    ~BatchEdit() { Finish(); }

    ModifyItemsResult Run(bool modifyAllItems) {
        busy_.emplace(p_.ui);
        p_.cancelRequested = false;

        const int count = p_.list.Count();
        progress_ = p_.view.CreateProgressWindow(p_.cancelRequested);
        progress_->SetPicture(kModifyPicture);
        progress_->SetRange(count);

        p_.view.SetOverlayCaption(QStringLiteral("リネーム名を編集中です...") + QLatin1Char('\n') +
                                  QStringLiteral("しばらくお待ちください"));
        p_.view.SetMainEnabled(false);
        p_.view.SetListShown(false);
        p_.view.SetOverlayShown(true);

        const bool autoApply = p_.settings.AutoUpdate == 1 && p_.applyOne;
        // Nothing else takes input during the run, but a list that shrank under us must not be
        // read past its end.
        for (ItemIndex i = 1; i <= count && i <= p_.list.Count(); ++i) {
            if (modifyAllItems || p_.list.Item(i).Checked) {
                const QString previousName = p_.list.Item(i).RenameName;
                QString name = previousName;
                ModifyName(name, p_.settings, p_.regexAvailable, p_.ui);
                p_.list.SetRenameName(i, name);
                if (autoApply && !p_.applyOne(i)) {
                    // The file kept its name, so the item keeps the name that matches it.
                    p_.list.SetRenameName(i, previousName);
                    if (p_.settings.UpdateErrChk == 1) p_.list.SetChecked(i, true);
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
            if (p_.cancelRequested) {
                result_.outcome = ModifyOutcome::Cancelled;
                break;
            }
        }
        Finish();
        return result_;
    }

private:
    void ShowProgress(ItemIndex i, int count) {
        progress_->SetPathText(ShortenPath(FileName(p_.list.Item(i).Location), 45));
        progress_->SetValue(i);
        const qint64 percent = static_cast<qint64>(i) * 100 / count;
        progress_->SetCaption(kCaptionHead + QStringLiteral("  ") + QString::number(percent) + kCaptionTail);
    }

    void Finish() {
        if (finished_) return;
        finished_ = true;
        p_.view.RedrawList();
        busy_.reset();
        p_.view.SetMainEnabled(true);
        p_.view.SetListShown(true);
        p_.view.SetOverlayShown(false);
        p_.cancelRequested = false;
        progress_.reset();
        if (p_.updateStatusCounts) p_.updateStatusCounts();
        // The failure was reported while the list was hidden; the list takes the focus back now that
        // it can.
        if (result_.outcome == ModifyOutcome::ApplyFailed) p_.view.FocusList();
    }

    ModifyItemsPort& p_;
    EventPacer pacer_;
    std::optional<BusyPointer> busy_;
    std::unique_ptr<ModifyProgress> progress_;
    ModifyItemsResult result_;
    bool finished_ = false;
};

}  // namespace

ModifyItemsResult ModifyItems(ModifyItemsPort& port, bool modifyAllItems, int pumpIntervalMs) {
    BatchEdit run(port, pumpIntervalMs);
    return run.Run(modifyAllItems);
}

}  // namespace saffrel
