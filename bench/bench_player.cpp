// SPDX-License-Identifier: GPL-3.0-or-later
// The search for the next item of continuous play through a long list that holds one playable file
// at its far end, pausing for window events after every item as the search does in the program.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "core/FileItemList.h"
#include "headless/HeadlessWindow.h"
#include "player/Player.h"
#include "settings/Settings.h"

namespace saffrel {
namespace {

// One device that opens anything, plays when told and reads stopped at the end of its file.
class TinyService : public MciService {
  public:
    // Every command succeeds, even one that matches no branch. The path after "open" is not looked
    // at, so an empty file opens too. Only the exact mode query of the alias MCI writes an answer;
    // for other queries the caller's string stays as it was.
    int SendString(const QString& command, QString* answer, int) override {
        const QString c = command.toLower();
        if (c.startsWith(u"open"))
            mode = QStringLiteral("stopped");
        else if (c.startsWith(u"play"))
            mode = QStringLiteral("playing");
        else if (c.startsWith(u"close"))
            mode.clear();
        else if (c == u"status mci mode" && answer)
            *answer = mode;
        return 0;
    }
    // Public so that the benchmark can set the device to stopped without waiting for a file to
    // end.
    QString mode;
};

class NoView : public PlayerView {
  public:
    void SetPlayPicture(PlayerPicture) override {}
    int SliderMaximum() const override { return 0; }
    void SetSliderMaximum(int) override {}
    int SliderValue() const override { return 0; }
    void SetSliderValue(int) override {}
    QString TimeText() const override { return {}; }
    void SetTimeText(const QString&) override {}
    QString StatusText() const override { return {}; }
    void SetStatusText(const QString&) override {}
    bool RepeatChecked() const override { return false; }
    void SetTimerInterval(int) override {}
    bool OpenMovieWindow() override { return true; }
    void CloseMovieWindow() override {}
    void OpenWithAssociatedProgram(const QString&) override {}
};

class EventPump : public HeadlessInteraction {
  public:
    // Real Qt event processing runs here, so the cost of each pause is part of the measured
    // search.
    void PumpEvents() override { QCoreApplication::processEvents(); }
};

void BM_ContinuousPlaySearch(benchmark::State& state) {
    int argc = 1;
    char name[] = "bench_player";
    char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.mp3"));
    const QString last = dir.filePath(QStringLiteral("last.mp3"));
    // Only the two playable files are created, both empty; the text items between them name paths
    // that do not exist.
    for (const QString& path : {first, last}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) std::abort();
    }
    FileItemList list;
    std::vector<FileItem> items(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].Kind = QStringLiteral("txt");
        items[i].Location = dir.filePath(QStringLiteral("n%1.txt").arg(i));
    }
    // The two ends replace the text items made above. The list needs at least two items: with one,
    // back() would overwrite front() and the first file would be lost.
    items.front() = FileItem{{}, {}, {}, QStringLiteral("MP3"), {}, first, false, true, {}};
    items.back() = FileItem{{}, {}, {}, QStringLiteral("MP3"), {}, last, false, false, {}};
    list.Append(std::move(items));
    Settings settings;
    settings.AllPlay = 1;
    EventPump ui;
    TinyService service;
    NoView view;
    CollectingReporter reporter;
    Player player(service, list, settings, ui, reporter);
    player.SetView(&view);
    for (auto _ : state) {
        state.PauseTiming();
        // The previous iteration left the last file playing, so the player is stopped and sent
        // back to the first file before each search, outside the timing.
        player.StopButton();
        player.SetSelectedMediaPath(first);
        player.PlayButton();
        // This must follow PlayButton, because the "play" command sets the mode to "playing".
        // Setting it back makes the next tick see a file that has ended.
        service.mode = QStringLiteral("stopped");
        state.ResumeTiming();
        // One tick notices the end and searches on to the last item. In a list of 1000 it passes
        // 998 text items on the way.
        player.PlayerTick();
        // A search that ends anywhere but at the last file aborts the run, so no time is reported
        // for a walk that stopped short.
        if (player.PlayingPath() != last) std::abort();
    }
}
// The two sizes differ by a factor of 30, so a search whose time grows evenly with the list should
// take about 30 times as long on the larger one.
BENCHMARK(BM_ContinuousPlaySearch)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace saffrel
