// SPDX-License-Identifier: GPL-3.0-or-later
// Command strings of the media service. The first byte picks the check: odd, the rest is a path
// put between the quotes of an open command, which must come back out exactly; even, the rest is a
// whole command, run through an interpreter over a device that answers everything.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "player/MciCommand.h"
#include "player/MciInterpreter.h"

namespace {

class QuietDevice final : public saffrel::MediaDevice {
  public:
    saffrel::DeviceError Play() override { return saffrel::DeviceError::None; }
    saffrel::DeviceError Pause() override { return saffrel::DeviceError::None; }
    saffrel::DeviceError Seek(qint64) override { return saffrel::DeviceError::None; }
    qint64 PositionMs() override { return 1; }
    std::optional<qint64> LengthMs() override { return 2; }
    std::optional<QSize> PictureSize() override { return QSize(3, 4); }
    saffrel::DeviceError SetWindow(quintptr) override { return saffrel::DeviceError::None; }
    saffrel::DeviceError SetDestination(std::optional<QRect>) override { return saffrel::DeviceError::None; }
    saffrel::DeviceEvent TakeEvent() override { return saffrel::DeviceEvent::EndOfStream; }
};

class QuietFactory final : public saffrel::MediaDeviceFactory {
  public:
    std::unique_ptr<saffrel::MediaDevice> Open(const QString&, saffrel::DeviceUse,
                                               const saffrel::MediaFileReader&,
                                               saffrel::DeviceError&) override {
        return std::make_unique<QuietDevice>();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    if (data[0] & 1) {
        if (text.isEmpty()) return 0;
        const saffrel::MciParseResult r =
            saffrel::ParseMciCommand(QStringLiteral("open \"") + text + QStringLiteral("\" alias MCI"));
        if (r.error != saffrel::MciError::None || r.command.path != text ||
            r.command.alias != QStringLiteral("MCI"))
            std::abort();
        return 0;
    }
    static saffrel::MciInterpreter mci(std::make_unique<QuietFactory>());
    mci.SendString(QStringLiteral("open \"x\" alias MCI"));
    QString answer;
    mci.SendString(text, &answer, 16);
    if (answer.size() > 15) std::abort();
    return 0;
}
