// SPDX-License-Identifier: GPL-3.0-or-later
// The media service on GStreamer, with sinks that keep real time but make no sound
// (SAFFREL_AUDIO_SINK="fakesink sync=true", set here unless the caller set another):
//   - the open of an MP3, a WAVE and a MIDI file for playback (each iteration opens and closes;
//     the MIDI synthesizer is loaded before timing starts, as it is after the first MIDI file);
//   - the play time query as the detail text makes it (open under MCILENGTH, set the time format,
//     ask the length, close) for an MP3 without a header, whose frames are all counted;
//   - one poll of the player's timer while a file plays ("status MCI mode" and "status MCI
//     position"), of which there are 20 a second.
// The MP3 files come from gst-launch-1.0 (Debian gstreamer1.0-tools); without it those benchmarks
// report an error and the others run.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "player/MediaService.h"

namespace {

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

QByteArray Le(quint32 v, int width) {
    QByteArray out;
    for (int i = 0; i < width; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

QByteArray Be(quint32 v, int width) {
    QByteArray out;
    for (int i = width - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// Ten seconds of a 16-bit stereo tone.
QString WaveFile() {
    const QString path = Folder().filePath(QStringLiteral("tone.wav"));
    if (QFile::exists(path)) return path;
    QByteArray data;
    for (int i = 0; i < 441000; ++i) {
        const auto s = static_cast<qint16>(8000 * std::sin(2 * M_PI * 440.0 * i / 44100));
        data += Le(static_cast<quint16>(s), 2) + Le(static_cast<quint16>(s), 2);
    }
    const QByteArray fmt = Le(1, 2) + Le(2, 2) + Le(44100, 4) + Le(176400, 4) + Le(4, 2) + Le(16, 2);
    const QByteArray body = "WAVE" + ("fmt " + Le(16, 4) + fmt) + ("data" + Le(data.size(), 4) + data);
    Write(path, "RIFF" + Le(body.size(), 4) + body);
    return path;
}

// A minute of quarter notes, with a tempo change halfway.
QString MidiFile() {
    const QString path = Folder().filePath(QStringLiteral("song.mid"));
    if (QFile::exists(path)) return path;
    QByteArray track = QByteArray("\x00\xFF\x51\x03\x07\xA1\x20", 7) + QByteArray("\x00\xC0\x00", 3);
    for (int i = 0; i < 160; ++i) {
        if (i == 80) track += QByteArray("\x00\xFF\x51\x03\x0F\x42\x40", 7);
        track += QByteArray("\x00\x90", 2) + static_cast<char>(60 + i % 12) + '\x50';
        track += QByteArray("\x83\x60\x80", 3) + static_cast<char>(60 + i % 12) + '\x00';
    }
    track += QByteArray("\x00\xFF\x2F\x00", 4);
    Write(path, "MThd" + Be(6, 4) + Be(0, 2) + Be(1, 2) + Be(480, 2) + "MTrk" + Be(track.size(), 4) + track);
    return path;
}

// Three minutes of variable bitrate MP3 without any header: the length query counts its frames.
QString Mp3File() {
    const QString path = Folder().filePath(QStringLiteral("song.mp3"));
    if (QFile::exists(path)) return path;
    QProcess p;
    p.start(QStringLiteral("gst-launch-1.0"),
            {QStringLiteral("-q"), QStringLiteral("audiotestsrc"), QStringLiteral("wave=pink-noise"),
             QStringLiteral("num-buffers=7200"), QStringLiteral("samplesperbuffer=1102"), QStringLiteral("!"),
             QStringLiteral("audio/x-raw,rate=44100,channels=2"), QStringLiteral("!"),
             QStringLiteral("lamemp3enc"), QStringLiteral("target=quality"), QStringLiteral("quality=4"),
             QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return QString();
    return path;
}

saffrel::MciService& Service() {
    static std::unique_ptr<saffrel::MciService> service = [] {
        if (qEnvironmentVariableIsEmpty("SAFFREL_AUDIO_SINK"))
            qputenv("SAFFREL_AUDIO_SINK", "fakesink sync=true");
        return saffrel::MakeMediaService({});
    }();
    return *service;
}

QString OpenCommand(const QString& path, const char* alias) {
    return QStringLiteral("open \"%1\" alias %2").arg(path, QLatin1String(alias));
}

void OpenForPlayback(benchmark::State& state, const QString& path) {
    if (path.isEmpty()) {
        state.SkipWithError("the file could not be made");
        return;
    }
    saffrel::MciService& mci = Service();
    // The first open starts GStreamer (and for MIDI loads the synthesizer); that is not timed.
    mci.SendString(OpenCommand(path, "MCI"));
    mci.SendString(QStringLiteral("close MCI"));
    for (auto _ : state) {
        if (mci.SendString(OpenCommand(path, "MCI")) != 0) {
            state.SkipWithError("open failed");
            break;
        }
        state.PauseTiming();
        mci.SendString(QStringLiteral("close MCI"));
        state.ResumeTiming();
    }
}

void BM_OpenMp3(benchmark::State& state) { OpenForPlayback(state, Mp3File()); }
void BM_OpenWave(benchmark::State& state) { OpenForPlayback(state, WaveFile()); }
void BM_OpenMidi(benchmark::State& state) { OpenForPlayback(state, MidiFile()); }

// The length query of the detail text, whole: four commands.
void BM_MediaLengthMp3(benchmark::State& state) {
    const QString path = Mp3File();
    if (path.isEmpty()) {
        state.SkipWithError("gst-launch-1.0 could not make the MP3 file");
        return;
    }
    saffrel::MciService& mci = Service();
    QString answer;
    for (auto _ : state) {
        mci.SendString(OpenCommand(path, "MCILENGTH"));
        mci.SendString(QStringLiteral("set MCILENGTH time format milliseconds"));
        mci.SendString(QStringLiteral("status MCILENGTH length"), &answer, 16);
        mci.SendString(QStringLiteral("close MCILENGTH"));
    }
    state.SetLabel(answer.toStdString() + " ms");
}

// One tick of the player's timer while the file plays.
void BM_PollWhilePlaying(benchmark::State& state) {
    saffrel::MciService& mci = Service();
    mci.SendString(OpenCommand(WaveFile(), "MCI"));
    mci.SendString(QStringLiteral("play MCI"));
    QString mode;
    QString position;
    for (auto _ : state) {
        mci.SendString(QStringLiteral("status MCI mode"), &mode, 16);
        mci.SendString(QStringLiteral("set MCI time format milliseconds"));
        mci.SendString(QStringLiteral("status MCI position"), &position, 16);
    }
    mci.SendString(QStringLiteral("close MCI"));
    state.SetLabel(mode.toStdString());
}

BENCHMARK(BM_OpenMp3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMidi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MediaLengthMp3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PollWhilePlaying)->Unit(benchmark::kMicrosecond);

}  // namespace
