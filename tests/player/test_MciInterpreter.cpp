// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/MciInterpreter.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>

#include "support/QStringPrinter.h"

namespace saffrel {
namespace {

// A device that only records: its calls land in the factory's log, and what it answers is set by
// the test through its state.
struct FakeDeviceState {
    // Filled in by FakeDeviceFactory::Open, so a test can check which file and which DeviceUse the
    // interpreter asked for.
    QString path;
    DeviceUse use = DeviceUse::Playback;
    // Does not advance while the device plays: it changes when Seek stores its target here or when
    // a test writes it.
    qint64 positionMs = 0;
    // An empty optional stands for a device that cannot tell its length; `status MCI length` must
    // then fail rather than answer a number.
    std::optional<qint64> lengthMs = 90000;
    std::optional<QSize> picture;
    std::deque<DeviceEvent> events;  // handed out one per TakeEvent
    DeviceError failPlay = DeviceError::None;
    // Set by the device's destructor. It can still be read afterwards because the factory's
    // `opened` list shares ownership of this state.
    bool destroyed = false;
    quintptr window = 0;
    std::optional<QRect> destination;
};

class FakeMediaDevice final : public MediaDevice {
  public:
    // The log is held by reference, so the factory that owns it has to outlive the devices it
    // hands out.
    FakeMediaDevice(std::shared_ptr<FakeDeviceState> state, QStringList& log)
        : state_(std::move(state)), log_(log) {}
    ~FakeMediaDevice() override { state_->destroyed = true; }

    // The call is logged before the refusal is returned, so a refused play still shows in the log.
    DeviceError Play() override {
        log_ << QStringLiteral("play");
        return state_->failPlay;
    }
    DeviceError Pause() override {
        log_ << QStringLiteral("pause");
        return DeviceError::None;
    }
    // Moves the recorded position, so a position query after `seek MCI to 3000` answers 3000.
    DeviceError Seek(qint64 targetMs) override {
        log_ << QStringLiteral("seek %1").arg(targetMs);
        state_->positionMs = targetMs;
        return DeviceError::None;
    }
    qint64 PositionMs() override { return state_->positionMs; }
    std::optional<qint64> LengthMs() override { return state_->lengthMs; }
    std::optional<QSize> PictureSize() override { return state_->picture; }
    DeviceError SetWindow(quintptr handle) override {
        state_->window = handle;
        return DeviceError::None;
    }
    // An empty rectangle argument is stored as it comes, which lets a test tell "no destination"
    // from a rectangle of zeros.
    DeviceError SetDestination(std::optional<QRect> rect) override {
        state_->destination = rect;
        return DeviceError::None;
    }
    DeviceEvent TakeEvent() override {
        if (state_->events.empty()) return DeviceEvent::None;
        // Copied rather than bound by reference, because pop_front destroys the front element
        // before the return.
        const DeviceEvent e = state_->events.front();
        state_->events.pop_front();
        return e;
    }

  private:
    std::shared_ptr<FakeDeviceState> state_;
    QStringList& log_;
};

// Opens fake devices; a path listed in refuse fails with its error.
class FakeDeviceFactory final : public MediaDeviceFactory {
  public:
    // Logs before it looks at the refused path, so an empty log proves that the factory was not
    // asked at all. A refused open adds nothing to `opened`, whose indexes therefore count the
    // successful opens from 0.
    std::unique_ptr<MediaDevice> Open(const QString& path, DeviceUse use, const MediaFileReader&,
                                      DeviceError& error) override {
        log << QStringLiteral("open %1 %2")
                   .arg(path,
                        use == DeviceUse::Measure ? QStringLiteral("measure") : QStringLiteral("playback"));
        if (path == refusedPath) {
            error = refusal;
            return nullptr;
        }
        // Shared between the device and `opened`: the test steers the device through it and can
        // inspect it after the interpreter has destroyed the device.
        auto state = std::make_shared<FakeDeviceState>();
        state->path = path;
        state->use = use;
        opened.push_back(state);
        return std::make_unique<FakeMediaDevice>(state, log);
    }

