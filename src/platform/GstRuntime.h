// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gst/gst.h>

#include <QString>

#include "platform/MediaDevice.h"

namespace saffrel::gst {

// Starts GStreamer once for the process. Before anything picks a sink automatically, the
// DirectFB video sink is put last: without a display it is what the automatic sink ends in, and it
// takes the whole process down.
bool EnsureInitialised();

// The sound output of a device: the bin that SAFFREL_AUDIO_SINK describes (for example
// "fakesink sync=true", which keeps real time without a sound card), else autoaudiosink; for a
// measuring device, which should never be heard, a hidden sink. A floating reference.
GstElement* MakeAudioSink(DeviceUse use);

// Whether pictures go to the screen at all: only on Qt's X11 platform, and only when there is a
// hidden window to park them in until the caller names the real one (a sink without a window opens
// a stray window of its own).
bool ShowsPictures(const QString& platformName, bool haveParkingWindow);

// The video sink that draws into native X11 windows: ximagesink, else glimagesink, the first that
// can reach the display (only the one SAFFREL_VIDEO_SINK names, when it names one of them); empty
// when none can. Checked once for the process.
QString ScreenVideoSinkName();

// A fakesink for what nobody sees or hears: it keeps real time while playing, so a film without
// sound still takes as long as it lasts. A floating reference.
GstElement* MakeHiddenSink();

// Milliseconds from a GStreamer time, and back.
inline qint64 ToMs(gint64 ns) { return ns < 0 ? -1 : ns / GST_MSECOND; }
inline gint64 ToNs(qint64 ms) { return ms * GST_MSECOND; }

// The media framework's message for a bus error, for tests and traces.
QString ErrorText(GstMessage* error);

}  // namespace saffrel::gst
