// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/GstMediaDevice.h"

#include <gst/gst.h>
#include <gst/video/video-info.h>

#include <QFile>
#include <algorithm>

#include "platform/FluidMidiSource.h"
#include "platform/GstParsePass.h"
#include "platform/GstPipelineControl.h"
#include "platform/GstRuntime.h"
#include "platform/GstVideoOutput.h"

namespace saffrel {
namespace {

// How long a seek may take to settle before the device answers anyway.
constexpr int kSettleMs = 1000;
// playbin's flags for subtitles and visualisations: neither belongs in this player.
constexpr guint kPlayFlagText = 0x4;
constexpr guint kPlayFlagVis = 0x8;

// Drives one file through a pipeline that EnsurePipeline builds on first need. The calls that move
// playback share three flags: atEnd_ holds the device at the end without asking the pipeline,
// endPending_ owes the caller one end-of-stream event, and failed_ makes Play, Pause and Seek
// answer DeviceFailed. Callers see times counted from startMs_; the pipeline's own times are
// converted in Seek and PositionMs.
class GstMediaDevice final : public MediaDevice {
  public:
    GstMediaDevice(QString path, DeviceUse use, MediaPlatformOptions options, MediaKind kind,
                   const MediaFileReader& reader)
        : path_(std::move(path)),
          use_(use),
          options_(std::move(options)),
          reader_(reader),
          midi_(kind == MediaKind::Midi),
          // Sound files never hold a picture, and bringing up a screen sink costs an X11 connection
          // and tens of milliseconds: only what may hold one gets it.
          mayShowPicture_(kind == MediaKind::Unknown || kind == MediaKind::Video) {}

    ~GstMediaDevice() override {
        // The pipeline first: its appsrc renders from the MIDI source until it is down.
        pipeline_.reset();
        // video_ needs no reset here: as a member it is destroyed after this body, when the
        // pipeline is already gone.
        midiSource_.reset();
    }

    // What the open does before it answers: a playback device is made ready to play (and fails
    // for a file that cannot be), a measuring device only finds its length.
    DeviceError Start() {
        // Measuring builds no pipeline here, so LengthMs has just the reader and, for files other
        // than MIDI, the parse pass to go by.
        if (use_ == DeviceUse::Playback) return EnsurePipeline();
        return LengthMs() ? DeviceError::None : DeviceError::InvalidFile;
    }

    // At the end the pipeline is left alone and an end of stream is queued instead. After a seek
    // to the full length, for instance, Play answers None and the next TakeEvent reports
    // EndOfStream.
    DeviceError Play() override {
        if (const DeviceError e = EnsurePipeline(); e != DeviceError::None) return e;
        if (failed_) return DeviceError::DeviceFailed;
        if (atEnd_) {
            endPending_ = true;
            return DeviceError::None;
        }
        return pipeline_->SetPlaying() ? DeviceError::None : DeviceError::DeviceFailed;
    }

    DeviceError Pause() override {
        // Without a pipeline nothing can be playing, so this succeeds without building one.
        if (!pipeline_) return DeviceError::None;
        if (failed_) return DeviceError::DeviceFailed;
        lastPositionMs_ = PositionMs();
        return pipeline_->SetPaused() ? DeviceError::None : DeviceError::DeviceFailed;
    }

    // Leaves the device paused in both branches; the caller has to call Play to go on. A negative
    // target counts as 0, and a target at or past a known length parks the device at its end: with
    // a length of 10000, a seek to 12000 leaves the position at 10000.
    DeviceError Seek(qint64 targetMs) override {
        if (const DeviceError e = EnsurePipeline(); e != DeviceError::None) return e;
        if (failed_) return DeviceError::DeviceFailed;
        const std::optional<qint64> length = LengthMs();
        targetMs = std::max<qint64>(0, targetMs);
        // An end still owed from a Play at the old position must not be reported after the move.
        endPending_ = false;
        if (length && targetMs >= *length) {
            pipeline_->SetPaused();
            atEnd_ = true;
            lastPositionMs_ = *length;
            return DeviceError::None;
        }
        atEnd_ = false;
        // The pipeline counts in the stream's own time: with startMs_ at 500, a target of 2000 is
        // sought as 2500.
        if (!pipeline_->Seek(targetMs + startMs_, kSettleMs)) return DeviceError::DeviceFailed;
        // An end of stream posted just before the seek belongs to the old position.
        if (pipeline_->Drain() == DeviceEvent::Error) failed_ = true;
        lastPositionMs_ = targetMs;
        return DeviceError::None;
    }

