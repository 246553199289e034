// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProcessTag.h"

#include <unistd.h>
#include <QByteArray>
#include <QFile>
#include <QList>

namespace saffrel {

namespace {

struct ProcessStat {
    bool found = false;
    char state = '?';
    QByteArray startTime;
};

// /proc/PID/stat: the command name in parentheses may hold spaces, so the fields are counted from
// its closing parenthesis: state is the third field, the start time the twenty-second.
ProcessStat ReadStat(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    ProcessStat stat;
    if (!file.open(QIODevice::ReadOnly)) return stat;
    const QByteArray text = file.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0) return stat;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 20) return stat;
    stat.found = true;
    stat.state = fields[0].isEmpty() ? '?' : fields[0][0];
    stat.startTime = fields[19];
    return stat;
}

}  // namespace

QString ThisProcessTag() { return ProcessTagOf(::getpid()); }

QString ProcessTagOf(qint64 pid) {
    const ProcessStat stat = ReadStat(pid);
    if (!stat.found) return {};
    return QString::number(pid) + QLatin1Char(':') + QString::fromLatin1(stat.startTime);
}

bool ProcessTagAlive(const QString& tag) {
    const qsizetype colon = tag.indexOf(QLatin1Char(':'));
    bool ok = false;
    const qint64 pid = tag.left(colon).toLongLong(&ok);
    if (colon < 0 || !ok || pid <= 0) return false;
    const ProcessStat stat = ReadStat(pid);
    return stat.found && stat.state != 'Z' && stat.state != 'X' &&
           QString::fromLatin1(stat.startTime) == tag.mid(colon + 1);
}

}  // namespace saffrel
