// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gst/gst.h>

#include <QString>
#include <optional>

#include "platform/MediaDevice.h"

namespace saffrel::gst {

// One pipeline driven from the user-interface thread without a GLib main loop: state changes with
// bounded waits, and the bus drained whenever the device is asked something.
class PipelineControl {
  public:
    // Takes the pipeline's (floating or full) reference. With detachable, a pipeline that hung is
    // brought down on a thread of its own; without, its elements call back into memory that must
    // not outlive this object, so it is always brought down here.
    explicit PipelineControl(GstElement* pipeline, bool detachable = true);
    // Brings the pipeline down to NULL before returning, so its file is released at once.
    ~PipelineControl();
    PipelineControl(const PipelineControl&) = delete;
    PipelineControl& operator=(const PipelineControl&) = delete;

    GstElement* Element() const { return pipeline_; }
    GstBus* Bus() const { return bus_; }

    enum class Preroll { Ready, Failed, TimedOut };
    // PAUSED, waiting up to timeoutMs for the first picture and sound to be ready or an error.
    // After a time-out the pipeline counts as hung.
    Preroll PrerollPaused(int timeoutMs);

    bool SetPlaying();
    bool SetPaused();
    // A flushing, accurate seek, then a wait of at most timeoutMs for the pipeline to settle there.
    bool Seek(qint64 ms, int timeoutMs);

    std::optional<qint64> PositionMs() const;
    std::optional<qint64> DurationMs() const;

    // Marks a pipeline that stopped answering: it is brought down off this thread.
    void Abandon() { hung_ = true; }

    // The end of the stream or an error posted since the last call; every other message is dropped.
    DeviceEvent Drain();
    // The text of the last error seen, for tests and traces.
    const QString& LastError() const { return lastError_; }

  private:
    GstElement* pipeline_;
    GstBus* bus_;
    bool detachable_;
    bool hung_ = false;
    QString lastError_;
};

}  // namespace saffrel::gst
