// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ScratchMount.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace saffrel::test {

namespace {

// Mounts throwaway file systems by running the system's own tools. Mount checks what it needs,
// makes a mount point and, except for tmpfs, an image to format and mount; each tool runs only
// while the reason for failure is still empty. The destructor goes backwards, unmounting before it
// detaches the loop device, and the temporary folder goes last because members are destroyed after
// the destructor's body.
QString Find(const QString& tool) {
    QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(tool, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path;
}

// Runs a tool to its end; answers its output, or sets why when it could not run or failed.
QByteArray Run(const QString& tool, const QStringList& args, QString& why) {
    const QString program = Find(tool);
    if (program.isEmpty()) {
        why = tool + QStringLiteral(" is not installed");
        return {};
    }
    QProcess process;
    process.start(program, args);
    // waitForFinished is also false when the program could not start or is still running after 60
    // seconds.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        why = tool + QStringLiteral(" failed: ") +
              QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        // Matters after a timeout: the tool is ended and waited for, so that it does not outlive
        // this call.
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    // Success leaves why as it was, so callers must pass it in empty to tell the two outcomes
    // apart.
    return process.readAllStandardOutput();
}

}  // namespace

const char* ScratchMount::Name(Type type) {
    switch (type) {
        case Type::Tmpfs:
            return "tmpfs";
        case Type::ExFat:
            return "exFAT (exfat-fuse)";
        case Type::Ntfs:
            return "NTFS (ntfs-3g)";
    }
    return "";
}

QString ScratchMount::Mount(Type type, qint64 bytes) {
    if (::geteuid() != 0) return QStringLiteral("mounting needs root");
    if (!dir_.isValid()) return QStringLiteral("no temporary folder");
    if (type != Type::Tmpfs && !QFileInfo::exists(QStringLiteral("/dev/fuse")))
        return QStringLiteral("no /dev/fuse");
    point_ = dir_.filePath(QStringLiteral("mnt"));
    QDir().mkpath(point_);
    QString why;
    if (type == Type::Tmpfs) {
        Run(QStringLiteral("mount"),
            {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
             QStringLiteral("size=") + QString::number(bytes), QStringLiteral("tmpfs"), point_},
            why);
    } else {
        const QString image = dir_.filePath(QStringLiteral("image"));
        QFile file(image);
        // Resizing sets the image's length, which is the size the format tools then find.
        if (!file.open(QIODevice::WriteOnly) || !file.resize(bytes))
            return QStringLiteral("cannot make the image");
        file.close();
        if (type == Type::ExFat) {
            // As root, exfat-fuse mounts block devices only.
            Run(QStringLiteral("mkfs.exfat"), {image}, why);
            // losetup prints the device it chose with a line end, hence the trimming. The name is
            // kept even if the mount then fails, so the destructor still detaches it.
            if (why.isEmpty())
                loopDevice_ = QString::fromLocal8Bit(
                                  Run(QStringLiteral("losetup"),
                                      {QStringLiteral("--find"), QStringLiteral("--show"), image}, why))
                                  .trimmed();
            if (why.isEmpty()) Run(QStringLiteral("mount.exfat-fuse"), {loopDevice_, point_}, why);
        } else {
            // mkntfs refuses a plain file unless forced with -F, and -Q skips zeroing the whole
            // image.
            Run(QStringLiteral("mkntfs"), {QStringLiteral("-F"), QStringLiteral("-Q"), image}, why);
            if (why.isEmpty()) Run(QStringLiteral("ntfs-3g"), {image, point_}, why);
        }
    }
    mounted_ = why.isEmpty();
    return why;
}

QByteArray ScratchMount::Folder() const { return QFile::encodeName(point_) + '/'; }

ScratchMount::~ScratchMount() {
    QString why;
    if (mounted_) {
        Run(QStringLiteral("umount"), {point_}, why);
        // A busy mount refuses the first try. The lazy one takes it out of the folder tree at once
        // and finishes when its last user is gone.
        if (!why.isEmpty()) Run(QStringLiteral("umount"), {QStringLiteral("-l"), point_}, why);
    }
    if (!loopDevice_.isEmpty()) Run(QStringLiteral("losetup"), {QStringLiteral("-d"), loopDevice_}, why);
}

}  // namespace saffrel::test
