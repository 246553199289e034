// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/GstParsePass.h"

#include <gst/gst.h>

#include <QFile>
#include <algorithm>
#include <atomic>

#include "platform/GstPipelineControl.h"
#include "platform/GstRuntime.h"

namespace saffrel::gst {
namespace {

// Lives as long as the pipeline (which may outlive the call when it hangs).
struct PassState {
    std::atomic<gint64> startNs{-1};
    std::atomic<gint64> endNs{-1};
};

// Raises (or, with lower, lowers) seen to value; starts from -1, nothing seen.
void Stretch(std::atomic<gint64>& seen, gint64 value, bool lower) {
    gint64 now = seen.load();
    while ((now < 0 || (lower ? value < now : value > now)) && !seen.compare_exchange_weak(now, value)) {
    }
}

// What one stream's sink has seen: its segment, which says what part of each buffer is shown.
struct StreamState {
    PassState* pass;
    GstSegment segment;
    bool haveSegment = false;
};

void FreeStream(gpointer data) { delete static_cast<StreamState*>(data); }

GstPadProbeReturn OnData(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto& stream = *static_cast<StreamState*>(data);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
            gst_event_copy_segment(event, &stream.segment);
            stream.haveSegment = stream.segment.format == GST_FORMAT_TIME;
        }
        return GST_PAD_PROBE_OK;
    }
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buffer || !GST_BUFFER_PTS_IS_VALID(buffer)) return GST_PAD_PROBE_OK;
    guint64 start = GST_BUFFER_PTS(buffer);
    guint64 end = start;
    if (GST_BUFFER_DURATION_IS_VALID(buffer)) end += GST_BUFFER_DURATION(buffer);
    if (stream.haveSegment) {
        // A player shows only what lies inside the segment (a muxer may start its clock after the
        // first pictures), and counts it in stream time, as its positions are.
        guint64 shownStart = 0;
        guint64 shownEnd = 0;
        if (!gst_segment_clip(&stream.segment, GST_FORMAT_TIME, start, end, &shownStart, &shownEnd))
            return GST_PAD_PROBE_OK;
        start = gst_segment_to_stream_time(&stream.segment, GST_FORMAT_TIME, shownStart);
        end = gst_segment_to_stream_time(&stream.segment, GST_FORMAT_TIME, shownEnd);
        if (start == GST_CLOCK_TIME_NONE || end == GST_CLOCK_TIME_NONE) return GST_PAD_PROBE_OK;
    }
    Stretch(stream.pass->startNs, static_cast<gint64>(start), true);
    Stretch(stream.pass->endNs, static_cast<gint64>(end), false);
    return GST_PAD_PROBE_OK;
}

void OnPadAdded(GstElement* parser, GstPad* pad, gpointer data) {
    GstElement* pipeline = GST_ELEMENT(gst_element_get_parent(parser));
    if (!pipeline) return;
    // Each stream gets a queue: a demuxer feeding two sinks directly stalls as soon as the first
    // sink holds its first buffer. The queue is bounded in bytes only, so interleaving as coarse as
    // a few megabytes still reaches every sink.
    GstElement* queue = gst_element_factory_make("queue", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (queue && sink) {
        g_object_set(queue, "max-size-buffers", 0u, "max-size-time", guint64{0}, "max-size-bytes", 16u << 20,
                     nullptr);
        g_object_set(sink, "sync", FALSE, nullptr);
        gst_bin_add_many(GST_BIN(pipeline), queue, sink, nullptr);
        gst_element_link(queue, sink);
        GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
        auto* stream = new StreamState{static_cast<PassState*>(data), {}, false};
        gst_segment_init(&stream->segment, GST_FORMAT_UNDEFINED);
        gst_pad_add_probe(
            sinkPad,
            static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
            OnData, stream, FreeStream);
        gst_object_unref(sinkPad);
        GstPad* queuePad = gst_element_get_static_pad(queue, "sink");
        gst_pad_link(pad, queuePad);
        gst_object_unref(queuePad);
        gst_element_sync_state_with_parent(sink);
        gst_element_sync_state_with_parent(queue);
    } else {
        for (GstElement* e : {queue, sink})
            if (e) gst_object_unref(gst_object_ref_sink(e));
    }
    gst_object_unref(pipeline);
}

void FreeState(gpointer data) { delete static_cast<PassState*>(data); }

}  // namespace

std::optional<qint64> ParsePassLengthMs(const QString& path, int timeoutMs) {
    if (!EnsureInitialised()) return std::nullopt;
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* parser = gst_element_factory_make("parsebin", nullptr);
    if (!pipeline || !source || !parser) {
        for (GstElement* e : {pipeline, source, parser})
            if (e) gst_object_unref(gst_object_ref_sink(e));
        return std::nullopt;
    }
    auto* state = new PassState;
    g_object_set_data_full(G_OBJECT(pipeline), "saffrel-parse-pass", state, FreeState);
    g_object_set(source, "location", QFile::encodeName(path).constData(), nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, parser, nullptr);
    gst_element_link(source, parser);
    g_signal_connect(parser, "pad-added", G_CALLBACK(OnPadAdded), state);

    PipelineControl control(pipeline);
    if (control.PrerollPaused(timeoutMs) != PipelineControl::Preroll::Ready) return std::nullopt;
    // The demuxer's own duration is an estimate (MPEG program streams guess it from the clock
    // references at both ends); the pass to the end is the truth, the estimate what is left when the
    // pass takes too long.
    const std::optional<qint64> estimate = control.DurationMs();
    if (!control.SetPlaying()) return estimate;
    GstMessage* message =
        gst_bus_timed_pop_filtered(control.Bus(), static_cast<GstClockTime>(timeoutMs) * GST_MSECOND,
                                   static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (!message) {
        control.Abandon();
        return estimate;
    }
    const bool ended = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    gst_message_unref(message);
    const gint64 end = state->endNs.load();
    // Streams that do not start at 0 (MPEG program streams start where their clock did) are as long
    // as they play: from their first picture or sound on.
    const gint64 start = std::max<gint64>(0, state->startNs.load());
    if (!ended || end <= start) return estimate;
    return ToMs(end - start);
}

}  // namespace saffrel::gst