    // The result stays between 0 and the length, when that is known. With startMs_ at 500 and a
    // length of 10000, a pipeline time of 2500 gives 2000, and 10540 gives 10040, cut to 10000.
    // When the pipeline cannot tell its position, the last known one stands in.
    qint64 PositionMs() override {
        if (!pipeline_) return lastPositionMs_;
        const std::optional<qint64> length = LengthMs();
        if (atEnd_) return length.value_or(lastPositionMs_);
        if (const std::optional<qint64> position = pipeline_->PositionMs())
            lastPositionMs_ = std::max<qint64>(0, *position - startMs_);
        if (length) lastPositionMs_ = std::min(lastPositionMs_, *length);
        return lastPositionMs_;
    }

    // Asks the cheapest source first: the reader, then a parse pass, then the pipeline's own
    // duration if one is built. The first call can block for the parse pass, which may use
    // openTimeoutMs once to preroll and again to run; Seek and PositionMs can be that first call.
    std::optional<qint64> LengthMs() override {
        if (!lengthKnown_) {
            // Set before the attempts, so that an empty result is kept too and a file of unknown
            // length is not parsed again on every position query.
            lengthKnown_ = true;
            length_ = reader_.LengthMs(path_);
            if (!length_ && !midi_) length_ = gst::ParsePassLengthMs(path_, options_.openTimeoutMs);
            if (!length_ && pipeline_) length_ = pipeline_->DurationMs();
        }
        return length_;
    }

    // Looks at the first video stream only. The size comes from the caps negotiated on its pad, so
    // the pipeline must have prerolled, and a pad without caps yet gives no size.
    std::optional<QSize> PictureSize() override {
        if (midi_ || EnsurePipeline() != DeviceError::None) return std::nullopt;
        gint videos = 0;
        g_object_get(pipeline_->Element(), "n-video", &videos, nullptr);
        if (videos <= 0) return std::nullopt;
        GstPad* pad = nullptr;
        g_signal_emit_by_name(pipeline_->Element(), "get-video-pad", 0, &pad);
        if (!pad) return std::nullopt;
        GstCaps* caps = gst_pad_get_current_caps(pad);
        // The signal and the caps getter each hand over a reference, so both are released here
        // before any later return.
        gst_object_unref(pad);
        if (!caps) return std::nullopt;
        GstVideoInfo info;
        const bool ok = gst_video_info_from_caps(&info, caps);
        gst_caps_unref(caps);
        if (!ok || info.width <= 0 || info.height <= 0) return std::nullopt;
        // The size it is shown at: pixels that are not square widen or narrow the picture.
        const int width =
            info.par_n > 0 && info.par_d > 0
                ? static_cast<int>(gst_util_uint64_scale_int(info.width, info.par_n, info.par_d))
                : info.width;
        // The height stays as coded and the width takes the whole correction: 720x576 with a pixel
        // aspect of 16:15 is reported as 768x576.
        return QSize(width, info.height);
    }

    DeviceError SetWindow(quintptr handle) override {
        if (const DeviceError e = EnsurePipeline(); e != DeviceError::None) return e;
        // MIDI, sound files, measuring devices and platforms without pictures have no video_; for
        // them the call succeeds and does nothing.
        if (video_) video_->SetWindow(handle);
        return DeviceError::None;
    }

    DeviceError SetDestination(std::optional<QRect> rect) override {
        if (const DeviceError e = EnsurePipeline(); e != DeviceError::None) return e;
        if (video_) video_->SetDestination(rect);
        return DeviceError::None;
    }

