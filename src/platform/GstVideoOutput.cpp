// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/GstVideoOutput.h"

#include <gst/video/videooverlay.h>

#include <mutex>

namespace saffrel::gst {

// What the sink draws into, shared by the user-interface thread and the streaming threads that
// ask for a window. The sink is never called with the lock held: a sink may hold its own lock
// while it asks.
struct VideoTarget {
    std::mutex mutex;
    quintptr parking = 0;
    quintptr window = 0;  // 0: the parking window
    std::optional<QRect> destination;
    // Raised under the mutex with each change of window or destination, which is how Apply notices
    // that what it sent is out of date.
    unsigned generation = 0;
    GstVideoOverlay* overlay = nullptr;  // the element that draws, referenced
    GstElement* size = nullptr;          // the capsfilter that scales for ximagesink, referenced

    ~VideoTarget() {
        if (overlay) gst_object_unref(overlay);
        if (size) gst_object_unref(size);
    }

    // Hands the current window and rectangle to the overlay until no change slipped in between.
    void Apply(GstVideoOverlay* to, bool expose) {
        for (;;) {
            std::unique_lock lock(mutex);
            const unsigned seen = generation;
            const quintptr handle = window ? window : parking;
            const std::optional<QRect> rect = destination;
            lock.unlock();
            gst_video_overlay_set_window_handle(to, handle);
            if (rect)
                gst_video_overlay_set_render_rectangle(to, rect->x(), rect->y(), rect->width(),
                                                       rect->height());
            else
                gst_video_overlay_set_render_rectangle(to, -1, -1, -1, -1);
            if (expose) gst_video_overlay_expose(to);
            lock.lock();
            if (generation == seen) return;
        }
    }
};

namespace {

// The GL display the first OpenGL picture output opened, kept for the program's life and handed to
// every later one. Each output would otherwise open a display of its own, and the GL driver keeps
// what every display it saw allocated (some 17 MB for each start of a video) until the process ends.
constexpr const char* kGlDisplayContext = "gst.gl.GLDisplay";

std::mutex& SharedDisplayMutex() {
    static std::mutex mutex;
    return mutex;
}

GstContext*& SharedDisplaySlot() {
    static GstContext* context = nullptr;
    return context;
}

// A new reference to the kept display, or null before the first output made one.
GstContext* SharedDisplay() {
    std::lock_guard lock(SharedDisplayMutex());
    GstContext* context = SharedDisplaySlot();
    return context ? gst_context_ref(context) : nullptr;
}

void KeepDisplayOf(GstMessage* message) {
    GstContext* context = nullptr;
    gst_message_parse_have_context(message, &context);
    if (!context) return;
    std::lock_guard lock(SharedDisplayMutex());
    if (!SharedDisplaySlot() && g_strcmp0(gst_context_get_context_type(context), kGlDisplayContext) == 0)
        SharedDisplaySlot() = context;
    else
        gst_context_unref(context);
}

void OfferDisplayTo(GstMessage* message) {
    const gchar* type = nullptr;
    if (!gst_message_parse_context_type(message, &type) || g_strcmp0(type, kGlDisplayContext) != 0) return;
    if (GstContext* context = SharedDisplay()) {
        gst_element_set_context(GST_ELEMENT(GST_MESSAGE_SRC(message)), context);
        gst_context_unref(context);
    }
}

GstBusSyncReply OnSyncMessage(GstBus*, GstMessage* message, gpointer data) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_HAVE_CONTEXT) {
        KeepDisplayOf(message);
        return GST_BUS_PASS;
    }
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_NEED_CONTEXT) {
        OfferDisplayTo(message);
        return GST_BUS_PASS;
    }
    if (!gst_is_video_overlay_prepare_window_handle_message(message)) return GST_BUS_PASS;
    auto& target = **static_cast<std::shared_ptr<VideoTarget>*>(data);
    target.Apply(GST_VIDEO_OVERLAY(GST_MESSAGE_SRC(message)), false);
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void ForgetTarget(gpointer data) { delete static_cast<std::shared_ptr<VideoTarget>*>(data); }

