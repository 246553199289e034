// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/GstMediaDevice.h"

#include <gst/gst.h>
#include <gst/video/video-info.h>

#include <QFile>
#include <algorithm>

#include "mediainfo/ByteSource.h"
#include "platform/FluidMidiSource.h"
#include "platform/GstParsePass.h"
#include "platform/GstPipelineControl.h"
#include "platform/GstRuntime.h"
#include "platform/GstVideoOutput.h"
#include "mediainfo/MediaLength.h"
#include "mediainfo/MidiTempoMap.h"

namespace saffrel {
namespace {

// How long a seek may take to settle before the device answers anyway.
constexpr int kSettleMs = 1000;
// playbin's flags for subtitles and visualisations: neither belongs in this player.
constexpr guint kPlayFlagText = 0x4;
constexpr guint kPlayFlagVis = 0x8;

class GstMediaDevice final : public MediaDevice {
  public:
    GstMediaDevice(QString path, DeviceUse use, MediaPlatformOptions options, MediaFormat format)
        : path_(std::move(path)),
          use_(use),
          options_(std::move(options)),
          midi_(format == MediaFormat::Midi),
          // Sound files never hold a picture, and bringing up a screen sink costs an X11 connection
          // and tens of milliseconds: only what may hold one gets it.
          mayShowPicture_(format == MediaFormat::Unknown || format == MediaFormat::Avi) {}

    ~GstMediaDevice() override {
        // The pipeline first: its appsrc renders from the MIDI source until it is down.
        pipeline_.reset();
        midiSource_.reset();
    }

    // What the open does before it answers: a playback device is made ready to play (and fails
    // for a file that cannot be), a measuring device only finds its length.
    MciError Start() {
        if (use_ == DeviceUse::Playback) return EnsurePipeline();
        return LengthMs() ? MciError::None : MciError::InvalidFile;
    }

    MciError Play() override {
        if (const MciError e = EnsurePipeline(); e != MciError::None) return e;
        if (failed_) return MciError::DeviceFailed;
        if (atEnd_) {
            endPending_ = true;
            return MciError::None;
        }
        return pipeline_->SetPlaying() ? MciError::None : MciError::DeviceFailed;
    }

    MciError Pause() override {
        if (!pipeline_) return MciError::None;
        if (failed_) return MciError::DeviceFailed;
        lastPositionMs_ = PositionMs();
        return pipeline_->SetPaused() ? MciError::None : MciError::DeviceFailed;
    }

    MciError Seek(qint64 targetMs) override {
        if (const MciError e = EnsurePipeline(); e != MciError::None) return e;
        if (failed_) return MciError::DeviceFailed;
        const std::optional<qint64> length = LengthMs();
        targetMs = std::max<qint64>(0, targetMs);
        endPending_ = false;
        if (length && targetMs >= *length) {
            pipeline_->SetPaused();
            atEnd_ = true;
            lastPositionMs_ = *length;
            return MciError::None;
        }
        atEnd_ = false;
        if (!pipeline_->Seek(targetMs, kSettleMs)) return MciError::DeviceFailed;
        // An end of stream posted just before the seek belongs to the old position.
        if (pipeline_->Drain() == DeviceEvent::Error) failed_ = true;
        lastPositionMs_ = targetMs;
        return MciError::None;
    }

    qint64 PositionMs() override {
        if (!pipeline_) return lastPositionMs_;
        const std::optional<qint64> length = LengthMs();
        if (atEnd_) return length.value_or(lastPositionMs_);
        if (const std::optional<qint64> position = pipeline_->PositionMs()) lastPositionMs_ = *position;
        if (length) lastPositionMs_ = std::min(lastPositionMs_, *length);
        return lastPositionMs_;
    }

    std::optional<qint64> LengthMs() override {
        if (!lengthKnown_) {
            lengthKnown_ = true;
            length_ = MeasureMediaFile(path_).ms;
            if (!length_ && !midi_) length_ = gst::ParsePassLengthMs(path_, options_.openTimeoutMs);
            if (!length_ && pipeline_) length_ = pipeline_->DurationMs();
        }
        return length_;
    }

    std::optional<QSize> PictureSize() override {
        if (midi_ || EnsurePipeline() != MciError::None) return std::nullopt;
        gint videos = 0;
        g_object_get(pipeline_->Element(), "n-video", &videos, nullptr);
        if (videos <= 0) return std::nullopt;
        GstPad* pad = nullptr;
        g_signal_emit_by_name(pipeline_->Element(), "get-video-pad", 0, &pad);
        if (!pad) return std::nullopt;
        GstCaps* caps = gst_pad_get_current_caps(pad);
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
        return QSize(width, info.height);
    }

    MciError SetWindow(quintptr handle) override {
        if (const MciError e = EnsurePipeline(); e != MciError::None) return e;
        if (video_) video_->SetWindow(handle);
        return MciError::None;
    }

    MciError SetDestination(std::optional<QRect> rect) override {
        if (const MciError e = EnsurePipeline(); e != MciError::None) return e;
        if (video_) video_->SetDestination(rect);
        return MciError::None;
    }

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
    MciError EnsurePipeline() {
        if (pipeline_) return MciError::None;
        if (buildError_ != MciError::None) return buildError_;
        buildError_ = midi_ ? BuildMidi() : BuildPlaybin();
        return buildError_;
    }

