#include "cli/CliInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CliJson.h"
#include "filelist/basFileControl.h"
#include "mediainfo/basMediaInfoRecord.h"

namespace saffrel::cli {
namespace {

struct Options {
    bool json = false;
    bool recursive = false;
    QStringList paths;
};

JsonValue Num(std::int64_t n) { return JsonValue(n); }

JsonMembers Members(const ID3v1Tag& t) {
    return {{QStringLiteral("record"), QStringLiteral("ID3v1Tag")},
            {QStringLiteral("HasTrack"), Num(t.HasTrack)},
            {QStringLiteral("Title"), t.Title},
            {QStringLiteral("Artist"), t.Artist},
            {QStringLiteral("Album"), t.Album},
            {QStringLiteral("Year"), Num(t.Year)},
            {QStringLiteral("Comment"), t.Comment},
            {QStringLiteral("Track"), Num(t.Track)},
            {QStringLiteral("Genre"), Num(t.Genre)}};
}

JsonMembers Members(const ID3v2Tag& t) {
    return {{QStringLiteral("record"), QStringLiteral("ID3v2Tag")},
            {QStringLiteral("MajorVersion"), Num(t.MajorVersion)},
            {QStringLiteral("Revision"), Num(t.Revision)},
            {QStringLiteral("Unsynchronised"), JsonValue(static_cast<bool>(t.Unsynchronised))},
            {QStringLiteral("HasExtendedHeader"), JsonValue(static_cast<bool>(t.HasExtendedHeader))},
            {QStringLiteral("Experimental"), JsonValue(static_cast<bool>(t.Experimental))},
            {QStringLiteral("HasCRC"), JsonValue(static_cast<bool>(t.HasCRC))},
            {QStringLiteral("TagSize"), Num(t.TagSize)},
            {QStringLiteral("CRC"), Num(t.CRC)},
            {QStringLiteral("ContentGroup"), t.ContentGroup},
            {QStringLiteral("Title"), t.Title},
            {QStringLiteral("Subtitle"), t.Subtitle},
            {QStringLiteral("Artist"), t.Artist},
            {QStringLiteral("Band"), t.Band},
            {QStringLiteral("Conductor"), t.Conductor},
            {QStringLiteral("Remixer"), t.Remixer},
            {QStringLiteral("Album"), t.Album},
            {QStringLiteral("Year"), Num(t.Year)},
            {QStringLiteral("CommentDescription"), t.CommentDescription},
            {QStringLiteral("Comment"), t.Comment},
            {QStringLiteral("Track"), t.Track},
            {QStringLiteral("Genre"), t.Genre}};
}

JsonMembers Members(const RIFFInfo& r) {
    return {{QStringLiteral("record"), QStringLiteral("RIFFInfo")},
            {QStringLiteral("Title"), r.Title},
            {QStringLiteral("Artist"), r.Artist},
            {QStringLiteral("Album"), r.Album},
            {QStringLiteral("Date"), r.Date},
            {QStringLiteral("Comment"), r.Comment}};
}

JsonMembers Members(const MIDIInfo& m) {
    return {{QStringLiteral("record"), QStringLiteral("MIDIInfo")},
            {QStringLiteral("Format"), Num(m.Format)},
            {QStringLiteral("Tracks"), Num(m.Tracks)},
            {QStringLiteral("Division"), Num(m.Division)},
            {QStringLiteral("Title"), m.Title},
            {QStringLiteral("Copyright"), m.Copyright}};
}

JsonValue Detail(const MediaRecord& record) {
    return std::visit(
        [](const auto& r) -> JsonValue {
            if constexpr (std::is_same_v<std::decay_t<decltype(r)>, std::monostate>) {
                return JsonValue();
            } else {
                return JsonValue(Members(r));
            }
        },
        record);
}

QString ErrnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

class Reporter {
public:
    explicit Reporter(bool json) : json_(json) {}
    ~Reporter() { Flush(); }

    bool failed() const { return failed_; }

