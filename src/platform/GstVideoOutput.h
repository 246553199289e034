// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gst/gst.h>

#include <QRect>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace saffrel::gst {

struct VideoTarget;

// The picture output of one playbin on the screen. The sink asks for its window from a streaming
// thread ("prepare-window-handle"); it is answered from the bus's sync handler with the parking
// window until the caller names a window of its own, so no sink ever opens a window by itself.
// ximagesink cannot scale, so it is fed through a videoscale whose size follows the destination.
class VideoOutput {
  public:
    // sinkName is ximagesink or glimagesink; parking the handle of a hidden native window.
    VideoOutput(const QString& sinkName, quintptr parking);
    ~VideoOutput();
    VideoOutput(const VideoOutput&) = delete;
    VideoOutput& operator=(const VideoOutput&) = delete;

    // The sink to give to playbin (a floating reference, or null when it could not be made).
    GstElement* TakeSink();
    // Answers the sink's request for a window, and hands an OpenGL sink the one display the program
    // keeps; install before the pipeline leaves NULL.
    void Watch(GstElement* pipeline, GstBus* bus);

    // 0 goes back to the parking window.
    void SetWindow(quintptr handle);
    void SetDestination(std::optional<QRect> rect);

  private:
    GstElement* sink_ = nullptr;
    std::shared_ptr<VideoTarget> target_;  // shared with the bus's sync handler
};

}  // namespace saffrel::gst
