#include "cli/CliRename.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <cstdio>
#include <optional>
#include <sys/stat.h>

#include "cli/CliJson.h"
#include "cli/CliSession.h"
#include "filelist/ApplyRenames.h"
#include "filelist/FolderLoader.h"
#include "filelist/MessageTexts.h"
#include "filelist/ModifyRules.h"
#include "filelist/basFileControl.h"

namespace saffrel::cli {

namespace {

struct Options {
    bool toTitle = false;
    bool modify = false;
    bool apply = false;
    bool json = false;
    bool recursive = false;
    std::optional<QString> format;  // --format: the rename-name format instead of the stored one
    QStringList paths;
};

constexpr const char* kUsage =
    "usage: saffrel-cli rename [--to-title [--format FORMAT]] [--modify] [--apply] [--json] [--recursive] PATH...\n";

bool ParseArgs(const QStringList& args, Options& options) {
    bool optionsEnded = false;
    bool formatNext = false;
    const QString formatOption = QStringLiteral("--format");
    for (const QString& arg : args) {
        if (formatNext) {
            options.format = arg;
            formatNext = false;
            continue;
        }
        if (!optionsEnded && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            if (arg == formatOption) formatNext = true;
            else if (arg.startsWith(formatOption + QLatin1Char('='))) options.format = arg.sliced(formatOption.size() + 1);
            else if (arg == QLatin1StringView("--to-title")) options.toTitle = true;
            else if (arg == QLatin1StringView("--modify")) options.modify = true;
            else if (arg == QLatin1StringView("--apply")) options.apply = true;
            else if (arg == QLatin1StringView("--json")) options.json = true;
            else if (arg == QLatin1StringView("--recursive") || arg == QLatin1StringView("-r")) options.recursive = true;
            else if (arg == QLatin1StringView("--")) optionsEnded = true;
            else {
                std::fprintf(stderr, "saffrel-cli rename: unknown option %s\n%s", arg.toLocal8Bit().constData(), kUsage);
                return false;
            }
            continue;
        }
        options.paths.append(arg);
    }
    if (options.paths.isEmpty() || formatNext || (options.format && !options.toTitle)) {
        std::fputs(kUsage, stderr);
        return false;
    }
    return true;
}

void Print(const QByteArray& bytes, std::FILE* to = stdout) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
}

// The list takes full paths; a relative argument is taken from the current folder.
QString Absolute(const QString& path) {
    if (path.startsWith(QLatin1Char('/'))) return path;
    return QDir::currentPath() + QLatin1Char('/') + path;
}

// Adds what the paths name, in order, each file once.
bool LoadPaths(Session& session, CollectingReporter& reporter, const Options& options) {
    bool failed = false;
    for (const QString& argument : options.paths) {
        const QString path = Absolute(argument);
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            bool listed = false;
            for (const FileItem& item : session.list.Items()) listed = listed || item.Location == path;
            if (listed) continue;
            if (const auto error = AddFile(session, path)) {
                std::fprintf(stderr, "%s: %s\n", QFile::encodeName(path).constData(), error->text.toLocal8Bit().constData());
                failed = true;
            }
            continue;
        }
        session.settings.DirPath = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
        LoadPolicy policy = LoadPolicy::Added(session.settings);
        policy.subfolders = policy.subfolders || options.recursive;
        LoadFolder(session, policy, reporter);
        // A folder that could not be searched is reported the way the window reports it.
        for (const QString& message : reporter.TakeMessages()) {
            Print((QString(message).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) + QLatin1Char('\n')).toUtf8(), stderr);
            failed = true;
        }
    }
    return !failed;
}

}  // namespace

int RunRename(const QStringList& args) {
    Options options;
    if (!ParseArgs(args, options)) return 2;

    HeadlessSession headless;
    Session& session = headless.session;
    const Settings& settings = session.settings;
    TitleRenamePolicy titlePolicy;
    if (options.toTitle) {
        ParsedRenameFormat parsed = ParseRenameFormat(options.format.value_or(settings.RenameFormat));
        if (parsed.error) {
            // The window's refusal, line for line.
            const QString text = ComposeMessage(RenameFormatRefused{*parsed.error}).prompt;
            Print((QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QLatin1Char('\n')).toUtf8(),
                  stderr);
            return 2;
        }
        titlePolicy.format = std::move(parsed.format);
    }
    // With --modify the rules run once over every name, below, so the title run leaves them out.
    const bool modifyTitles = !options.modify && settings.RenameModify == 1;
    if (options.modify || modifyTitles) session.OpenRegexLibrary();

    const bool loaded = LoadPaths(session, headless.reporter, options);
    const int count = session.list.Count();
    if (options.toTitle) {
        // Only --apply writes to the disk: the titles are never applied as they are set.
        titlePolicy.modify = modifyTitles;
        RenameToTitle(session, true, titlePolicy, headless.reporter);
        headless.reporter.TakeMessages();
    }
    if (options.modify) {
        EventPacer pacer(headless.ui);
        for (ItemIndex i = 1; i <= count; ++i) {
            QString name = session.list.Item(i).RenameName;
            ModifyName(name, settings, session.Regex(), pacer);
            session.list.SetRenameName(i, name);
        }
    }

    bool anyFailed = !loaded;
    QByteArray out;
    for (ItemIndex i = 1; i <= count; ++i) {
        const FileItem before = session.list.Item(i);
        const QString newPath = NewPath(before);
        JsonMembers object{{QStringLiteral("location"), before.Location},
                           {QStringLiteral("rename_name"), before.RenameName},
                           {QStringLiteral("new_path"), newPath}};
        QString reason;
        int result = 0;
        if (options.apply) {
            // Every item is tried: a failure is written beside its item and the run goes on.
            const ApplyOutcome outcome = ApplyOne(session, i);
            result = static_cast<int>(outcome.result);
            if (!outcome.Applied()) {
                anyFailed = true;
                reason = ApplyFailureLine(outcome);
            }
            object.emplace_back(QStringLiteral("result"), JsonValue(static_cast<std::int64_t>(result)));
            object.emplace_back(QStringLiteral("reason"), reason);
        }
        if (options.json) {
            out += ToJson(JsonValue(object));
            out += '\n';
        } else {
            out += (FileName(before.Location) + QStringLiteral(" -> ") + FileName(newPath)).toUtf8();
            if (result != 0) out += (QStringLiteral("  [") + reason + QLatin1Char(']')).toUtf8();
            out += '\n';
        }
        if (out.size() > 1 << 16) {
            Print(out);
            out.clear();
        }
    }
    Print(out);
    return anyFailed ? 1 : 0;
}

}  // namespace saffrel::cli
