// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <vector>

namespace saffrel::test {

struct CliRun {
    int exitCode = -1;  // -1 when the program crashed or did not finish
    QByteArray out;
    QByteArray err;
};

// Runs the built saffrel-cli as a shell would, and fails the current test when it hangs.
CliRun RunCli(const QString& program, const QStringList& args,
              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// The same with arguments passed byte for byte (a shell can pass bytes that are no UTF-8, which
// QProcess cannot). With permissionBitsApply the program runs without the capabilities that let
// root ignore permission bits; exitCode is kNoPermissionBits when they could not be dropped.
inline constexpr int kNoPermissionBits = 125;
CliRun RunCliBytes(const QString& program, const std::vector<QByteArray>& args,
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                   bool permissionBitsApply = false);

// The objects of a JSON-lines output, one per line, in order; a line that is no JSON object fails the
// current test.
std::vector<QJsonObject> JsonObjects(const QByteArray& out);

}  // namespace saffrel::test
