// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/CliProcess.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <cerrno>
#include <csignal>

#include "support/PermissionBits.h"

namespace saffrel::test {

// Runs a program as a child process and collects its exit code and both output streams in a
// CliRun. RunCli leaves the work to QProcess, while RunCliBytes forks and reads two pipes itself
// so that arguments keep their exact bytes. Either one fails the current test when the child stays
// silent or unfinished too long, and then reports exit code -1. JsonObjects turns collected
// JSON-lines output into objects.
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

CliRun RunCliBytes(const QString& program, const std::vector<QByteArray>& args,
                   const QProcessEnvironment& env, bool permissionBitsApply) {
    // Everything the child needs is prepared before the fork: after it only async-signal-safe calls.
    const QByteArray path = QFile::encodeName(program);
    // envp will hold pointers into these arrays, so they must stay alive and unchanged until the
    // fork.
    std::vector<QByteArray> envBytes;
    for (const QString& entry : env.toStringList()) envBytes.push_back(QFile::encodeName(entry));
    std::vector<char*> argv{const_cast<char*>(path.constData())};
    for (const QByteArray& a : args) argv.push_back(const_cast<char*>(a.constData()));
    // execve has no count parameter; the null pointer marks the end of the list.
    argv.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(envBytes.size() + 1);
    for (const QByteArray& e : envBytes) envp.push_back(const_cast<char*>(e.constData()));
    envp.push_back(nullptr);

    CliRun run;
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) {
        ADD_FAILURE() << "pipe failed";
        return run;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        ::close(outPipe[1]);
        ::close(errPipe[1]);
        // This runs after the pipes replaced stdout and stderr. _exit skips the exit handlers and
        // stdio buffers copied from the test process.
        if (permissionBitsApply && !DropPermissionOverrideForExec()) ::_exit(kNoPermissionBits);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // Both pipes are polled together, because a child blocked on a full stderr pipe would never
    // finish while the parent waited on stdout. End of file arrives only because the parent closed
    // its own write ends above.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    QByteArray* sinks[2] = {&run.out, &run.err};
    int open = 2;
    bool hung = false;
    while (open > 0) {
        // The 60 seconds apply to each wait, not to the whole run: a child that keeps writing
        // starts the time afresh.
        const int ready = ::poll(fds, 2, 60000);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            hung = true;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<qsizetype>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll ignores negative descriptors, and the cleanup below skips them, so no pipe
                // is closed twice.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    if (hung) {
        ADD_FAILURE() << "saffrel-cli did not finish";
        ::kill(child, SIGKILL);
    }
    for (const pollfd& f : fds)
        if (f.fd >= 0) ::close(f.fd);
    int status = 0;
    // Waiting also after a kill reaps the child, so no zombie is left; a signal that interrupts
    // the wait just repeats it.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Death by a signal gives -1, and a failed execve shows up as 127.
    run.exitCode = !hung && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<QJsonObject> JsonObjects(const QByteArray& out) {
    std::vector<QJsonObject> objects;
    for (const QByteArray& line : out.split('\n')) {
        // Output ending in a newline splits into a last, empty piece, which is no object.
        if (line.isEmpty()) continue;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        EXPECT_TRUE(doc.isObject()) << line.toStdString();
        // EXPECT does not stop the loop, so a bad line still adds an empty object and later
        // indexes keep matching their lines.
        objects.push_back(doc.object());
    }
    return objects;
}

}  // namespace saffrel::test
