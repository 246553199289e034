// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeMciService.h"

#include <QStringList>
#include <stdexcept>

namespace saffrel::test {

namespace {
constexpr int kError = 263;  // any non-zero number: the service's own error
}

int FakeMciService::SendString(const QString& command, QString* answer, int answerCapacity) {
    // Logged before anything can fail, so a command that throws is in the log too. Both lists grow
    // together and match by index.
    commands.push_back(command);
    capacities.push_back(answer ? answerCapacity : 0);
    const QString key = command.toLower();
    if (!throwOn.isEmpty() && key == throwOn) {
        // Cleared before the throw, so the same command goes through when it is sent again.
        throwOn.clear();
        throw std::runtime_error("scripted failure");
    }
    QString reply;
    int rc = 0;
    auto it = scripted.find(key);
    // A used-up queue falls through to the device. A scripted reply returns 0 and leaves the
    // device table alone, so a scripted open opens nothing.
    if (it != scripted.end() && !it->second.empty()) {
        reply = it->second.front();
        it->second.pop_front();
    } else {
        rc = Run(command, reply);
    }
    // One place is kept for a terminating NUL: capacity 5 gives at most 4 characters. An error
    // empties the answer.
    if (answer) {
        *answer = rc == 0 ? reply.left(std::max(0, answerCapacity - 1)) : QString();
    }
    return rc;
}

int FakeMciService::Run(const QString& command, QString& reply) {
    const QString lower = command.toLower();
    if (lower.startsWith(u"open \"")) {
        const qsizetype aliasAt = lower.lastIndexOf(u"\" alias ");
        if (aliasAt < 0) return kError;
        const QString path = command.mid(6, aliasAt - 6);
        const QString alias = lower.mid(aliasAt + 8);
        if (devices_.count(alias) != 0 || media.count(path) == 0) return kError;
        devices_[alias] = Device{path, QStringLiteral("stopped"), 0};
        return 0;
    }
    if (lower == u"close all") {
        devices_.clear();
        return 0;
    }
    const QStringList words = lower.split(u' ');
    if (words.size() < 2) return kError;
    auto found = devices_.find(words[1]);
    if (found == devices_.end()) return kError;
    Device& d = found->second;
    const Media& m = media[d.path];
    const QString& verb = words[0];
    if (verb == u"play")
        d.mode = QStringLiteral("playing");
    else if (verb == u"pause")
        d.mode = QStringLiteral("paused");
    else if (verb == u"stop")
        d.mode = QStringLiteral("stopped");
    else if (verb == u"close")
        devices_.erase(found);
    else if (verb == u"seek" && words.size() == 4 && words[2] == u"to") {
        d.position = words[3] == u"start" ? 0 : words[3].toLongLong();
        d.mode = QStringLiteral("stopped");
    } else if (verb == u"status" && words.size() == 3) {
        if (words[2] == u"mode")
            reply = d.mode;
        else if (words[2] == u"position")
            reply = QString::number(d.position);
        else if (words[2] == u"length")
            reply = QString::number(m.length);
        else
            return kError;
    } else if (verb == u"where" && words.size() == 3 && words[2] == u"source") {
        reply = m.source;
    } else if (verb == u"set" || verb == u"window" || verb == u"put") {
        // Accepted; the fake draws nothing.
    } else {
        return kError;
    }
    return 0;
}

void FakeMciService::EndOfFile(const QString& alias) {
    auto it = devices_.find(alias.toLower());
    // An alias that is not open is ignored.
    if (it == devices_.end()) return;
    it->second.mode = QStringLiteral("stopped");
    it->second.position = media[it->second.path].length;
}

void FakeMciService::SetPosition(qint64 position, const QString& alias) {
    auto it = devices_.find(alias.toLower());
    if (it != devices_.end()) it->second.position = position;
}

const FakeMciService::Device* FakeMciService::Find(const QString& alias) const {
    auto it = devices_.find(alias.toLower());
    return it == devices_.end() ? nullptr : &it->second;
}

std::vector<QString> FakeMciService::TakeCommands() {
    std::vector<QString> taken;
    taken.swap(commands);
    // Emptied along with the commands, so the indexes of both logs keep matching.
    capacities.clear();
    return taken;
}

}  // namespace saffrel::test