    QStringList log;
    std::deque<std::shared_ptr<FakeDeviceState>> opened;
    QString refusedPath;
    DeviceError refusal = DeviceError::InvalidFile;
};

// Hands the factory to the interpreter but keeps a plain pointer to it for scripting and
// inspection. That pointer is good for as long as `mci` lives, since `mci` owns the factory.
struct Fixture {
    Fixture() : factory(new FakeDeviceFactory), mci(std::unique_ptr<MediaDeviceFactory>(factory)) {}

    // The answer to a command, or "error N" when it failed; a failed command must leave the
    // answer empty.
    QString Ask(const QString& command, int capacity = 16) {
        // Filled beforehand so that an answer the interpreter forgot to write shows up as "stale"
        // instead of passing for an empty one.
        QString answer = QStringLiteral("stale");
        const int rc = mci.SendString(command, &answer, capacity);
        if (rc != 0) {
            EXPECT_TRUE(answer.isEmpty()) << command.toStdString();
            return QStringLiteral("error %1").arg(rc);
        }
        return answer;
    }
    QString Mode() { return Ask(QStringLiteral("status MCI mode")); }

    // Must stay declared before `mci`: members are built in declaration order, and `mci` is
    // constructed from this pointer.
    FakeDeviceFactory* factory;
    MciInterpreter mci;
};

// One device runs through the whole table, so each row starts in the mode the row before left
// behind; reordering rows changes what they test.
TEST(MciInterpreter, ModesFollowWhatTheDeviceWasTold) {
    Fixture f;
    struct Step {
        const char* command;
        const char* mode;
        const char* deviceCall;  // what the device saw, empty for nothing
    };
    // The device interface has no stop of its own, so `stop` arrives as a pause while the
    // interpreter reports "stopped". A seek also ends in "stopped", even from "playing".
    const Step steps[] = {
        {"open \"/m/a.mp3\" alias MCI", "stopped", ""},
        {"play MCI", "playing", "play"},
        {"pause MCI", "paused", "pause"},
        {"play MCI", "playing", "play"},
        {"stop MCI", "stopped", "pause"},
        {"play MCI", "playing", "play"},
        {"seek MCI to 5000", "stopped", "seek 5000"},
        {"pause MCI", "paused", "pause"},
        {"seek MCI to start", "stopped", "seek 0"},
        {"set MCI time format milliseconds", "stopped", ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        // Cleared for each step so that entry 0 is the first call this command caused.
        f.factory->log.clear();
        EXPECT_EQ(f.Ask(QString::fromUtf8(s.command)), QString());
        EXPECT_EQ(f.Mode(), QString::fromUtf8(s.mode));
        // An empty deviceCall skips the check instead of demanding an empty log, because the open
        // step leaves the factory's own "open" entry there.
        if (*s.deviceCall) {
            EXPECT_EQ(f.factory->log.value(0), QString::fromUtf8(s.deviceCall));
        }
    }
}

TEST(MciInterpreter, TheEndOfTheStreamOrAFailureStopsAPlayingDevice) {
    for (const DeviceEvent event : {DeviceEvent::EndOfStream, DeviceEvent::Error}) {
        Fixture f;
        f.Ask(QStringLiteral("open \"/m/a.wav\" alias MCI"));
        f.Ask(QStringLiteral("play MCI"));
        EXPECT_EQ(f.Mode(), QStringLiteral("playing"));
        // The fake cannot call back, and no command runs before the next Mode(), so the mode query
        // itself has to collect this event.
        f.factory->opened[0]->events.push_back(event);
        EXPECT_EQ(f.Mode(), QStringLiteral("stopped"));
        // The event was used up by the first query; a second "stopped" shows that the interpreter
        // remembers the change.
        EXPECT_EQ(f.Mode(), QStringLiteral("stopped"));
        // Playing again is up to the device: this one plays on.
        f.Ask(QStringLiteral("play MCI"));
        EXPECT_EQ(f.Mode(), QStringLiteral("playing"));
    }
}

TEST(MciInterpreter, AnswersComeAsDecimalTextCutToTheBuffer) {
    Fixture f;
    f.Ask(QStringLiteral("open \"/m/a.avi\" alias MCI"));
    // Stays valid for the whole test because `opened` keeps the state alive.
    FakeDeviceState& device = *f.factory->opened[0];
    device.positionMs = 83500;
    device.picture = QSize(320, 240);
    EXPECT_EQ(f.Ask(QStringLiteral("status MCI length")), QStringLiteral("90000"));
    EXPECT_EQ(f.Ask(QStringLiteral("status MCI position")), QStringLiteral("83500"));
    EXPECT_EQ(f.Ask(QStringLiteral("where MCI source"), 1024), QStringLiteral("0 0 320 240"));
    // A buffer of n characters holds n - 1 and the terminating NUL.
    EXPECT_EQ(f.Ask(QStringLiteral("status MCI mode"), 5), QStringLiteral("stop"));
    // Room for the terminator alone, and below that no room at all, both give an empty answer.
    // Neither is an error, or Ask would return "error N".
    EXPECT_EQ(f.Ask(QStringLiteral("status MCI length"), 1), QString());
    EXPECT_EQ(f.Ask(QStringLiteral("status MCI length"), 0), QString());
    // A caller that wants no answer may leave the buffer out, and the command still succeeds.
    EXPECT_EQ(f.mci.SendString(QStringLiteral("status MCI length")), 0);

    // Without a picture the query fails instead of answering an empty rectangle, and the same goes
    // for a missing length below.
    device.picture.reset();
    EXPECT_EQ(f.Ask(QStringLiteral("where MCI source"), 1024), QStringLiteral("error 274"));
    device.lengthMs.reset();
    EXPECT_EQ(f.Ask(QStringLiteral("status MCI length")), QStringLiteral("error 276"));
}

TEST(MciInterpreter, WithoutADeviceEveryCommandFailsWithAnEmptyAnswer) {
    Fixture f;
    for (const char* command :
         {"status MCI mode", "status MCI position", "status MCI length", "play MCI", "pause MCI", "stop MCI",
          "seek MCI to 10", "close MCI", "where MCI source", "window MCI handle 5",
          "put MCI destination at 0 0 1 1", "set MCI time format ms"})
        EXPECT_EQ(f.Ask(QString::fromUtf8(command)), QStringLiteral("error 263")) << command;
    // A command that does not parse never reaches a device.
    EXPECT_EQ(f.Ask(QStringLiteral("rewind MCI")), QStringLiteral("error 261"));
    // Unlike `close MCI`, closing all succeeds with nothing open.
    EXPECT_EQ(f.Ask(QStringLiteral("close all")), QString());
    EXPECT_TRUE(f.factory->log.isEmpty());
}

TEST(MciInterpreter, AnOpenUnderABusyAliasLeavesTheDeviceAsItWas) {
    Fixture f;
    f.Ask(QStringLiteral("open \"/m/a.mp3\" alias MCI"));
    f.Ask(QStringLiteral("play MCI"));
    // Leaves the device stopped at 3000, a state that a silently reopened device, starting at 0,
    // could not show.
    f.Ask(QStringLiteral("seek MCI to 3000"));
    f.factory->log.clear();
    // Aliases compare without regard to case.
    EXPECT_EQ(f.Ask(QStringLiteral("open \"/m/b.mp3\" alias mci")), QStringLiteral("error 289"));
    // The factory logs before anything else, so the alias must have been rejected before the
    // second file was touched.
    EXPECT_TRUE(f.factory->log.isEmpty());
    EXPECT_FALSE(f.factory->opened[0]->destroyed);
    EXPECT_EQ(f.Mode(), QStringLiteral("stopped"));
    EXPECT_EQ(f.Ask(QStringLiteral("status MCI position")), QStringLiteral("3000"));
    EXPECT_EQ(f.Ask(QStringLiteral("play mci")), QString());
    EXPECT_EQ(f.Mode(), QStringLiteral("playing"));
}

TEST(MciInterpreter, AFailedOpenKeepsNoDevice) {
    Fixture f;
    f.factory->refusedPath = QStringLiteral("/m/text.mp3");
    f.factory->refusal = DeviceError::InvalidFile;
    EXPECT_EQ(f.Ask(QStringLiteral("open \"/m/text.mp3\" alias MCI")), QStringLiteral("error 296"));
    EXPECT_EQ(f.Mode(), QStringLiteral("error 263"));
    EXPECT_TRUE(f.mci.OpenAliases().isEmpty());
    // The refused open must not leave the alias reserved, or this one would fail as busy.
    EXPECT_EQ(f.Ask(QStringLiteral("open \"/m/good.mp3\" alias MCI")), QString());
}

TEST(MciInterpreter, TheLengthAliasOpensForMeasuringOnly) {
    Fixture f;
    f.Ask(QStringLiteral("open \"/m/a.mp3\" alias MCI"));
    f.Ask(QStringLiteral("open \"/m/a.mp3\" alias mcilength"));
    ASSERT_EQ(f.factory->opened.size(), 2u);
    EXPECT_EQ(f.factory->opened[0]->use, DeviceUse::Playback);
    EXPECT_EQ(f.factory->opened[1]->use, DeviceUse::Measure);

    auto* factory = new FakeDeviceFactory;
    // The given list replaces the default one: MCILENGTH now opens for playback, while PROBE,
    // matched without regard to case, opens for measuring.
    MciInterpreter custom(std::unique_ptr<MediaDeviceFactory>(factory), {QStringLiteral("PROBE")});
    custom.SendString(QStringLiteral("open \"/m/a.mp3\" alias MCILENGTH"));
    custom.SendString(QStringLiteral("open \"/m/a.mp3\" alias probe"));
    EXPECT_EQ(factory->opened[0]->use, DeviceUse::Playback);
    EXPECT_EQ(factory->opened[1]->use, DeviceUse::Measure);
}

TEST(MciInterpreter, CloseReleasesOneDeviceOrAll) {
    Fixture f;
    f.Ask(QStringLiteral("open \"/m/a.mp3\" alias MCI"));
    f.Ask(QStringLiteral("open \"/m/b.mp3\" alias MCILENGTH"));
    f.Ask(QStringLiteral("open \"/m/c.mp3\" alias third"));
    EXPECT_EQ(f.Ask(QStringLiteral("close mcilength")), QString());
    EXPECT_TRUE(f.factory->opened[1]->destroyed);
    EXPECT_FALSE(f.factory->opened[0]->destroyed);
    // Aliases are reported in lower case, however they were written in the open command.
    EXPECT_EQ(f.mci.OpenAliases(), (QStringList{QStringLiteral("mci"), QStringLiteral("third")}));
    EXPECT_EQ(f.Ask(QStringLiteral("close all")), QString());
    EXPECT_TRUE(f.factory->opened[0]->destroyed);
    EXPECT_TRUE(f.factory->opened[2]->destroyed);
    EXPECT_TRUE(f.mci.OpenAliases().isEmpty());
    // The alias is free again.
    EXPECT_EQ(f.Ask(QStringLiteral("open \"/m/a.mp3\" alias MCI")), QString());
}

TEST(MciInterpreter, WindowAndDestinationReachTheDevice) {
    Fixture f;
    f.Ask(QStringLiteral("open \"/m/a.avi\" alias MCI"));
    FakeDeviceState& device = *f.factory->opened[0];
    f.Ask(QStringLiteral("window MCI handle 12345"));
    EXPECT_EQ(device.window, quintptr{12345});
    f.Ask(QStringLiteral("put MCI destination at 0 0 640 480"));
    EXPECT_EQ(device.destination, std::optional<QRect>(QRect(0, 0, 640, 480)));
    // `default` takes the window away again, which the device sees as handle 0; a `put` without a
    // rectangle likewise clears the destination.
    f.Ask(QStringLiteral("window MCI handle default"));
    EXPECT_EQ(device.window, quintptr{0});
    f.Ask(QStringLiteral("put MCI destination"));
    EXPECT_FALSE(device.destination);
}

TEST(MciInterpreter, APlayTheDeviceRefusesLeavesTheModeAsItWas) {
    Fixture f;
    f.Ask(QStringLiteral("open \"/m/a.mp3\" alias MCI"));
    f.factory->opened[0]->failPlay = DeviceError::DeviceFailed;
    // The mode may change only after the device has accepted the play, so the refusal leaves
    // "stopped" in place.
    EXPECT_EQ(f.Ask(QStringLiteral("play MCI")), QStringLiteral("error 262"));
    EXPECT_EQ(f.Mode(), QStringLiteral("stopped"));
}

}  // namespace
}  // namespace saffrel
