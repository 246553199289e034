// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/GstParsePass.h"

#include <gst/gst.h>

#include <QFile>
#include <atomic>

#include "platform/GstPipelineControl.h"
#include "platform/GstRuntime.h"

namespace saffrel::gst {
namespace {

// Lives as long as the pipeline (which may outlive the call when it hangs).
struct PassState {
    std::atomic<gint64> endNs{-1};
};

GstPadProbeReturn OnBuffer(GstPad*, GstPadProbeInfo* info, gpointer data) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (buffer && GST_BUFFER_PTS_IS_VALID(buffer)) {
        gint64 end = static_cast<gint64>(GST_BUFFER_PTS(buffer));
        if (GST_BUFFER_DURATION_IS_VALID(buffer)) end += static_cast<gint64>(GST_BUFFER_DURATION(buffer));
        auto& state = *static_cast<PassState*>(data);
        gint64 seen = state.endNs.load();
        while (end > seen && !state.endNs.compare_exchange_weak(seen, end)) {
        }
    }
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
        gst_pad_add_probe(sinkPad, GST_PAD_PROBE_TYPE_BUFFER, OnBuffer, data, nullptr);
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
    if (!ended || end <= 0) return estimate;
    return ToMs(end);
}

}  // namespace saffrel::gst