GstCaps* SizeCaps(const std::optional<QRect>& rect) {
    // Caps without a width and height accept any size, so the scaler has nothing to change. An
    // empty rectangle takes this way too, because a size of 0 could not be negotiated.
    if (!rect || rect->width() <= 0 || rect->height() <= 0) return gst_caps_new_empty_simple("video/x-raw");
    return gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, rect->width(), "height", G_TYPE_INT,
                               rect->height(), nullptr);
}

}  // namespace

VideoOutput::VideoOutput(const QString& sinkName, quintptr parking)
    : target_(std::make_shared<VideoTarget>()) {
    target_->parking = parking;
    GstElement* drawer = gst_element_factory_make(sinkName.toLatin1().constData(), nullptr);
    if (!drawer || !GST_IS_VIDEO_OVERLAY(drawer)) {
        if (drawer) gst_object_unref(gst_object_ref_sink(drawer));
        return;
    }
    target_->overlay = GST_VIDEO_OVERLAY(gst_object_ref(drawer));
    if (sinkName != QLatin1String("ximagesink")) {
        sink_ = drawer;
        return;
    }
    GstElement* bin = gst_bin_new(nullptr);
    GstElement* scale = gst_element_factory_make("videoscale", nullptr);
    GstElement* size = gst_element_factory_make("capsfilter", nullptr);
    if (!scale || !size) {
        // Without a scaler the picture still shows, at its own size.
        if (scale) gst_object_unref(gst_object_ref_sink(scale));
        if (size) gst_object_unref(gst_object_ref_sink(size));
        gst_object_unref(gst_object_ref_sink(bin));
        sink_ = drawer;
        return;
    }
    target_->size = GST_ELEMENT(gst_object_ref(size));
    gst_bin_add_many(GST_BIN(bin), scale, size, drawer, nullptr);
    gst_element_link_many(scale, size, drawer, nullptr);
    GstPad* pad = gst_element_get_static_pad(scale, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", pad));
    gst_object_unref(pad);
    sink_ = bin;
}

VideoOutput::~VideoOutput() {
    // Only a sink that nobody took is still here; sinking the floating reference first lets the
    // unref free it.
    if (sink_) gst_object_unref(gst_object_ref_sink(sink_));
}

GstElement* VideoOutput::TakeSink() {
    GstElement* sink = sink_;
    sink_ = nullptr;
    // Sets the window before the sink is handed over. A second call returns null, since ownership
    // has already passed on.
    if (sink && target_->overlay) target_->Apply(target_->overlay, false);
    return sink;
}

void VideoOutput::Watch(GstElement* pipeline, GstBus* bus) {
    gst_bus_set_sync_handler(bus, OnSyncMessage, new std::shared_ptr<VideoTarget>(target_), ForgetTarget);
    if (GstContext* display = SharedDisplay()) {
        gst_element_set_context(pipeline, display);
        gst_context_unref(display);
    }
}

void VideoOutput::SetWindow(quintptr handle) {
    {
        // The lock must end with this block: Apply takes the same mutex, which is not recursive.
        std::lock_guard lock(target_->mutex);
        target_->window = handle;
        ++target_->generation;
    }
    if (target_->overlay) target_->Apply(target_->overlay, true);
}

void VideoOutput::SetDestination(std::optional<QRect> rect) {
    {
        std::lock_guard lock(target_->mutex);
        target_->destination = rect;
        ++target_->generation;
    }
    if (target_->size) {
        GstCaps* caps = SizeCaps(rect);
        g_object_set(target_->size, "caps", caps, nullptr);
        gst_caps_unref(caps);
    }
    if (target_->overlay) target_->Apply(target_->overlay, true);
}

}  // namespace saffrel::gst
