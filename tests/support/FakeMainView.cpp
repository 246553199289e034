// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeMainView.h"

namespace saffrel::test {

namespace {
// Stands in for the progress window and the file dialogs, so that logic can be tested without a
// screen. CreateProgressWindow hands out a FakeProgress that writes everything into its owner's
// progress record, which therefore stays readable after the window is gone; the owner must outlive
// it. The dialog methods log their arguments and answer from queues the test fills beforehand.
class FakeProgress : public ProgressView {
  public:
    FakeProgress(FakeMainView& owner) : owner_(owner) {
        // Each new window starts a fresh record, dropping the previous one's texts and values.
        owner_.progress = {};
        owner_.progress.alive = true;
    }
    ~FakeProgress() override {
        owner_.progress.alive = false;
        owner_.mainEnabled = true;  // unloading the window enables the main window
    }
    void SetCaption(const QString& c) override {
        owner_.progress.caption = c;
        owner_.progress.captions.push_back(c);
    }
    void SetPathText(const QString& p) override {
        owner_.progress.path = p;
        owner_.progress.paths.push_back(p);
    }
    void SetRange(int m) override { owner_.progress.range = m; }
    void SetValue(int v) override {
        owner_.progress.value = v;
        owner_.progress.values.push_back(v);
        // Only an exact match cancels: with cancelAtValue 5, a step from 4 to 6 passes by. The
        // test for 0 keeps the default from cancelling when the bar is set to 0.
        if (v != 0 && v == owner_.cancelAtValue && owner_.cancelFlag) *owner_.cancelFlag = true;
    }
    void SetPicture(ProgressPicture picture) override { owner_.progress.picture = static_cast<int>(picture); }

  private:
    FakeMainView& owner_;
};
}  // namespace

std::unique_ptr<ProgressView> FakeMainView::CreateProgressWindow(bool& cancelRequested) {
    ++progressWindowsCreated;
    cancelFlag = &cancelRequested;
    return std::make_unique<FakeProgress>(*this);
}

QString FakeMainView::BrowseForFolder(const QString& title, const QString& initialFolder) {
    folderDialogTitles.push_back(title);
    folderDialogInitial.push_back(initialFolder);
    // The request is logged before this return, so cancelled dialogs count too.
    if (folderAnswers.empty()) return {};
    QString answer = folderAnswers.front();
    folderAnswers.erase(folderAnswers.begin());
    return answer;
}

QString FakeMainView::ChooseFileToOpen(const QString& title, const std::vector<FileFilter>& filters,
                                       const QString& initialPath) {
    fileDialogTitles.push_back(title);
    fileDialogInitial.push_back(initialPath);
    lastFileFilters = filters;
    if (fileAnswers.empty()) return {};
    QString answer = fileAnswers.front();
    fileAnswers.erase(fileAnswers.begin());
    return answer;
}

}  // namespace saffrel::test
