// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/GstRuntime.h"

#include <QByteArrayList>

namespace saffrel::gst {

bool EnsureInitialised() {
    static const bool ready = [] {
        GError* error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            g_clear_error(&error);
            return false;
        }
        if (GstPluginFeature* dfb = gst_registry_lookup_feature(gst_registry_get(), "dfbvideosink")) {
            gst_plugin_feature_set_rank(dfb, GST_RANK_NONE);
            gst_object_unref(dfb);
        }
        return true;
    }();
    return ready;
}

GstElement* MakeAudioSink(DeviceUse use) {
    if (use == DeviceUse::Measure) return MakeHiddenSink();
    const QByteArray description = qgetenv("SAFFREL_AUDIO_SINK").trimmed();
    if (!description.isEmpty()) {
        GError* error = nullptr;
        // TRUE gives the bin ghost pads for its unlinked pads, so it can be linked like a single
        // sink. The parser can set an error and still return a bin, so the bin decides and the
        // error is cleared either way.
        GstElement* bin = gst_parse_bin_from_description(description.constData(), TRUE, &error);
        g_clear_error(&error);
        // A description that does not build is a mistake of whoever set it; the program's own
        // choice still plays.
        if (bin) return bin;
    }
    return gst_element_factory_make("autoaudiosink", nullptr);
}

bool ShowsPictures(const QString& platformName, bool haveParkingWindow) {
    // The sink name comes last because asking for it may start the probe, which opens a display
    // connection.
    return platformName == QLatin1String("xcb") && haveParkingWindow && !ScreenVideoSinkName().isEmpty();
}

QString ScreenVideoSinkName() {
    static const QString name = [] {
        QByteArrayList candidates{"ximagesink", "glimagesink"};
        // One of the two by name, so that each can be tried on a machine that has both.
        const QByteArray chosen = qgetenv("SAFFREL_VIDEO_SINK").trimmed();
        if (candidates.contains(chosen)) candidates = {chosen};
        for (const QByteArray& candidate : candidates) {
            GstElement* sink = gst_element_factory_make(candidate.constData(), nullptr);
            if (!sink) continue;
            gst_object_ref_sink(sink);
            // Reaching READY means the sink opened its connection to the display.
            const bool works = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
            gst_element_set_state(sink, GST_STATE_NULL);
            gst_object_unref(sink);
            if (works) return QString::fromLatin1(candidate);
        }
        return QString();
    }();
    return name;
}

GstElement* MakeHiddenSink() {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink) g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

QString ErrorText(GstMessage* error) {
    GError* e = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(error, &e, &debug);
    const QString text = QString::fromUtf8(e ? e->message : "");
    g_clear_error(&e);
    g_free(debug);
    return text;
}

}  // namespace saffrel::gst
