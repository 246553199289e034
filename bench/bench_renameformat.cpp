// SPDX-License-Identifier: GPL-3.0-or-later
// Rename-to-title over many tagged files: with the default format the names come from the list alone;
// a format with a track number reads every file's tag again, at rename time.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "filelist/ApplyRenames.h"
#include "filelist/FolderLoader.h"
#include "filelist/RenameToTitle.h"
#include "headless/HeadlessWindow.h"
#include "platform/FileSystemOps.h"

namespace saffrel {
namespace {

QByteArray TextFrame(const char* id, const QByteArray& text) {
    QByteArray frame(id);
    const qsizetype size = text.size() + 1;
    frame += char(size >> 24);
    frame += char(size >> 16);
    frame += char(size >> 8);
    frame += char(size);
    frame += QByteArray(2, '\0');
    frame += '\0';  // code page 932
    return frame + text;
}

// An ID3v2.3 tag with a title and a track number, then a little audio.
QByteArray TaggedFile(int i) {
    const QByteArray frames = TextFrame("TIT2", "Title " + QByteArray::number(i)) +
                              TextFrame("TRCK", QByteArray::number(i % 20 + 1) + "/20") +
                              QByteArray(64, '\0');
    QByteArray file("ID3\x03\x00\x00", 6);
    const qsizetype size = frames.size();
    for (int shift : {21, 14, 7, 0}) file += char((size >> shift) & 0x7F);
    return file + frames + QByteArray(1024, '\x55');
}

void RenameWithFormat(benchmark::State& state, const char* format) {
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    HeadlessInteraction ui;
    HeadlessView view;
    const std::unique_ptr<FileSystemOps> fs = NewPosixFileSystem();
    Session session(ui, view, *fs);
    CollectingReporter reporter;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("f%1.mp3").arg(i));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(TaggedFile(i)) < 0) std::abort();
        f.close();
        if (AddFile(session, path)) std::abort();
    }
    session.settings.RenameFormat = QString::fromLatin1(format);
    const TitleRenamePolicy policy = TitleRenamePolicy::FromSettings(session.settings);
    if (policy.formatError) std::abort();
    for (auto _ : state) RenameToTitle(session, true, policy, reporter);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_RenameToTitleDefaultFormat(benchmark::State& state) { RenameWithFormat(state, "%title%"); }
void BM_RenameToTitleTrackFormat(benchmark::State& state) { RenameWithFormat(state, "[%track% ]%title%"); }

BENCHMARK(BM_RenameToTitleDefaultFormat)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenameToTitleTrackFormat)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace saffrel
