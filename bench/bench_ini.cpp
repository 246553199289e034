// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file at start-up (one parse, every key read) and at shutdown (every key written into
// the loaded file), and the parser on files with huge lines, which must stay linear.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "settings/SettingsStore.h"
#include "settings/basINIControl.h"

namespace {

using namespace saffrel;

QByteArray TypicalFile() {
    IniDocument doc;
    Settings s;
    s.DirPath = QStringLiteral("/home/user/music/collection/");
    s.ExtEtcText = QStringLiteral("flac ogg opus m4a");
    WriteAllSettings(doc, s, WindowState{});
    return doc.ToBytes();
}

void BM_StartupRead(benchmark::State& state) {
    const QByteArray bytes = TypicalFile();
    for (auto _ : state) {
        const IniDocument doc = IniDocument::FromBytes(bytes);
        Settings s;
        WindowSettings w;
        qint16 repeat = 0;
        bool front = false;
        benchmark::DoNotOptimize(ReadSystemPaths(doc, s));
        benchmark::DoNotOptimize(ReadWindowSettings(doc, 0, 0, w));
        benchmark::DoNotOptimize(ReadRepeat(doc, repeat));
        benchmark::DoNotOptimize(ReadRemainingSettings(doc, s));
        benchmark::DoNotOptimize(ReadFront(doc, front));
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_StartupRead);

void BM_ShutdownWrite(benchmark::State& state) {
    const QByteArray bytes = TypicalFile();
    const Settings s;
    for (auto _ : state) {
        IniDocument doc = IniDocument::FromBytes(bytes);
        WriteAllSettings(doc, s, WindowState{});
        benchmark::DoNotOptimize(doc.ToBytes());
    }
}
BENCHMARK(BM_ShutdownWrite);

// Each round loads bytes, writes one key and makes the file again.
void LoadChangeWrite(benchmark::State& state, const QByteArray& bytes, const QString& section,
                     const QString& key) {
    for (auto _ : state) {
        IniDocument doc = IniDocument::FromBytes(bytes);
        doc.WriteString(section, key, QStringLiteral("/new"));
        benchmark::DoNotOptimize(doc.ToBytes());
    }
}

// One line of state.range(0) bytes in front of the settings; the largest one makes the file as large
// as a settings file may be.
void BM_HugeLine(benchmark::State& state) {
    const QByteArray typical = TypicalFile();
    const qsizetype line =
        std::min<qsizetype>(state.range(0), static_cast<qsizetype>(kIniByteLimit) - typical.size() - 1);
    const QByteArray bytes = QByteArray(line, 'x') + "\n" + typical;
    LoadChangeWrite(state, bytes, QStringLiteral("System"), QStringLiteral("DirPath"));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_HugeLine)->Range(1 << 10, 1 << 24);

// state.range(0) short lines.
void BM_ManyLines(benchmark::State& state) {
    QByteArray bytes = "[Junk]\n";
    for (int i = 0; i < state.range(0); ++i) bytes += "k" + QByteArray::number(i) + "=v\n";
    LoadChangeWrite(state, bytes + TypicalFile(), QStringLiteral("Junk"), QStringLiteral("New"));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ManyLines)->Range(64, 1 << 18);

// state.range(0) sections of one key each, the shape that once cost a few hundred bytes per byte.
void BM_ManySections(benchmark::State& state) {
    QByteArray bytes;
    for (int i = 0; i < state.range(0); ++i) bytes += "[s" + QByteArray::number(i) + "]\nk=v\n";
    LoadChangeWrite(state, bytes + TypicalFile(), QStringLiteral("System"), QStringLiteral("DirPath"));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ManySections)->Range(64, 1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