    // The queued end goes out first, and once, without touching the bus. Events from the bus also
    // update the flags, so after an end of stream PositionMs reports the length and Play queues
    // another end.
    DeviceEvent TakeEvent() override {
        if (endPending_) {
            endPending_ = false;
            return DeviceEvent::EndOfStream;
        }
        if (!pipeline_) return DeviceEvent::None;
        const DeviceEvent event = pipeline_->Drain();
        if (event == DeviceEvent::EndOfStream) atEnd_ = true;
        if (event == DeviceEvent::Error) failed_ = true;
        return event;
    }

  private:
    // A failed build is remembered and its error returned from then on; it is not tried again for
    // this device.
    DeviceError EnsurePipeline() {
        if (pipeline_) return DeviceError::None;
        if (buildError_ != DeviceError::None) return buildError_;
        buildError_ = midi_ ? BuildMidi() : BuildPlaybin();
        return buildError_;
    }

    DeviceError BuildMidi() {
        MidiSequence sequence;
        if (const DeviceError e = reader_.ReadMidi(path_, sequence); e != DeviceError::None) return e;
        DeviceError error = DeviceError::None;
        midiSource_ = gst::FluidMidiSource::Create(std::move(sequence), error);
        if (!midiSource_) return error;

        GstElement* pipeline = gst_pipeline_new(nullptr);
        GstElement* source = midiSource_->MakeAppSrc();
        GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
        GstElement* resample = gst_element_factory_make("audioresample", nullptr);
        GstElement* sink = gst::MakeAudioSink(use_);
        if (!pipeline || !source || !convert || !resample || !sink) {
            // New elements carry a floating reference. Sinking it first makes it an ordinary one,
            // so the unref frees the element whichever of the five could not be made.
            for (GstElement* e : {pipeline, source, convert, resample, sink})
                if (e) gst_object_unref(gst_object_ref_sink(e));
            midiSource_.reset();
            return DeviceError::DeviceNotReady;
        }
        // From here the bin owns the four elements, and the pipeline's release covers them.
        gst_bin_add_many(GST_BIN(pipeline), source, convert, resample, sink, nullptr);
        gst_element_link_many(source, convert, resample, sink, nullptr);
        // Passing false keeps the teardown on this thread even after a hang. A detached one could
        // still be asking the appsrc for data after midiSource_ is destroyed.
        pipeline_ = std::make_unique<gst::PipelineControl>(pipeline, false);
        if (pipeline_->PrerollPaused(options_.openTimeoutMs) != gst::PipelineControl::Preroll::Ready) {
            // The same order as in the destructor: the appsrc must stop before the source it calls
            // goes.
            pipeline_.reset();
            midiSource_.reset();
            return DeviceError::InvalidFile;
        }
        return DeviceError::None;
    }

