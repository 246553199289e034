// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

#include "platform/MediaDevice.h"

namespace saffrel {

// What the media back end needs from the window system, handed in by the program so this layer
// stays free of widgets.
struct MediaPlatformOptions {
    // Qt's platform name (QGuiApplication::platformName()). Pictures are drawn only on "xcb"; on
    // any other platform (the offscreen one of tests among them) they go nowhere.
    QString platformName;
    // The native window handle (QWidget::winId()) of a hidden native widget where a device draws
    // its picture until "window A handle N" names the window to draw in. Called on the
    // user-interface thread each time a file with a picture may open; without it (or when it
    // answers 0) no picture is drawn at all, rather than in a stray window of the sink's own.
    std::function<quintptr()> parkingWindow;
    // How long an open waits for the file to be ready to play before it counts as failed.
    int openTimeoutMs = 3000;
};

// Devices on GStreamer: playbin for every file but MIDI, which plays through fluidsynth.
std::unique_ptr<MediaDeviceFactory> MakeGstMediaDeviceFactory(MediaPlatformOptions options);

}  // namespace saffrel
