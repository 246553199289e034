// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/GstPipelineControl.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/GstRuntime.h"

namespace saffrel::gst {
namespace {

// How long closing waits for a hung pipeline to come down before it lets a thread finish the job.
constexpr int kTeardownWaitMs = 250;

}  // namespace

// Sinks the floating reference, so this object owns the pipeline and callers may use the raw
// pointer while it lives. bus_ is read from pipeline_, which therefore must be declared before it.
PipelineControl::PipelineControl(GstElement* pipeline, bool detachable)
    : pipeline_(GST_ELEMENT(gst_object_ref_sink(pipeline))),
      bus_(gst_element_get_bus(pipeline_)),
      detachable_(detachable) {}

// Normally brings the pipeline to NULL on this thread, as GStreamer requires before the last
// reference goes. A hung pipeline that may be detached is handed to a thread instead, with a
// bounded wait.
PipelineControl::~PipelineControl() {
    if (hung_ && detachable_) {
        // Bringing down a pipeline that hung can itself take seconds; the window waits a moment,
        // so that the file is usually released when the close returns, and no longer.
        struct Teardown {
            std::mutex mutex;
            std::condition_variable done;
            bool finished = false;
        };
        // Shared with the thread, because this destructor may return after kTeardownWaitMs while
        // the thread still needs the mutex and the condition.
        auto teardown = std::make_shared<Teardown>();
        // Copied to locals because the thread may outlive this object; the references pass to it
        // along with the pointers.
        GstElement* pipeline = pipeline_;
        GstBus* bus = bus_;
        std::thread([pipeline, bus, teardown] {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(bus);
            gst_object_unref(pipeline);
            std::lock_guard lock(teardown->mutex);
            teardown->finished = true;
            teardown->done.notify_all();
        }).detach();
        std::unique_lock lock(teardown->mutex);
        // The predicate covers a thread that finished before the wait began, as well as spurious
        // wake-ups.
        teardown->done.wait_for(lock, std::chrono::milliseconds(kTeardownWaitMs),
                                [&] { return teardown->finished; });
        return;
    }
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(bus_);
    gst_object_unref(pipeline_);
}

// Blocks until the pipeline is ready in PAUSED, reports an error, or timeoutMs runs out. A state
// change that completes at once, or a live one that does not preroll, counts as Ready without
// waiting.
PipelineControl::Preroll PipelineControl::PrerollPaused(int timeoutMs) {
    const GstStateChangeReturn ret = gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    if (ret == GST_STATE_CHANGE_FAILURE) {
        // The error that explains it is on the bus.
        Drain();
        return Preroll::Failed;
    }
    if (ret != GST_STATE_CHANGE_ASYNC) return Preroll::Ready;
    // The deadline is fixed in microseconds (3000 ms becomes 3000000), so messages that do not
    // settle the matter cannot lengthen the wait.
    const gint64 deadline = g_get_monotonic_time() + gint64{timeoutMs} * 1000;
    for (;;) {
        const gint64 left = deadline - g_get_monotonic_time();
        if (left <= 0) break;
        GstMessage* message = gst_bus_timed_pop_filtered(
            bus_, static_cast<GstClockTime>(left) * GST_USECOND,
            static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR));
        if (!message) break;
        const bool error = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
        // Only the pipeline's own ASYNC_DONE means the whole has prerolled; one from another
        // element keeps the loop waiting.
        const bool done = GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline_);
        if (error) lastError_ = ErrorText(message);
        gst_message_unref(message);
        if (error) return Preroll::Failed;
        if (done) return Preroll::Ready;
    }
    // Tells the destructor to take the detached way down, where that is allowed.
    hung_ = true;
    return Preroll::TimedOut;
}

// True means the change was accepted, not that the pipeline already plays; a later failure arrives
// on the bus.
bool PipelineControl::SetPlaying() {
    return gst_element_set_state(pipeline_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

bool PipelineControl::SetPaused() {
    return gst_element_set_state(pipeline_, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

// Leaves the pipeline paused. Neither wait's result is checked, so a slow pipeline does not fail
// the seek, but the two waits together can take twice timeoutMs: 2 seconds for 1000.
bool PipelineControl::Seek(qint64 ms, int timeoutMs) {
    if (!SetPaused()) return false;
    // Waiting for PAUSED first lets the seek land on a prerolled pipeline.
    gst_element_get_state(pipeline_, nullptr, nullptr, static_cast<GstClockTime>(timeoutMs) * GST_MSECOND);
    if (!gst_element_seek_simple(pipeline_, GST_FORMAT_TIME,
                                 static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                 ToNs(ms)))
        return false;
    // A flushing seek makes the sinks preroll again; waiting for that lets a following position
    // query see the new place.
    gst_element_get_state(pipeline_, nullptr, nullptr, static_cast<GstClockTime>(timeoutMs) * GST_MSECOND);
    return true;
}

std::optional<qint64> PipelineControl::PositionMs() const {
    gint64 ns = -1;
    if (!gst_element_query_position(pipeline_, GST_FORMAT_TIME, &ns) || ns < 0) return std::nullopt;
    return ToMs(ns);
}

std::optional<qint64> PipelineControl::DurationMs() const {
    gint64 ns = -1;
    // Unlike a position, a duration of 0 counts as unknown.
    if (!gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &ns) || ns <= 0) return std::nullopt;
    return ToMs(ns);
}

// Empties the bus of ends and errors without waiting and folds them into one event. An error wins
// in either order: an end followed by an error gives Error, and so does the reverse. Of several
// errors, the last one's text is kept.
DeviceEvent PipelineControl::Drain() {
    DeviceEvent event = DeviceEvent::None;
    while (GstMessage* message =
               gst_bus_pop_filtered(bus_, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            lastError_ = ErrorText(message);
            event = DeviceEvent::Error;
        } else if (event == DeviceEvent::None) {
            event = DeviceEvent::EndOfStream;
        }
        gst_message_unref(message);
    }
    return event;
}

}  // namespace saffrel::gst
