// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/MciInterpreter.h"

#include <utility>

namespace saffrel {
namespace {

// Turns command strings into calls on the device open under an alias, and their outcomes into
// error numbers. SendString parses the text and hands the command to Run, which serves "open" and
// "close all" without an existing device; for the other verbs it finds the device, refreshes its
// recorded mode and calls it. Devices and modes live together in devices_, and each access by
// alias folds case first, so "Movie" and "MOVIE" name one device.
QString Key(const QString& alias) { return alias.toCaseFolded(); }

MciError ErrorOf(DeviceError error) {
    switch (error) {
        case DeviceError::None:
            return MciError::None;
        case DeviceError::FileNotFound:
            return MciError::FileNotFound;
        case DeviceError::InvalidFile:
            return MciError::InvalidFile;
        case DeviceError::DeviceNotReady:
            return MciError::DeviceNotReady;
        case DeviceError::DeviceLocked:
            return MciError::DeviceLocked;
        case DeviceError::DeviceFailed:
            return MciError::DeviceFailed;
    }
    // Reached only by a value outside the enumerators above; it counts as a failure so that it
    // cannot pass for success.
    return MciError::DeviceFailed;
}

}  // namespace

MciInterpreter::MciInterpreter(std::unique_ptr<MediaDeviceFactory> factory, QStringList measuringAliases)
    : factory_(std::move(factory)), measuringAliases_(std::move(measuringAliases)) {}

MciInterpreter::~MciInterpreter() = default;

int MciInterpreter::SendString(const QString& command, QString* answer, int answerCapacity) {
    // Emptied before anything can fail, so the reply of an earlier command never survives an
    // error.
    if (answer) answer->clear();
    const MciParseResult parsed = ParseMciCommand(command);
    if (parsed.error != MciError::None) return ErrorNumber(parsed.error);
    QString reply;
    const MciError error = Run(parsed.command, reply);
    if (error != MciError::None) return ErrorNumber(error);
    // A capacity of 10 lets 9 characters through. Without the qMax, a capacity of 0 would ask for
    // left(-1), which returns the whole string.
    if (answer) *answer = reply.left(qMax(0, answerCapacity - 1));
    return 0;
}

// The aliases come back case-folded and in the map's sorted order, not as the open commands
// spelled them.
QStringList MciInterpreter::OpenAliases() const {
    QStringList aliases;
    for (const auto& [key, device] : devices_) aliases << key;
    return aliases;
}

// The pointer leads into devices_: later insertions leave it valid, erasing its entry or clearing
// the map does not.
MciInterpreter::Device* MciInterpreter::Find(const QString& alias) {
    const auto it = devices_.find(Key(alias));
    return it == devices_.end() ? nullptr : &it->second;
}

void MciInterpreter::Refresh(Device& device) {
    if (device.media->TakeEvent() != DeviceEvent::None) device.mode = Mode::Stopped;
}

MciError MciInterpreter::Open(const MciCommand& command) {
    // A second open under a busy alias leaves the open device exactly as it was.
    if (Find(command.alias)) return MciError::DuplicateAlias;
    const DeviceUse use = measuringAliases_.contains(command.alias, Qt::CaseInsensitive)
                              ? DeviceUse::Measure
                              : DeviceUse::Playback;
    DeviceError error = DeviceError::None;
    std::unique_ptr<MediaDevice> media = factory_->Open(command.path, use, parsers_, error);
    // A factory that returns no device and names no error must not end in None, which the caller
    // would read as success.
    if (!media) return error == DeviceError::None ? MciError::InvalidFile : ErrorOf(error);
    // The entry is made only once the device exists, so a failed open leaves the alias free.
    devices_[Key(command.alias)] = Device{std::move(media), Mode::Stopped};
    return MciError::None;
}

MciError MciInterpreter::Run(const MciCommand& command, QString& answer) {
    if (command.verb == MciVerb::Open) return Open(command);
    if (command.verb == MciVerb::Close && command.all) {
        // Succeeds with nothing open too, whereas closing a single unknown alias answers
        // InvalidDeviceName.
        devices_.clear();
        return MciError::None;
    }
    Device* device = Find(command.alias);
    if (!device) return MciError::InvalidDeviceName;
    // Comes before the verb acts: an end of stream still pending from earlier could otherwise be
    // taken after a new "play" and mark it stopped.
    Refresh(*device);
    MediaDevice& media = *device->media;

    switch (command.verb) {
        case MciVerb::Open:
            break;
        case MciVerb::Close:
            // Destroys the device, so neither device nor media may be used after this.
            devices_.erase(Key(command.alias));
            return MciError::None;
        case MciVerb::Play: {
            const MciError e = ErrorOf(media.Play());
            if (e == MciError::None) device->mode = Mode::Playing;
            return e;
        }
        case MciVerb::Pause: {
            const MciError e = ErrorOf(media.Pause());
            if (e == MciError::None) device->mode = Mode::Paused;
            return e;
        }
        case MciVerb::Stop: {
            // Stop makes the same device call as pause and differs only in the recorded mode. No
            // seek is made here; going back to the start takes a command of its own.
            const MciError e = ErrorOf(media.Pause());
            if (e == MciError::None) device->mode = Mode::Stopped;
            return e;
        }
        case MciVerb::Seek: {
            const MciError e =
                ErrorOf(media.Seek(command.seekTarget ? static_cast<qint64>(*command.seekTarget) : 0));
            if (e == MciError::None) device->mode = Mode::Stopped;
            return e;
        }
        case MciVerb::Status:
            switch (command.statusItem) {
                case MciStatusItem::Mode:
                    answer = device->mode == Mode::Playing  ? QStringLiteral("playing")
                             : device->mode == Mode::Paused ? QStringLiteral("paused")
                                                            : QStringLiteral("stopped");
                    return MciError::None;
                case MciStatusItem::Position:
                    answer = QString::number(media.PositionMs());
                    return MciError::None;
                case MciStatusItem::Length: {
                    const std::optional<qint64> length = media.LengthMs();
                    // An unknown length is an error, so that it is not mistaken for a length of 0.
                    if (!length) return MciError::DeviceNotReady;
                    answer = QString::number(*length);
                    return MciError::None;
                }
            }
            break;
        case MciVerb::Set:
            // Milliseconds are the only time format, and the one every device starts with.
            return MciError::None;
        case MciVerb::Where: {
            const std::optional<QSize> size = media.PictureSize();
            if (!size) return MciError::UnsupportedFunction;
            // A picture of 640 by 480 answers "0 0 640 480"; MovieBaseSize reads the size from the
            // third and fourth numbers.
            answer = QStringLiteral("0 0 %1 %2").arg(size->width()).arg(size->height());
            return MciError::None;
        }
        case MciVerb::Window:
            // A command without a handle and one with handle 0 reach the device alike.
            return ErrorOf(media.SetWindow(command.windowHandle.value_or(0)));
        case MciVerb::Put:
            return ErrorOf(media.SetDestination(command.destination));
    }
    return MciError::UnrecognizedCommand;
}

}  // namespace saffrel
