// SPDX-License-Identifier: GPL-3.0-or-later
// Renumbering every file by one with chains resolved: the plan alone, and the plan with the renames
// of real files in a temporary folder, where each rename but the last waits for the next.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "filelist/ApplyRenames.h"
#include "filelist/RenameChains.h"
#include "headless/HeadlessWindow.h"

namespace saffrel {
namespace {

// Measures planning and carrying out renames whose targets are names still held by other files of
// the same set. Two benchmarks give PlanChainOrder pairs of old and new names without touching the
// disk, one as an open chain and one as a closed ring. The third runs ApplyItems on real files
// whose numbers move up by one in each iteration. Numbers are padded to six digits, so 7 gives
// "track 000007".
QString Track(int i) { return QStringLiteral("track ") + QString::number(i).rightJustified(6, u'0'); }

void BM_PlanShiftByOne(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::pair<QString, QString>> moves;
    moves.reserve(static_cast<std::size_t>(count));
    // With a count of 3 the pairs are 0 to 1, 1 to 2 and 2 to 3. Only name 3 is free at the start,
    // so the last pair has to go first and the order runs backwards through the input.
    for (int i = 0; i < count; ++i) moves.emplace_back(Track(i), Track(i + 1));
    for (auto _ : state) benchmark::DoNotOptimize(PlanChainOrder(moves));
    state.SetComplexityN(count);
}
BENCHMARK(BM_PlanShiftByOne)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_PlanRotation(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::pair<QString, QString>> moves;
    moves.reserve(static_cast<std::size_t>(count));
    // The remainder sends the last name back to the first: with a count of 3 the pairs are 0 to 1,
    // 1 to 2 and 2 to 0. No target is free, so no order of plain renames can work by itself.
    for (int i = 0; i < count; ++i) moves.emplace_back(Track(i), Track((i + 1) % count));
    for (auto _ : state) benchmark::DoNotOptimize(PlanChainOrder(moves));
    state.SetComplexityN(count);
}
BENCHMARK(BM_PlanRotation)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_ApplyShiftByOne(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    HeadlessInteraction ui;
    HeadlessView view;
    const std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    Session session(ui, view, *fs);
    // Needed here because all targets of a round but the highest are occupied when the round
    // starts.
    session.settings.ResolveChains = 1;
    CollectingReporter reporter;
    const ApplyPolicy policy{false};
    int first = 0;
    for (int i = 0; i < count; ++i) {
        QFile f(dir.filePath(Track(i) + QStringLiteral(".mp3")));
        if (!f.open(QIODevice::WriteOnly)) std::abort();
        FileItem item;
        item.Location = f.fileName();
        item.Checked = true;
        session.list.Append(item);
    }
    for (auto _ : state) {
        state.PauseTiming();
        ++first;
        // In round 1 row 1 goes from 0 to 1 and the last row from count - 1 to count. Since first
        // grows by one per round, the files hold the numbers first to first + count - 1 after it,
        // and the next round is again a shift by one.
        for (ItemIndex i = 1; i <= count; ++i) session.list.SetRenameName(i, Track(first + i - 1));
        state.ResumeTiming();
        const ApplyCounts counts = ApplyItems(session, true, policy, reporter);
        if (counts.applied != count) state.SkipWithError("not every file was renamed");
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}
BENCHMARK(BM_ApplyShiftByOne)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace saffrel
