#include "cli/CliInfo.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <variant>
#include <vector>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CliJson.h"
#include "filelist/FolderSearch.h"
#include "filelist/basFileControl.h"
#include "mediainfo/basMediaInfoRecord.h"
#include "platform/SystemError.h"

namespace saffrel::cli {
namespace {

struct Options {
    bool json = false;
    bool recursive = false;
    QStringList paths;
};

// The fields of each record, in the order and with the names the record declares, handed to a sink
// with Record(name), Text(name, QString), Number(name, integer) and Flag(name, bool).
template <class Sink>
void Fields(const ID3v1Tag& t, Sink& s) {
    s.Record("ID3v1Tag");
    s.Number("HasTrack", t.HasTrack);
    s.Text("Title", t.Title);
    s.Text("Artist", t.Artist);
    s.Text("Album", t.Album);
    s.Number("Year", t.Year);
    s.Text("Comment", t.Comment);
    s.Number("Track", t.Track);
    s.Number("Genre", t.Genre);
}

template <class Sink>
void Fields(const ID3v2Tag& t, Sink& s) {
    s.Record("ID3v2Tag");
    s.Number("MajorVersion", t.MajorVersion);
    s.Number("Revision", t.Revision);
    s.Flag("Unsynchronised", t.Unsynchronised);
    s.Flag("HasExtendedHeader", t.HasExtendedHeader);
    s.Flag("Experimental", t.Experimental);
    s.Flag("HasCRC", t.HasCRC);
    s.Number("TagSize", t.TagSize);
    s.Number("CRC", t.CRC);
    s.Text("ContentGroup", t.ContentGroup);
    s.Text("Title", t.Title);
    s.Text("Subtitle", t.Subtitle);
    s.Text("Artist", t.Artist);
    s.Text("Band", t.Band);
    s.Text("Conductor", t.Conductor);
    s.Text("Remixer", t.Remixer);
    s.Text("Album", t.Album);
    s.Number("Year", t.Year);
    s.Text("CommentDescription", t.CommentDescription);
    s.Text("Comment", t.Comment);
    s.Text("Track", t.Track);
    s.Text("Genre", t.Genre);
}

template <class Sink>
void Fields(const RIFFInfo& r, Sink& s) {
    s.Record("RIFFInfo");
    s.Text("Title", r.Title);
    s.Text("Artist", r.Artist);
    s.Text("Album", r.Album);
    s.Text("Date", r.Date);
    s.Text("Comment", r.Comment);
}

template <class Sink>
void Fields(const MIDIInfo& m, Sink& s) {
    s.Record("MIDIInfo");
    s.Number("Format", m.Format);
    s.Number("Tracks", m.Tracks);
    s.Number("Division", m.Division);
    s.Text("Title", m.Title);
    s.Text("Copyright", m.Copyright);
}

// detail as a JSON object: "record" first, then the fields.
class JsonSink {
public:
    explicit JsonSink(JsonWriter& json) : json_(json) {}
    void Record(const char* name) {
        json_.Key("record");
        json_.String(QString::fromLatin1(name));
    }
    void Text(const char* name, const QString& value) {
        json_.Key(name);
        json_.String(value);
    }
    void Number(const char* name, std::int64_t value) {
        json_.Key(name);
        json_.Number(value);
    }
    void Flag(const char* name, bool value) {
        json_.Key(name);
        json_.Bool(value);
    }

private:
    JsonWriter& json_;
};

// One "name value" line per field, names padded so that the values line up; texts quoted the way
// JSON quotes them, so that empty texts and trailing spaces stay visible.
class TableSink {
public:
    TableSink(std::string& out, int indent) : out_(out), indent_(indent) {}
    void Record(const char* name) {
        Label("detail", indent_ - 2);
        out_ += name;
        out_ += '\n';
    }
    void Text(const char* name, const QString& value) {
        Label(name, indent_);
        AppendJsonString(out_, value);
        out_ += '\n';
    }
    void Number(const char* name, std::int64_t value) {
        Label(name, indent_);
        out_ += std::to_string(value);
        out_ += '\n';
    }
    void Flag(const char* name, bool value) {
        Label(name, indent_);
        out_ += value ? "true" : "false";
        out_ += '\n';
    }
    void Null(const char* name) {
        Label(name, indent_);
        out_ += "null\n";
    }

private:
    void Label(const char* name, int indent) {
        const std::size_t start = out_.size();
        out_.append(static_cast<std::size_t>(indent), ' ');
        out_ += name;
        const std::size_t width = out_.size() - start;
        if (width < 22) out_.append(22 - width, ' ');
        out_ += ' ';
    }

