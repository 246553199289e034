// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <QString>
#include <vector>

#include "filelist/ModifyRules.h"
#include "headless/HeadlessWindow.h"
#include "platform/RegexLibrary.h"

namespace {

using namespace saffrel;

// Every name holds text that the rules of AllRules look for: "-", "live", "title", "part", a
// parenthesised "(live)", and letters in full and half width. Number 123 begins "23 - " and ends
// "part 123 (live)", as only the leading number wraps at 100 and is padded to two digits.
std::vector<QString> Names(int count) {
    std::vector<QString> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        names.push_back(QStringLiteral("%1 - Ａｒｔｉｓｔ ｶﾞｷﾞ - song: title? part %2 (live)")
                            .arg(i % 100, 2, 10, QLatin1Char('0'))
                            .arg(i));
    }
    return names;
}

// findCtrl picks the table and is also stored in FindCtrl, so regular expressions are never paired
// with the plain mode. Both tables have exactly five rows, which the loop below relies on.
Settings AllRules(qint16 findCtrl) {
    Settings s;
    s.ReviceFlag = 1;
    s.ReviceText = QStringLiteral("_");
    const char* pairs[5][2] = {
        {"-", " - "}, {"live", "Live"}, {"part", "pt."}, {"  ", " "}, {"title", "Title"}};
    const char* regexPairs[5][2] = {{"^(\\d+) - ", "$1. "},
                                    {"\\(live\\)", "[live]"},
                                    {"part (\\d+)", "pt.$1"},
                                    {"\\s+", " "},
                                    {"_", "-"}};
    for (int i = 0; i < 5; ++i) {
        const auto& p = findCtrl ? regexPairs[i] : pairs[i];
        s.Replace[i] = {1, QString::fromUtf8(p[0]), QString::fromUtf8(p[1])};
    }
    s.FindCtrl = findCtrl;
    s.IgnoreCase = 1;
    s.Narrow = s.Wide = s.Lower = s.Upper = s.Proper = 1;
    return s;
}

// One iteration edits a whole batch of names, as the batch edit over a list does.
void RunBatch(benchmark::State& state, qint16 findCtrl) {
    const int count = static_cast<int>(state.range(0));
    const bool regex = findCtrl != 0;
    // Opened before the timed loop, so loading is not measured. The plain run goes on even when
    // the library is missing.
    const RegexLibrary library(RegexLibraryFile());
    if (regex && !library.IsOpen()) {
        state.SkipWithError("the regular-expression library is not installed");
        return;
    }
    const std::vector<QString> names = Names(count);
    const Settings settings = AllRules(findCtrl);
    HeadlessInteraction ui;
    EventPacer pacer(ui);
    for (auto _ : state) {
        for (const QString& original : names) {
            // ModifyName edits the string it is given, so each call gets a fresh copy; otherwise
            // the second iteration would work on names already changed.
            QString name = original;
            benchmark::DoNotOptimize(ModifyName(name, settings, regex ? &library : nullptr, pacer));
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    // The pump count grows over the whole run; dividing by the iterations gives the pumps of one
    // batch.
    state.counters["pumps"] = static_cast<double>(ui.pumps) / static_cast<double>(state.iterations());
}

void BM_ModifyNamePlain(benchmark::State& state) { RunBatch(state, 0); }
void BM_ModifyNameRegex(benchmark::State& state) { RunBatch(state, 1); }

BENCHMARK(BM_ModifyNamePlain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModifyNameRegex)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
