// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FluidMidiSource.h"

#include <fluidsynth.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <climits>

namespace saffrel::gst {
namespace {

constexpr int kRate = 44100;
constexpr std::uint64_t kChunkFrames = 1024;  // 23 ms a buffer: seeks and pauses answer quickly

// The one synthesizer of the process. Loading the soundfont takes a few hundred milliseconds and
// over a hundred megabytes, so it happens once, and what it loads is never freed.
struct Engine {
    fluid_synth_t* synth = nullptr;
    // True from Create until that source's destructor, and touched only under EngineMutex.
    bool busy = false;
};

std::mutex& EngineMutex() {
    static std::mutex mutex;
    return mutex;
}

Engine* LoadEngine() {
    static Engine* engine = []() -> Engine* {
        // The program keeps no log; fluidsynth would write its warnings to the terminal.
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
        const QString soundFont = SystemSoundFont();
        if (soundFont.isEmpty()) return nullptr;
        fluid_settings_t* settings = new_fluid_settings();
        if (!settings) return nullptr;
        fluid_settings_setnum(settings, "synth.sample-rate", kRate);
        fluid_settings_setint(settings, "synth.threadsafe-api", 1);
        // The sequencer advances with the samples rendered, not with the wall clock.
        fluid_settings_setstr(settings, "player.timing-source", "sample");
        fluid_synth_t* synth = new_fluid_synth(settings);
        if (!synth) {
            delete_fluid_settings(settings);
            return nullptr;
        }
        if (fluid_synth_sfload(synth, QFile::encodeName(soundFont).constData(), 1) == FLUID_FAILED) {
            delete_fluid_synth(synth);
            delete_fluid_settings(settings);
            return nullptr;
        }
        return new Engine{synth, false};
    }();
    return engine;
}

}  // namespace

QString SystemSoundFont() {
    QStringList candidates;
    if (fluid_settings_t* settings = new_fluid_settings()) {
        char* configured = nullptr;
        if (fluid_settings_dupstr(settings, "synth.default-soundfont", &configured) == FLUID_OK && configured)
            candidates << QFile::decodeName(configured);
        fluid_free(configured);
        delete_fluid_settings(settings);
    }
    candidates << QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2")
               << QStringLiteral("/usr/share/sounds/sf3/default-GM.sf3")
               << QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2")
               << QStringLiteral("/usr/share/soundfonts/default.sf2")
               << QStringLiteral("/usr/share/soundfonts/FluidR3_GM.sf2")
               << QStringLiteral("/usr/share/soundfonts/FluidR3_GM.sf3");
    for (const QString& path : candidates)
        if (QFileInfo(path).isFile()) return path;
    return QString();
}

std::unique_ptr<FluidMidiSource> FluidMidiSource::Create(MidiSequence sequence, DeviceError& error) {
    std::lock_guard lock(EngineMutex());
    Engine* engine = LoadEngine();
    if (!engine) {
        error = DeviceError::DeviceNotReady;
        return nullptr;
    }
    if (engine->busy) {
        error = DeviceError::DeviceLocked;
        return nullptr;
    }
    engine->busy = true;
    std::unique_ptr<FluidMidiSource> source(new FluidMidiSource(std::move(sequence)));
    std::lock_guard own(source->mutex_);
    source->Restart(0);
    return source;
}

FluidMidiSource::FluidMidiSource(MidiSequence sequence)
    : sequence_(std::move(sequence)),
      endFrame_(static_cast<std::uint64_t>(std::max<std::int64_t>(0, sequence_.lengthMs)) * kRate / 1000) {}

FluidMidiSource::~FluidMidiSource() {
    std::lock_guard lock(EngineMutex());
    Engine* engine = LoadEngine();
    {
        std::lock_guard own(mutex_);
        if (player_) delete_fluid_player(player_);
        player_ = nullptr;
        // Nothing of this file may ring on into the next one.
        if (engine) fluid_synth_system_reset(engine->synth);
    }
    // Cleared last and still under EngineMutex, so Create cannot hand out the synthesizer before
    // it has been reset.
    if (engine) engine->busy = false;
}

void FluidMidiSource::Restart(std::uint64_t frame) {
    Engine* engine = LoadEngine();
    if (player_) delete_fluid_player(player_);
    fluid_synth_system_reset(engine->synth);
    frame_ = frame;
    ended_ = false;
    // The sequencer parses the file only as the first samples render, and drops one it cannot read
    // without a word: that first render tells.
    loadPending_ = true;
    player_ = new_fluid_player(engine->synth);
    if (!player_) return;
    fluid_player_add_mem(player_, sequence_.smf.data(), sequence_.smf.size());
    // The sequencer replays programs and controllers up to the target and starts there.
    const std::uint64_t tick = sequence_.msToTick(static_cast<double>(frame) * 1000.0 / kRate);
    if (tick > 0) fluid_player_seek(player_, static_cast<int>(std::min<std::uint64_t>(tick, INT_MAX)));
    fluid_player_play(player_);
}

GstElement* FluidMidiSource::MakeAppSrc() {
    GstElement* element = gst_element_factory_make("appsrc", nullptr);
    if (!element) return nullptr;
    GstAppSrc* appsrc = GST_APP_SRC(element);
    GstCaps* caps =
        gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "layout", G_TYPE_STRING,
                            "interleaved", "rate", G_TYPE_INT, kRate, "channels", G_TYPE_INT, 2, nullptr);
    gst_app_src_set_caps(appsrc, caps);
    gst_caps_unref(caps);
    g_object_set(element, "format", GST_FORMAT_TIME, "is-live", FALSE, nullptr);
    gst_app_src_set_stream_type(appsrc, GST_APP_STREAM_TYPE_SEEKABLE);
    gst_app_src_set_duration(appsrc, gst_util_uint64_scale(endFrame_, GST_SECOND, kRate));
    gst_app_src_set_max_bytes(appsrc, kChunkFrames * 2 * sizeof(float) * 4);
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = NeedData;
    callbacks.seek_data = SeekData;
    gst_app_src_set_callbacks(appsrc, &callbacks, this, nullptr);
    return element;
}