    std::string& out_;
    int indent_;
};

class Reporter {
public:
    explicit Reporter(bool json) : json_(json) { out_.reserve(kFlushAt + 4096); }
    ~Reporter() { Flush(); }

    bool failed() const { return failed_; }

    void File(const QString& path) {
        const QString kind = FileKindFromExtension(FileExtension(path));
        const ListInfoWithRecord read = ReadListInfoWithRecord(path, kind);
        if (read.result.error) {
            Error(path, read.result.error->text);
            return;
        }
        const MediaInfo& info = read.result.info;
        if (json_) {
            JsonWriter json(out_);
            json.BeginObject();
            json.Key("path");
            json.String(path);
            json.Key("kind");
            json.String(kind);
            json.Key("title");
            json.String(info.Title);
            json.Key("artist");
            json.String(info.Artist);
            json.Key("detail");
            if (std::holds_alternative<std::monostate>(read.record)) {
                json.Null();
            } else {
                json.BeginObject();
                JsonSink sink(json);
                VisitRecord(read.record, sink);
                json.EndObject();
            }
            json.EndObject();
            out_ += '\n';
        } else {
            out_ += path.toStdString();
            out_ += '\n';
            TableSink top(out_, 2);
            top.Text("kind", kind);
            top.Text("title", info.Title);
            top.Text("artist", info.Artist);
            if (std::holds_alternative<std::monostate>(read.record)) {
                top.Null("detail");
            } else {
                TableSink fields(out_, 4);
                VisitRecord(read.record, fields);
            }
            out_ += '\n';
        }
        MaybeFlush();
    }

    void Error(const QString& path, const QString& reason) {
        failed_ = true;
        if (json_) {
            JsonWriter json(out_);
            json.BeginObject();
            json.Key("path");
            json.String(path);
            json.Key("error");
            json.String(reason);
            json.EndObject();
            out_ += '\n';
        } else {
            out_ += path.toStdString();
            out_ += '\n';
            TableSink(out_, 2).Text("error", reason);
            out_ += '\n';
        }
        MaybeFlush();
    }

private:
    static constexpr std::size_t kFlushAt = 1 << 16;

    template <class Sink>
    static void VisitRecord(const MediaRecord& record, Sink& sink) {
        std::visit(
            [&sink](const auto& r) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(r)>, std::monostate>) Fields(r, sink);
            },
            record);
    }

    void MaybeFlush() {
        if (out_.size() >= kFlushAt) Flush();
    }

    void Flush() {
        if (out_.empty()) return;
        std::fwrite(out_.data(), 1, out_.size(), stdout);
        out_.clear();
    }

    bool json_;
    bool failed_ = false;
    std::string out_;
};

struct Entry {
    std::string name;
    bool folder = false;
};

// The visible regular files and folders of a folder, in byte order of their names. The entry type
// from the directory listing saves a stat per file; links and file systems that give no type are
// asked with stat (a link to a folder is listed as a link, so the walk never follows one up the tree).
std::vector<Entry> ListFolder(const QByteArray& folder, int* error) {
    std::vector<Entry> entries;
    DIR* dir = ::opendir(folder.constData());
    if (!dir) {
        *error = errno;
        return entries;
    }
    *error = 0;
    while (const dirent* d = ::readdir(dir)) {
        if (d->d_name[0] == '.') continue;  // hidden, and the . and .. entries
        // A name that is not UTF-8 cannot be turned into a path and back, so the file would be
        // reported under a name that opens nothing; the folder loader skips such names too.
        if (!IsValidUtf8(d->d_name, std::strlen(d->d_name))) continue;
        Entry entry{d->d_name, false};
        unsigned char type = d->d_type;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), d->d_name, &st, 0) != 0) continue;
            if (S_ISREG(st.st_mode)) type = DT_REG;
            else if (S_ISDIR(st.st_mode)) type = d->d_type == DT_LNK ? DT_LNK : DT_DIR;
            else continue;
        }
        if (type == DT_DIR) entry.folder = true;
        else if (type == DT_LNK) continue;  // a link to a folder
        else if (type != DT_REG) continue;  // FIFOs, sockets, devices
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

void WalkFolder(const QString& folder, bool recursive, Reporter& reporter) {
    int error = 0;
    const std::vector<Entry> entries = ListFolder(QFile::encodeName(folder), &error);
    if (error != 0) {
        reporter.Error(folder, SystemErrorText(error));
        return;
    }
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (const Entry& entry : entries) {
        const QString path = prefix + QFile::decodeName(QByteArray::fromStdString(entry.name));
        if (!entry.folder) {
            reporter.File(path);
        } else if (recursive) {
            WalkFolder(path, recursive, reporter);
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
            reporter.Error(path, SystemErrorText(errno));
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
