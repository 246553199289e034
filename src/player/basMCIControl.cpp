// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/basMCIControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/basFileControl.h"

namespace saffrel {

namespace {

// Answer buffers as the device fills them: a status answer is short, a picture rectangle longer.
constexpr int kStatusCapacity = 16;
constexpr int kWhereCapacity = 1024;

// Sent before each position or length query and each seek on the player's device, so that the
// numbers exchanged are milliseconds. Its own result is ignored.
const QString kTimeFormat = QStringLiteral("set MCI time format milliseconds");

// Drops everything from the first NUL on; an answer without one is kept whole.
QString UpToNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

}  // namespace

// Reading stops at the first character that does not fit and ignores the rest: " -12.5 x" gives
// -12.5, and an empty answer gives 0.
double AnswerNumber(const QString& answer) {
    qsizetype i = 0;
    const qsizetype n = answer.size();
    while (i < n && (answer[i] == u' ' || answer[i] == u'\t')) ++i;
    double sign = 1.0;
    if (i < n && (answer[i] == u'+' || answer[i] == u'-')) {
        if (answer[i] == u'-') sign = -1.0;
        ++i;
    }
    double value = 0.0;
    while (i < n && answer[i] >= u'0' && answer[i] <= u'9') {
        value = value * 10.0 + (answer[i].unicode() - u'0');
        ++i;
    }
    if (i < n && answer[i] == u'.') {
        ++i;
        double scale = 0.1;
        while (i < n && answer[i] >= u'0' && answer[i] <= u'9') {
            value += (answer[i].unicode() - u'0') * scale;
            scale /= 10.0;
            ++i;
        }
    }
    return sign * value;
}

// The range tests come before the cast because casting a double that does not fit is undefined.
// NaN needs its own test, since it fails both comparisons and would reach the cast. 2.5 gives 2
// and 3.5 gives 4.
qint32 RoundToInt32(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    if (value <= lowest) return std::numeric_limits<qint32>::min();
    if (value >= highest) return std::numeric_limits<qint32>::max();
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<qint32>(std::nearbyint(value));
}

int basMCIControl::Send(const QString& command) { return service_.SendString(command); }

// Any non-zero result discards the answer, so the numeric callers see 0 through AnswerNumber and
// MCIMode reads as empty.
QString basMCIControl::Query(const QString& command, int capacity) {
    QString answer;
    if (service_.SendString(command, &answer, capacity) != 0) return {};
    return UpToNul(answer);
}

// The quotes keep a path with spaces together as one word of the command.
QString basMCIControl::OpenCommand(const QString& alias) const {
    return QStringLiteral("Open \"") + SelectedMediaPath + QStringLiteral("\" alias ") + alias;
}

int basMCIControl::MCICommand(const QString& word) {
    const QString w = word.toLower();
    // Only a missing file is reported here; AlreadyOpen and Failed both return 0, so a caller that
    // must tell them apart calls MCIOpen itself.
    if (w == u"open") return MCIOpen() == MciOpenResult::NoFile ? 1 : 0;
    if (w == u"play")
        Send(QStringLiteral("Play MCI"));
    else if (w == u"stop")
        Send(QStringLiteral("Stop MCI"));
    else if (w == u"pause")
        Send(QStringLiteral("Pause MCI"));
    else if (w == u"prev")
        Send(QStringLiteral("Seek MCI to Start"));
    else if (w == u"close")
        Send(QStringLiteral("Close MCI"));
    else
        return 2;
    return 0;
}

MciOpenResult basMCIControl::MCIOpen() {
    // The check comes first, so a folder, a FIFO or an empty selection never reaches the service.
    if (!IsRegularFile(SelectedMediaPath)) return MciOpenResult::NoFile;
    if (Send(OpenCommand(QStringLiteral("MCI"))) == 0) return MciOpenResult::Opened;
    // A device that answers its mode is the one already open under the alias.
    return MCIMode().isEmpty() ? MciOpenResult::Failed : MciOpenResult::AlreadyOpen;
}

QString basMCIControl::MCIMode() { return Query(QStringLiteral("status MCI mode"), kStatusCapacity); }

qint32 basMCIControl::MCIPosition() {
    Send(kTimeFormat);
    return RoundToInt32(AnswerNumber(Query(QStringLiteral("status MCI position"), kStatusCapacity)));
}

void basMCIControl::MCISeek(qint64 targetMs) {
    Send(kTimeFormat);
    // A negative target is raised to 0, the start of the file.
    Send(QStringLiteral("seek MCI to ") + QString::number(std::max<qint64>(0, targetMs)));
}

qint32 basMCIControl::MCIMediaLength() {
    // A FIFO with a media name would block the measuring open, and every click on it with it.
    if (!IsRegularFile(SelectedMediaPath)) return 0;
    const QString close = QStringLiteral("Close MCILENGTH");
    qint32 length = 0;
    try {
        // The open's result is not checked: when it fails, the query that follows fails too and
        // the length stays 0. The separate alias leaves a playing file undisturbed.
        Send(OpenCommand(QStringLiteral("MCILENGTH")));
        Send(QStringLiteral("set MCILENGTH time format milliseconds"));
        length =
            RoundToInt32(AnswerNumber(Query(QStringLiteral("status MCILENGTH length"), kStatusCapacity)));
    } catch (...) {
        // The measuring device must not outlive the measurement, whatever went wrong.
        Send(close);
        // The caller still gets the original exception once the alias is free for the next
        // measurement.
        throw;
    }
    Send(close);
    return length;
}

// Asks the device open under the player's alias, whereas MCIMediaLength opens SelectedMediaPath
// anew, which may be a different file.
qint32 basMCIControl::MCILength() {
    Send(kTimeFormat);
    return RoundToInt32(AnswerNumber(Query(QStringLiteral("status MCI length"), kStatusCapacity)));
}

QString basMCIControl::MCISource() { return Query(QStringLiteral("where MCI source"), kWhereCapacity); }

void basMCIControl::MCIWindow(quint64 handle) {
    Send(QStringLiteral("window MCI handle ") + QString::number(handle));
}

void basMCIControl::MCIPutDestination(qint64 width, qint64 height) {
    Send(QStringLiteral("put MCI destination at 0 0 ") + QString::number(width) + QLatin1Char(' ') +
         QString::number(height));
}

void basMCIControl::MCICloseAll() { Send(QStringLiteral("close all")); }

}  // namespace saffrel
