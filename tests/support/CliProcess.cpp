#include "support/CliProcess.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace saffrel::test {

CliRun RunCli(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    CliRun run;
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << "saffrel-cli did not finish";
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

}  // namespace saffrel::test
