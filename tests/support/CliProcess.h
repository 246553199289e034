#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

namespace saffrel::test {

struct CliRun {
    int exitCode = -1;  // -1 when the program crashed or did not finish
    QByteArray out;
    QByteArray err;
};

// Runs the built saffrel-cli as a shell would, and fails the current test when it hangs.
CliRun RunCli(const QString& program, const QStringList& args,
              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

}  // namespace saffrel::test
