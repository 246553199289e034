// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/MediaDevice.h"

// fluidsynth's own name for its player; its header stays out of ours.
struct _fluid_player_t;  // NOLINT(bugprone-reserved-identifier)

namespace saffrel::gst {

// The General MIDI soundfont as the system configures it: fluidsynth's own default, else the
// Debian alternatives under /usr/share/sounds, else the usual names of other distributions.
// Empty when none is installed.
QString SystemSoundFont();

// Plays a Standard MIDI File through the program's one fluidsynth synthesizer into an appsrc, so
// the file plays at its tempo map's pace (GStreamer's own MIDI parser ignores tempo changes). The
// synthesizer and its soundfont are loaded by the first source and kept for the program's life; one
// source at a time may use them.
class FluidMidiSource {
  public:
    // The source for smf, or null with the reason in error: DeviceNotReady without a synthesizer
    // or soundfont, DeviceLocked while another source plays.
    static std::unique_ptr<FluidMidiSource> Create(MidiSequence sequence, DeviceError& error);
    // Only after the pipeline that holds the appsrc has gone to NULL.
    ~FluidMidiSource();
    FluidMidiSource(const FluidMidiSource&) = delete;
    FluidMidiSource& operator=(const FluidMidiSource&) = delete;

    // An appsrc that renders on demand and seeks by restarting the sequencer at the tick of the
    // target time; it ends at the last end of track. A floating reference.
    GstElement* MakeAppSrc();

  private:
    explicit FluidMidiSource(MidiSequence sequence);
    static void NeedData(GstAppSrc* appsrc, guint length, gpointer self);
    static gboolean SeekData(GstAppSrc* appsrc, guint64 offsetNs, gpointer self);
    // A fresh sequencer positioned at frame; with the lock held.
    void Restart(std::uint64_t frame);
    // The sequencer is done: the end of the stream, or an error when it refused the file; with the
    // lock held.
    void Finish(GstAppSrc* appsrc);

    std::mutex mutex_;
    MidiSequence sequence_;
    _fluid_player_t* player_ = nullptr;
    std::uint64_t frame_ = 0;     // the next frame to render
    std::uint64_t endFrame_ = 0;  // the frame of the last end of track
    bool ended_ = false;
    bool loadPending_ = false;  // the sequencer has not yet rendered since its restart
};

}  // namespace saffrel::gst