    void File(const QString& path) {
        const QString kind = FileKindFromExtension(FileExtension(path));
        const ListInfoWithRecord read = ReadListInfoWithRecord(path, kind);
        if (read.result.error) {
            Error(path, read.result.error->text);
            return;
        }
        JsonMembers object{{QStringLiteral("path"), path},
                           {QStringLiteral("kind"), kind},
                           {QStringLiteral("title"), read.result.info.Title},
                           {QStringLiteral("artist"), read.result.info.Artist},
                           {QStringLiteral("detail"), Detail(read.record)}};
        Emit(object);
    }

    void Error(const QString& path, const QString& reason) {
        failed_ = true;
        Emit({{QStringLiteral("path"), path}, {QStringLiteral("error"), reason}});
    }

private:
    void Emit(const JsonMembers& object) {
        if (json_) {
            out_ += ToJson(JsonValue(object));
            out_ += '\n';
        } else {
            AppendBlock(object);
        }
        if (out_.size() > 1 << 16) Flush();
    }

    // One block per file: the path, then one aligned "name value" line per field, texts quoted the
    // way JSON quotes them so that empty texts and trailing spaces stay visible.
    void AppendBlock(const JsonMembers& object) {
        out_ += std::get<QString>(object.front().second.value).toUtf8();
        out_ += '\n';
        for (std::size_t i = 1; i < object.size(); ++i) AppendField(object[i].first, object[i].second, 2);
        out_ += '\n';
    }

    void AppendField(const QString& name, const JsonValue& value, int indent) {
        const QByteArray label = QByteArray(indent, ' ') + name.toUtf8();
        if (const auto* members = std::get_if<JsonMembers>(&value.value)) {
            out_ += label.leftJustified(22, ' ') + ' ';
            out_ += std::get<QString>(members->front().second.value).toUtf8();
            out_ += '\n';
            for (std::size_t i = 1; i < members->size(); ++i)
                AppendField((*members)[i].first, (*members)[i].second, indent + 2);
            return;
        }
        out_ += label.leftJustified(22, ' ') + ' ' + ToJson(value) + '\n';
    }

    void Flush() {
        if (out_.isEmpty()) return;
        std::fwrite(out_.constData(), 1, static_cast<std::size_t>(out_.size()), stdout);
        out_.clear();
    }

    bool json_;
    bool failed_ = false;
    QByteArray out_;
};

void WalkFolder(const QString& folder, bool recursive, Reporter& reporter) {
    if (::access(QFile::encodeName(folder).constData(), R_OK | X_OK) != 0) {
        reporter.Error(folder, ErrnoText(errno));
        return;
    }
    // Without QDir::Hidden and QDir::System, dot entries and FIFOs, sockets and devices stay out, as
    // they do when the window loads a folder.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            // A link to a folder could lead back up the tree; the folder itself is walked anyway.
            if (recursive && !entry.isSymLink()) WalkFolder(entry.filePath(), recursive, reporter);
        } else {
            reporter.File(entry.filePath());
        }
    }
}

bool ParseArgs(const QStringList& args, Options& options) {
    bool optionsEnded = false;
    for (const QString& arg : args) {
        if (!optionsEnded && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            if (arg == QLatin1StringView("--json")) {
                options.json = true;
            } else if (arg == QLatin1StringView("--recursive") || arg == QLatin1StringView("-r")) {
                options.recursive = true;
            } else if (arg == QLatin1StringView("--")) {
                optionsEnded = true;
            } else {
                std::fprintf(stderr, "saffrel-cli info: unknown option %s\n", arg.toLocal8Bit().constData());
                return false;
            }
            continue;
        }
        options.paths.append(arg);
    }
    if (options.paths.isEmpty()) {
        std::fputs("usage: saffrel-cli info [--json] [--recursive] PATH...\n", stderr);
        return false;
    }
    return true;
}

}  // namespace

int RunInfo(const QStringList& args) {
    Options options;
    if (!ParseArgs(args, options)) return 2;
    Reporter reporter(options.json);
    for (const QString& path : options.paths) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
            reporter.Error(path, ErrnoText(errno));
        } else if (S_ISDIR(st.st_mode)) {
            WalkFolder(path, options.recursive, reporter);
        } else if (S_ISREG(st.st_mode)) {
            reporter.File(path);
        } else {
            reporter.Error(path, QStringLiteral("not a regular file or folder"));
        }
    }
    return reporter.failed() ? 1 : 0;
}

}  // namespace saffrel::cli
