// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <QString>
#include <memory>
#include <vector>

#include "core/FileItemList.h"
#include "filelist/ModifyItems.h"
#include "headless/HeadlessWindow.h"
#include "platform/FileSystemOps.h"

namespace {

using namespace saffrel;

// The progress window keeps what it is given, as the real one would.
class KeepingProgress : public ProgressView {
  public:
    // The counter belongs to the view, not to this window, so the total survives the window. The
    // view must therefore outlive every window it hands out.
    explicit KeepingProgress(long long& updates) : updates_(updates) {}
    void SetCaption(const QString& caption) override {
        caption_ = caption;
        // Only caption changes are counted; path, range and value are stored without touching the
        // counter.
        ++updates_;
    }
    void SetPathText(const QString& path) override { path_ = path; }
    void SetRange(int maximum) override { maximum_ = maximum; }
    void SetValue(int value) override { value_ = value; }
    void SetPicture(ProgressPicture) override {}

  private:
    long long& updates_;
    QString caption_, path_;
    int maximum_ = 0, value_ = 0;
};

class QuietView : public HeadlessView {
  public:
    // The bool argument is left as the caller set it, so this view never changes it. All windows
    // of a run add to the same progressUpdates.
    std::unique_ptr<ProgressView> CreateProgressWindow(bool&) override {
        return std::make_unique<KeepingProgress>(progressUpdates);
    }
    long long progressUpdates = 0;
};

std::vector<FileItem> Items(int count) {
    std::vector<FileItem> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        FileItem item;
        item.RenameName = QStringLiteral("%1 - Ａｒｔｉｓｔ ｶﾞｷﾞ - song: title? part %2 (live)")
                              .arg(i % 100, 2, 10, QLatin1Char('0'))
                              .arg(i);
        // The paths are only text, and no file is made for them here. Twelve tracks share an
        // album: item 25 becomes "/music/album 2/track 25.mp3".
        item.Location = QStringLiteral("/music/album %1/track %2.mp3").arg(i / 12).arg(i);
        // Every item is checked, so the benchmark may count the whole list as processed.
        item.Checked = true;
        items.push_back(std::move(item));
    }
    return items;
}

// These are the plain replacements only; FindCtrl keeps its default, and no regular-expression
// library is opened in this benchmark.
Settings AllPlainRules() {
    Settings s;
    s.ReviceFlag = 1;
    s.ReviceText = QStringLiteral("_");
    const char* pairs[5][2] = {
        {"-", " - "}, {"live", "Live"}, {"part", "pt."}, {"  ", " "}, {"title", "Title"}};
    for (int i = 0; i < 5; ++i)
        s.Replace[i] = {1, QString::fromUtf8(pairs[i][0]), QString::fromUtf8(pairs[i][1])};
    s.IgnoreCase = 1;
    s.Narrow = s.Wide = s.Lower = s.Upper = s.Proper = 1;
    return s;
}

// One iteration is one batch edit over every checked item of the list.
void BM_ModifyItemsChecked(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<FileItem> items = Items(count);
    HeadlessInteraction ui;
    QuietView view;
    const std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    // The session is built on ui, view and fs, so they are declared before it and destroyed after
    // it.
    Session session(ui, view, *fs);
    session.settings = AllPlainRules();
    CollectingReporter reporter;
    for (auto _ : state) {
        state.PauseTiming();
        // The edit changes the list, so each iteration starts again from the untouched items, with
        // the timer paused. Without RemoveAll the list would grow by count each time, and the
        // later iterations would measure more work than the first.
        session.list.RemoveAll();
        session.list.Append(items);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ModifyItems(session, false, reporter));
    }
    state.SetItemsProcessed(state.iterations() * count);
    // Both counters add up over all iterations. The division is done in double, so 7 pumps in 2
    // iterations show as 3.5 rather than 3.
    const auto perRun = [&](long long n) {
        return static_cast<double>(n) / static_cast<double>(state.iterations());
    };
    state.counters["pumps"] = perRun(ui.pumps);
    state.counters["progress"] = perRun(view.progressUpdates);
}

BENCHMARK(BM_ModifyItemsChecked)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