    MciError BuildMidi() {
        std::vector<std::byte> bytes;
        {
            const FileBytes file(path_);
            if (file.OpenError() != MciError::None) return file.OpenError();
            if (file.Size() > kMidiByteLimit) return MciError::InvalidFile;
            bytes = file.Read(0, static_cast<std::size_t>(file.Size()));
        }
        const std::span<const std::byte> smf = MidiTempoMap::FindSmf(bytes);
        const std::optional<MidiTempoMap> map = MidiTempoMap::Parse(smf);
        if (!map || map->TrackCount() == 0) return MciError::InvalidFile;
        MciError error = MciError::None;
        midiSource_ =
            gst::FluidMidiSource::Create(std::vector<std::byte>(smf.begin(), smf.end()), *map, error);
        if (!midiSource_) return error;

        GstElement* pipeline = gst_pipeline_new(nullptr);
        GstElement* source = midiSource_->MakeAppSrc();
        GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
        GstElement* resample = gst_element_factory_make("audioresample", nullptr);
        GstElement* sink = gst::MakeAudioSink(use_);
        if (!pipeline || !source || !convert || !resample || !sink) {
            for (GstElement* e : {pipeline, source, convert, resample, sink})
                if (e) gst_object_unref(gst_object_ref_sink(e));
            midiSource_.reset();
            return MciError::DeviceNotReady;
        }
        gst_bin_add_many(GST_BIN(pipeline), source, convert, resample, sink, nullptr);
        gst_element_link_many(source, convert, resample, sink, nullptr);
        pipeline_ = std::make_unique<gst::PipelineControl>(pipeline, false);
        if (pipeline_->PrerollPaused(options_.openTimeoutMs) != gst::PipelineControl::Preroll::Ready) {
            pipeline_.reset();
            midiSource_.reset();
            return MciError::InvalidFile;
        }
        return MciError::None;
    }

    MciError BuildPlaybin() {
        GError* uriError = nullptr;
        gchar* uri = gst_filename_to_uri(QFile::encodeName(path_).constData(), &uriError);
        g_clear_error(&uriError);
        if (!uri) return MciError::FileNotFound;
        GstElement* playbin = gst_element_factory_make("playbin", nullptr);
        if (!playbin) {
            g_free(uri);
            return MciError::DeviceNotReady;
        }
        const quintptr parking = mayShowPicture_ && use_ == DeviceUse::Playback && options_.parkingWindow
                                     ? options_.parkingWindow()
                                     : quintptr{0};
        GstElement* videoSink = nullptr;
        if (mayShowPicture_ && use_ == DeviceUse::Playback &&
            gst::ShowsPictures(options_.platformName, parking != 0)) {
            video_ = std::make_unique<gst::VideoOutput>(gst::ScreenVideoSinkName(), parking);
            videoSink = video_->TakeSink();
            if (!videoSink) video_.reset();
        }
        if (!videoSink) videoSink = gst::MakeHiddenSink();
        guint flags = 0;
        g_object_get(playbin, "flags", &flags, nullptr);
        flags &= ~(kPlayFlagText | kPlayFlagVis);
        g_object_set(playbin, "uri", uri, "flags", flags, "audio-sink", gst::MakeAudioSink(use_),
                     "video-sink", videoSink, nullptr);
        g_free(uri);

        pipeline_ = std::make_unique<gst::PipelineControl>(playbin);
        if (video_) video_->Watch(pipeline_->Bus());
        if (pipeline_->PrerollPaused(options_.openTimeoutMs) != gst::PipelineControl::Preroll::Ready) {
            pipeline_.reset();
            video_.reset();
            return MciError::InvalidFile;
        }
        gint audios = 0;
        gint videos = 0;
        g_object_get(playbin, "n-audio", &audios, "n-video", &videos, nullptr);
        if (audios + videos <= 0) {
            pipeline_.reset();
            video_.reset();
            return MciError::InvalidFile;
        }
        return MciError::None;
    }

    QString path_;
    DeviceUse use_;
    MediaPlatformOptions options_;
    bool midi_;
    bool mayShowPicture_;
    MciError buildError_ = MciError::None;
    std::unique_ptr<gst::FluidMidiSource> midiSource_;
    std::unique_ptr<gst::VideoOutput> video_;
    std::unique_ptr<gst::PipelineControl> pipeline_;
    bool lengthKnown_ = false;
    std::optional<qint64> length_;
    qint64 lastPositionMs_ = 0;
    bool atEnd_ = false;
    bool endPending_ = false;
    bool failed_ = false;
};

class GstMediaDeviceFactory final : public MediaDeviceFactory {
  public:
    explicit GstMediaDeviceFactory(MediaPlatformOptions options) : options_(std::move(options)) {}

    std::unique_ptr<MediaDevice> Open(const QString& path, DeviceUse use, MciError& error) override {
        if (!gst::EnsureInitialised()) {
            error = MciError::DeviceNotReady;
            return nullptr;
        }
        MediaFormat format = MediaFormat::Unknown;
        {
            // Only a regular file is opened, and without blocking: a FIFO would wait for a writer.
            const FileBytes file(path);
            if (file.OpenError() != MciError::None) {
                error = file.OpenError();
                return nullptr;
            }
            if (file.Size() == 0) {
                error = MciError::InvalidFile;
                return nullptr;
            }
            format = SniffMediaFormat(file);
        }
        auto device = std::make_unique<GstMediaDevice>(path, use, options_, format);
        error = device->Start();
        if (error != MciError::None) return nullptr;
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