    DeviceError BuildPlaybin() {
        GError* uriError = nullptr;
        gchar* uri = gst_filename_to_uri(QFile::encodeName(path_).constData(), &uriError);
        g_clear_error(&uriError);
        if (!uri) return DeviceError::FileNotFound;
        GstElement* playbin = gst_element_factory_make("playbin", nullptr);
        if (!playbin) {
            g_free(uri);
            return DeviceError::DeviceNotReady;
        }
        // The parking window is asked for only when a picture could be drawn; 0 stands for no
        // window.
        const quintptr parking = mayShowPicture_ && use_ == DeviceUse::Playback && options_.parkingWindow
                                     ? options_.parkingWindow()
                                     : quintptr{0};
        GstElement* videoSink = nullptr;
        if (mayShowPicture_ && use_ == DeviceUse::Playback &&
            gst::ShowsPictures(options_.platformName, parking != 0)) {
            video_ = std::make_unique<gst::VideoOutput>(gst::ScreenVideoSinkName(), parking);
            videoSink = video_->TakeSink();
            // Without a usable sink the file still opens, its picture going to the hidden sink
            // below.
            if (!videoSink) video_.reset();
        }
        // A video sink is set in every case, because playbin would otherwise choose one itself and
        // might open its own window.
        if (!videoSink) videoSink = gst::MakeHiddenSink();
        guint flags = 0;
        g_object_get(playbin, "flags", &flags, nullptr);
        // The flags are read first and two bits cleared, which leaves playbin's other defaults as
        // they are.
        flags &= ~(kPlayFlagText | kPlayFlagVis);
        g_object_set(playbin, "uri", uri, "flags", flags, "audio-sink", gst::MakeAudioSink(use_),
                     "video-sink", videoSink, nullptr);
        g_free(uri);

        pipeline_ = std::make_unique<gst::PipelineControl>(playbin);
        // Watching starts before the preroll, so it covers what the pipeline does on its way to
        // PAUSED.
        if (video_) video_->Watch(pipeline_->Element(), pipeline_->Bus());
        if (pipeline_->PrerollPaused(options_.openTimeoutMs) != gst::PipelineControl::Preroll::Ready) {
            pipeline_.reset();
            video_.reset();
            return DeviceError::InvalidFile;
        }
        gint audios = 0;
        gint videos = 0;
        g_object_get(playbin, "n-audio", &audios, "n-video", &videos, nullptr);
        // The stream counts are known only after the preroll. A file can preroll and still hold
        // neither sound nor picture, and then there is nothing to play.
        if (audios + videos <= 0) {
            pipeline_.reset();
            video_.reset();
            return DeviceError::InvalidFile;
        }
        // A stream whose clock starts later than 0 (MPEG program streams) is ready at its first
        // picture or sound: the place it starts from is the 0 of every position and seek.
        startMs_ = std::max<qint64>(0, pipeline_->PositionMs().value_or(0));
        return DeviceError::None;
    }

    QString path_;
    DeviceUse use_;
    MediaPlatformOptions options_;
    // Held by reference and used long after the open, so the reader must outlive the device.
    const MediaFileReader& reader_;
    bool midi_;
    bool mayShowPicture_;
    DeviceError buildError_ = DeviceError::None;
    // Members are destroyed in reverse order, so pipeline_ has to stay declared after midiSource_
    // and video_, which its elements use.
    std::unique_ptr<gst::FluidMidiSource> midiSource_;
    std::unique_ptr<gst::VideoOutput> video_;
    std::unique_ptr<gst::PipelineControl> pipeline_;
    bool lengthKnown_ = false;
    std::optional<qint64> length_;
    qint64 lastPositionMs_ = 0;
    qint64 startMs_ = 0;  // the stream's own time at its first picture or sound
    bool atEnd_ = false;
    bool endPending_ = false;
    // Set by an error from the bus and not cleared again: the device has to be reopened.
    bool failed_ = false;
};

class GstMediaDeviceFactory final : public MediaDeviceFactory {
  public:
    explicit GstMediaDeviceFactory(MediaPlatformOptions options) : options_(std::move(options)) {}

    std::unique_ptr<MediaDevice> Open(const QString& path, DeviceUse use, const MediaFileReader& reader,
                                      DeviceError& error) override {
        // Has to come before any other GStreamer call, including those made while the device
        // starts.
        if (!gst::EnsureInitialised()) {
            error = DeviceError::DeviceNotReady;
            return nullptr;
        }
        // Only a regular file is opened, and without blocking: a FIFO would wait for a writer.
        MediaKind kind = MediaKind::Unknown;
        error = reader.Examine(path, kind);
        if (error != DeviceError::None) return nullptr;
        // Each device gets its own copy of the options, but shares the caller's reader.
        auto device = std::make_unique<GstMediaDevice>(path, use, options_, kind, reader);
        error = device->Start();
        // The half-started device is destroyed on this return, which also brings down whatever it
        // had built.
        if (error != DeviceError::None) return nullptr;
        return device;
    }

  private:
    MediaPlatformOptions options_;
};

}  // namespace

std::unique_ptr<MediaDeviceFactory> MakeGstMediaDeviceFactory(MediaPlatformOptions options) {
    return std::make_unique<GstMediaDeviceFactory>(std::move(options));
}

}  // namespace saffrel