void FluidMidiSource::NeedData(GstAppSrc* appsrc, guint, gpointer self) {
    auto* source = static_cast<FluidMidiSource*>(self);
    std::lock_guard lock(source->mutex_);
    if (source->ended_) return;
    const std::uint64_t left = source->endFrame_ > source->frame_ ? source->endFrame_ - source->frame_ : 0;
    // The file ends at its last end of track; fluidsynth's sequencer would go on for seconds.
    if (left == 0 || !source->player_) {
        source->ended_ = true;
        gst_app_src_end_of_stream(appsrc);
        return;
    }
    if (fluid_player_get_status(source->player_) == FLUID_PLAYER_DONE) {
        source->Finish(appsrc);
        return;
    }
    const std::uint64_t frames = std::min(kChunkFrames, left);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, frames * 2 * sizeof(float), nullptr);
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        if (buffer) gst_buffer_unref(buffer);
        return;
    }
    fluid_synth_write_float(LoadEngine()->synth, static_cast<int>(frames), map.data, 0, 2, map.data, 1, 2);
    gst_buffer_unmap(buffer, &map);
    if (frames < left && source->loadPending_ &&
        fluid_player_get_status(source->player_) == FLUID_PLAYER_DONE) {
        gst_buffer_unref(buffer);
        source->Finish(appsrc);
        return;
    }
    source->loadPending_ = false;
    const GstClockTime start = gst_util_uint64_scale(source->frame_, GST_SECOND, kRate);
    source->frame_ += frames;
    GST_BUFFER_PTS(buffer) = start;
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(source->frame_, GST_SECOND, kRate) - start;
    gst_app_src_push_buffer(appsrc, buffer);
}

void FluidMidiSource::Finish(GstAppSrc* appsrc) {
    ended_ = true;
    if (!loadPending_) {
        gst_app_src_end_of_stream(appsrc);
        return;
    }
    // Done before a single sample of a file that our own reading finds more in: the sequencer
    // refused the file (it drops such a file without a word), so it fails as a file that cannot be
    // played rather than ending as one that played.
    GST_ELEMENT_ERROR(appsrc, STREAM, DECODE, ("The synthesizer cannot read this MIDI file."), (nullptr));
}

gboolean FluidMidiSource::SeekData(GstAppSrc*, guint64 offsetNs, gpointer self) {
    auto* source = static_cast<FluidMidiSource*>(self);
    std::lock_guard lock(source->mutex_);
    source->Restart(gst_util_uint64_scale(offsetNs, kRate, GST_SECOND));
    return TRUE;
}

}  // namespace saffrel::gst
