// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/Player.h"

#include "core/FileItemList.h"
#include "core/Interaction.h"
#include "core/basFileControl.h"
#include "mediainfo/basMediaInfo.h"
#include "player/PlayerTime.h"
#include "settings/Settings.h"

namespace saffrel {

// Drives playback from the panel's buttons, the list, the movie window and a polling timer, and
// keeps the panel in step with the device. TogglePlayback pauses, resumes or starts a file;
// PlayerTick then polls the mode, moves the slider and, at the end of the file, repeats it, goes
// on to the next item or stops. The handlers share playingPath_, the file that was started, and
// timerInterval_, where 0 means that polling is off. A view must be set before a handler touches
// the panel.
Player::Player(MciService& service, const FileItemList& list, const Settings& settings, Interaction& ui,
               Reporter& reporter)
    : mci_(service), list_(list), settings_(settings), ui_(ui), reporter_(reporter) {}

PlayerView& Player::View() const {
    Q_ASSERT(view_ != nullptr);
    return *view_;
}

// The interval is kept here as well as in the view, because PlayerTick reads it to learn whether
// events it let through have started or stopped playback.
void Player::SetTimer(int milliseconds) {
    timerInterval_ = milliseconds;
    View().SetTimerInterval(milliseconds);
}

void Player::SetStatus(const QString& prefix, const QString& path) {
    View().SetStatusText(prefix + FileName(path));
}

bool Player::HoldsPlayback() {
    const QString mode = mci_.MCIMode();
    if (basMCIControl::IsPlaying(mode) || basMCIControl::IsPaused(mode)) return true;
    // A seek leaves the device stopped: a paused file whose position was moved looks stopped while
    // the device still holds it, and the panel still counts it as paused.
    return basMCIControl::IsStopped(mode) && !playingPath_.isEmpty();
}

void Player::PlayButton() {
    try {
        const ItemIndex index = list_.FirstSelectedIndex();
        // Items count from 1, so 0 means that nothing is selected.
        if (index == 0) {
            StartFailure();
            return;
        }
        const FileItem& item = list_.Item(index);
        if (!IsMediaKind(item.Kind, settings_.ExtraFormats == 1)) {
            View().OpenWithAssociatedProgram(item.Location);
            return;
        }
        if (SelectedMediaPath().isEmpty()) {
            // Only reports: unlike StartFailure, this leaves the device and the panel as they are.
            reporter_.Report(PlayerFailed{PlayerFailure::NothingChosen});
            return;
        }
        bool started = false;
        {
            // The inner block ends the busy pointer before StartFailure makes its report.
            BusyPointer busy(ui_);
            started = TogglePlayback();
        }
        if (!started) StartFailure();
    } catch (...) {
        StartFailure();
    }
}

void Player::ListPlay() {
    // Needed because PlayButton toggles: with a file still playing, it would pause that one
    // instead of starting the selected one.
    StopButton();
    PlayButton();
}

void Player::ListDoubleClick() {
    const ItemIndex index = list_.FirstSelectedIndex();
    if (index == 0) return;
    if (IsMediaKind(list_.Item(index).Kind, settings_.ExtraFormats == 1))
        ListPlay();
    else
        View().OpenWithAssociatedProgram(list_.Item(index).Location);
}

// Goes by the mode the device reports, not by the picture on the button. False means that a start
// failed; the clean-up is left to the caller, and both callers run StartFailure.
bool Player::TogglePlayback() {
    const QString mode = mci_.MCIMode();
    if (basMCIControl::IsPlaying(mode)) {
        mci_.MCICommand(QStringLiteral("pause"));
        View().SetPlayPicture(PlayerPicture::Play);
        SetTimer(0);
        SetStatus(kPausedStatus, playingPath_);
        return true;
    }
    if (basMCIControl::IsPaused(mode)) {
        SetTimer(kPlayerPollMs);
        mci_.MCICommand(QStringLiteral("play"));
        View().SetPlayPicture(PlayerPicture::Pause);
        SetStatus(kPlayingStatus, playingPath_);
        return true;
    }
    return StartPlayback();
}

bool Player::StartPlayback() {
    SetStatus(kLoadingStatus, SelectedMediaPath());
    const MciOpenResult opened = mci_.MCIOpen();
    // A device still open under the alias (a paused file whose position was moved) is the one that
    // plays on, so the file it holds stays the playing one.
    if (opened != MciOpenResult::AlreadyOpen || playingPath_.isEmpty()) playingPath_ = SelectedMediaPath();
    if (opened == MciOpenResult::NoFile || opened == MciOpenResult::Failed) return false;

    // Set before polling begins, since each tick writes the position into the slider and labels
    // the time against this maximum.
    View().SetSliderMaximum(mci_.MCILength());
    // An empty source counts as a file without a picture and needs no movie window. If the window
    // cannot be opened, the device is still open here, and the caller's StartFailure closes it.
    if (!mci_.MCISource().isEmpty() && !View().OpenMovieWindow()) return false;

    mci_.MCICommand(QStringLiteral("play"));
    SetTimer(kPlayerPollMs);
    View().SetPlayPicture(PlayerPicture::Pause);
    SetStatus(kPlayingStatus, playingPath_);
    return true;
}

// Works from whatever point the start broke off. The report comes last, when the panel already
// shows idle.
void Player::StartFailure() {
    try {
        mci_.MCICommand(QStringLiteral("close"));
    } catch (...) {
        // The panel is put back to idle whatever the device does.
    }
    // With the path gone, pressing play on a media item reports NothingChosen until a file is
    // selected again.
    SetSelectedMediaPath(QString());
    View().CloseMovieWindow();
    SetTimer(0);
    View().SetStatusText(kPlayerIdleStatus);
    View().SetPlayPicture(PlayerPicture::Play);
    View().SetSliderValue(0);
    View().SetTimeText(kIdleTimeText);
    reporter_.Report(PlayerFailed{PlayerFailure::Unplayable});
}

// Does not touch playingPath_; StopButton clears it afterwards.
void Player::StopSteps(const QString& playedPath) {
    mci_.MCICommand(QStringLiteral("stop"));
    mci_.MCICommand(QStringLiteral("close"));
    SetTimer(0);
    View().SetSliderValue(0);
    View().SetTimeText(kIdleTimeText);
    SetStatus(kStoppedStatus, playedPath);
    View().SetPlayPicture(PlayerPicture::Play);
}

void Player::StopButton() {
    if (!HoldsPlayback()) return;
    // The movie window's own closing stops the device as well; the panel still names the file.
    const QString played = playingPath_;
    View().CloseMovieWindow();
    StopSteps(played);
    // Cleared last, because HoldsPlayback reads it when the closing of the movie window asks
    // during the steps above.
    playingPath_.clear();
}

void Player::PlayerTick() {
    // A tick that was already on its way when polling ended must do nothing.
    if (timerInterval_ == 0) return;
    try {
        ui_.PumpEvents();
        // A click handled just now may have stopped the player.
        if (timerInterval_ == 0) return;
        // Stopped is taken as the end of the file. While the slider is held this waits, and a tick
        // after the release decides.
        if (basMCIControl::IsStopped(mci_.MCIMode()) && !sliderHeld_) {
            if (View().RepeatChecked()) {
                // Repeating keeps the device open, the timer running and playingPath_ set, so the
                // next tick carries on with the same file.
                mci_.MCICommand(QStringLiteral("prev"));
                mci_.MCICommand(QStringLiteral("play"));
                return;
            }
            mci_.MCICommand(QStringLiteral("stop"));
            mci_.MCICommand(QStringLiteral("close"));
            View().CloseMovieWindow();
            // Must come before the search: FindNextItem lets events through, and a nonzero
            // interval afterwards is the only sign that the user started something meanwhile.
            SetTimer(0);
            if (settings_.AllPlay == 1) {
                const ItemIndex next = FindNextItem();
                // A start the user made while the list was searched plays on.
                if (timerInterval_ != 0) return;
                if (next != 0) {
                    // StartPlayback opens the selected path, so the item found has to be put there
                    // first.
                    SetSelectedMediaPath(list_.Item(next).Location);
                    StartNext();
                    return;
                }
            }
            View().SetPlayPicture(PlayerPicture::Play);
            SetStatus(kStoppedStatus, playingPath_);
            playingPath_.clear();
        }
        // A held slider is not moved under the user's hand, while the time text goes on showing
        // the device's position.
        if (!sliderHeld_) View().SetSliderValue(mci_.MCIPosition());
        View().SetTimeText(TimeLabelText(mci_.MCIPosition(), View().SliderMaximum()));
    } catch (...) {
        TickFailure();
    }
}

// Skips PlayButton's checks of the selection, as PlayerTick has already picked a media item. An
// exception becomes an ordinary failure, so the clean-up runs in one place, after the busy pointer
// is gone.
void Player::StartNext() {
    bool started = false;
    try {
        BusyPointer busy(ui_);
        started = TogglePlayback();
    } catch (...) {
        started = false;
    }
    if (!started) StartFailure();
}

// Searches from the item after the playing one and wraps at the end. In a list of 3 with item 2
// playing, it looks at 3, 1 and 2, so the playing file itself comes last and is returned if
// nothing else is playable. A path no longer in the list leaves i at 4, and the search begins at
// 1.
ItemIndex Player::FindNextItem() {
    ItemIndex i = list_.Count() + 1;
    for (ItemIndex k = 1; k <= list_.Count(); ++k) {
        if (list_.Item(k).Location == playingPath_) {
            i = k;
            break;
        }
    }
    // Each item is looked at once at most: a list without a playable item ends the search. The
    // list is counted afresh after every pause for events, which may have changed it.
    for (int looked = 0;; ++looked) {
        ui_.PumpEvents();
        const int count = list_.Count();
        // Also ends the search in an empty list, before an item is asked for.
        if (looked >= count) return 0;
        // If the list has shrunk below i, this wraps to 1 instead of running past the end.
        i = i < count ? i + 1 : 1;
        if (IsMediaKind(list_.Item(i).Kind, settings_.ExtraFormats == 1)) return i;
    }
}

// Unlike StartFailure, it reports nothing and keeps the selected path, so play can try the same
// file again.
void Player::TickFailure() {
    try {
        mci_.MCICommand(QStringLiteral("stop"));
        mci_.MCICommand(QStringLiteral("close"));
    } catch (...) {
        // The panel is put back to idle whatever the device does.
    }
    View().CloseMovieWindow();
    SetTimer(0);
    View().SetPlayPicture(PlayerPicture::Play);
    View().SetSliderValue(0);
    View().SetTimeText(kIdleTimeText);
    View().SetStatusText(kPlayerIdleStatus);
    playingPath_.clear();
}

// Answers true only if the device was neither playing nor paused; the callers then write the new
// place into the panel themselves.
bool Player::SeekOnRelease(int value) {
    // Read before the seek, which would hide whether the file was playing or paused.
    const QString mode = mci_.MCIMode();
    mci_.MCISeek(value);
    sliderHeld_ = false;
    // A seek leaves the device stopped: a file that was playing goes on from the new place.
    if (basMCIControl::IsPlaying(mode)) {
        mci_.MCICommand(QStringLiteral("play"));
        return false;
    }
    return !basMCIControl::IsPaused(mode);
}

void Player::SliderReleased() {
    const int value = View().SliderValue();
    if (SeekOnRelease(value)) View().SetTimeText(TimeLabelText(value, View().SliderMaximum()));
}

void Player::ResetPlayer() {
    // Comes first because stopping writes its own status text, which the idle text then replaces.
    StopButton();
    SetSelectedMediaPath(QString());
    View().SetStatusText(kPlayerIdleStatus);
}

// Closes the device if it holds this file. The path must equal playingPath_ character for
// character; for another path nothing changes.
void Player::ReleasePlayerFile(const QString& path) {
    if (path != playingPath_) return;
    StopButton();
    SetSelectedMediaPath(QString());
    View().SetStatusText(kPlayerIdleStatus);
}

void Player::SelectMedia(const QString& path) {
    SetSelectedMediaPath(path);
    ShowSelection();
}

QString Player::PlayTimeSuffix(const QString& kind) { return MediaPlayTime(mci_, kind, settings_.LoadTime); }

// The status text itself serves as the state: only a stopped, idle or earlier selection text is
// replaced, so the line of a playing or paused file stays. The literals here must match the
// prefixes that SetStatus writes.
void Player::ShowSelection() {
    const QString status = View().StatusText();
    if (status.startsWith(QStringLiteral("停止：")) || status.startsWith(kPlayerIdleStatus) ||
        status.startsWith(QStringLiteral("選択：")))
        SetStatus(kSelectedStatus, SelectedMediaPath());
}

// Uses no view, unlike StopButton, so it does not depend on one being set.
void Player::Shutdown() {
    mci_.MCICommand(QStringLiteral("close"));
    mci_.MCICloseAll();
}

int Player::MainSliderValue() const { return View().SliderValue(); }

int Player::MainSliderMaximum() const { return View().SliderMaximum(); }

QString Player::MainTimeText() const { return View().TimeText(); }

// Tests the mode just as MovieTogglePlay does, so the caption names what a press would do.
QString Player::MoviePlayCaption() {
    return basMCIControl::IsPlaying(mci_.MCIMode()) ? QStringLiteral("一時停止(&P)")
                                                    : QStringLiteral("再生(&P)");
}

// Opens no file, unlike TogglePlayback: in any mode but playing it sends "play" to the device as
// it stands, so one left stopped by a seek plays on from there.
void Player::MovieTogglePlay() {
    if (basMCIControl::IsPlaying(mci_.MCIMode())) {
        mci_.MCICommand(QStringLiteral("pause"));
        View().SetPlayPicture(PlayerPicture::Play);
        SetTimer(0);
        SetStatus(kPausedStatus, playingPath_);
    } else {
        mci_.MCICommand(QStringLiteral("play"));
        SetTimer(kPlayerPollMs);
        View().SetPlayPicture(PlayerPicture::Pause);
        SetStatus(kPlayingStatus, playingPath_);
    }
}

// Brings the main slider to the movie window's value when the device was idle; during playback the
// next tick does so.
void Player::MovieSliderReleased(int value) {
    if (SeekOnRelease(value)) View().SetSliderValue(value);
}

// Can run inside StopButton's closing of the window; playingPath_ stays set, and StopButton clears
// it at its end.
void Player::MovieWindowClosing() {
    if (!HoldsPlayback()) return;
    StopSteps(playingPath_);
}

}  // namespace saffrel
