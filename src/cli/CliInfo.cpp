// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliInfo.h"

#include <sys/stat.h>
#include <QCommandLineParser>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <string>
#include <variant>

#include "cli/CliArguments.h"
#include "cli/CliJson.h"
#include "cli/CliReport.h"
#include "cli/CliSession.h"
#include "core/EventPacer.h"
#include "core/basFileControl.h"
#include "filelist/FolderSearch.h"
#include "filelist/ReadAhead.h"
#include "headless/HeadlessWindow.h"
#include "mediainfo/basMediaInfoRecord.h"
#include "platform/SystemError.h"
#include "settings/ExtensionSettings.h"

namespace saffrel::cli {
namespace {

// Prints the kind, title, artist and tag record of files, as a table or as one JSON object per
// line. RunInfo tests each path with stat and passes it to Reporter::File or, for a folder, to
// ReportFolder, which searches the folder and has reader threads call Reporter::Read. Only the
// calling thread formats, in search order, into the Reporter's buffer. The Fields overloads list
// each record's members once, for either JsonSink or TableSink. Errors pass through
// Reporter::Error, whose flag decides the exit status.
const CommandSpec kInfoSpec{
    "info",
    "[OPTION]... PATH...",
    "Print the kind, title and artist of each file named and of each file in the folders named\n"
    "(hidden entries left out), with the tag record they were read from. Of the settings file it\n"
    "reads only whether the extra formats are switched on and the encoding of 8-bit texts.\n",
    {{{QStringLiteral("json")}, "print one JSON object per file, one per line"},
     {{QStringLiteral("r"), QStringLiteral("recursive")}, "include the files of every subfolder"},
     {{QStringLiteral("extra-formats")}, "also read FLAC, Ogg, Opus, MP4/M4A, WMA and AIFF files"},
     TextEncodingOption()},
    "Folders are read level by level, the entries of each folder in the order of their names.\n",
    false};

// The fields of each record, in the order and with the names the record declares, handed to a sink
// with Record(name), Text(name, QString), Number(name, integer) and Flag(name, bool).
template <class Sink>
void Fields(const ID3v1Tag& t, Sink& s) {
    // Record has to come first: it opens the detail part in the table and gives the first member
    // in JSON. HasTrack is handed over as a number, not as a flag, so it prints as an integer and
    // not as true or false.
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

// Track is a text here, unlike in ID3v1Tag, because an ID3v2 track may be written as "3/12", which
// a number could not hold.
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

// The date is a text, so it is printed as read, whether it is a year or a full date.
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

// Named as the JSON members of the command-line tool, being no record of the window program's.
template <class Sink>
void Fields(const TagLibDetails& t, Sink& s) {
    s.Record("TagLibDetails");
    s.Text("title", t.Title);
    s.Text("artist", t.Artist);
    s.Text("album", t.Album);
    s.Text("comment", t.Comment);
    s.Number("year", t.Year);
    s.Number("length_ms", t.LengthMs);
}

// detail as a JSON object: "record" first, then the fields.
class JsonSink {
  public:
    // The sink only adds members: the caller opens the object before the visit and closes it
    // afterwards. The writer is held by reference and has to outlive the sink.
    explicit JsonSink(JsonWriter& json) : json_(json) {}
    void Record(const char* name) {
        json_.Key("record");
        json_.String(QString::fromLatin1(name));
    }
    void Text(const char* name, const QString& value) {
        // A key has to be followed at once by its value, so each method writes the pair together.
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
        // The heading stands two columns left of the fields. File uses an indent of 4 for the
        // record, so "detail" lands in column 2, in line with kind, title and artist.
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
    // Stands in for a whole record when a file has none, as null does in the JSON.
    void Null(const char* name) {
        Label(name, indent_);
        out_ += "null\n";
    }

  private:
    void Label(const char* name, int indent) { AppendTableLabel(out_, indent, name); }

    std::string& out_;
    int indent_;
};

// Gathers the output of one run and remembers whether anything failed. The buffer and the flag
// have no lock, so File and Error belong to one thread; only the static Read may run on others.
class Reporter {
  public:
    Reporter(bool json, bool extraFormats, TextEncoding encoding)
        : json_(json), extraFormats_(extraFormats), encoding_(encoding) {
        // The buffer is tested after an entry is added, so it can pass the limit; the extra 4096
        // bytes let a usual entry do so without a new allocation.
        out_.reserve(kFlushAt + 4096);
    }
    // Writes what is left below the limit; without it a short report would never be printed.
    ~Reporter() { Flush(); }

    bool failed() const { return failed_; }

    // What File reports, read on any thread: it touches nothing but the file.
    struct Reading {
        QString kind;
        ListInfoWithRecord read;
    };
    // Static, and given its settings as arguments, so that a reader thread cannot reach the buffer
    // or the flag.
    static Reading Read(const QString& path, bool extraFormats, TextEncoding encoding) {
        Reading out;
        // The kind comes from the extension alone and then tells the reader what to look for, so
        // the file's content does not change it.
        out.kind = FileKindFromExtension(FileExtension(path), extraFormats);
        out.read = ReadListInfoWithRecord(path, out.kind, encoding);
        return out;
    }

    bool extraFormats() const { return extraFormats_; }
    TextEncoding encoding() const { return encoding_; }

    // For a file named on the command line: read and reported at once, in the same form as one
    // read ahead.
    void File(const QString& path) { File(path, Read(path, extraFormats_, encoding_)); }

    void File(const QString& path, const Reading& reading) {
        const QString& kind = reading.kind;
        const ListInfoWithRecord& read = reading.read;
        // A file that could not be read gives one error entry and no partial one. Error does its
        // own flushing, so returning here skips nothing.
        if (read.result.error) {
            Error(path, read.result.error->text);
            return;
        }
        const MediaInfo& info = read.result.info;
        if (json_) {
            // The writer appends straight to out_, so nothing else may be added there until the
            // object is closed. The line break after it keeps to one object per line.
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
            // monostate means that no tag record was found. The member is still written, as null,
            // so every object has the same keys.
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
            // An empty line parts this file's block from the next.
            out_ += '\n';
        }
        MaybeFlush();
    }

    void Error(const QString& path, const QString& reason) {
        // Set and never cleared: one failure makes the status 1 even when all later paths succeed.
        failed_ = true;
        // Errors go into the same buffer as the results, so they keep their place among them.
        AppendPathError(out_, json_, path, reason);
        MaybeFlush();
    }

  private:
    static constexpr std::size_t kFlushAt = 1 << 16;

    template <class Sink>
    static void VisitRecord(const MediaRecord& record, Sink& sink) {
        std::visit(
            [&sink](const auto& r) {
                // The empty alternative has no Fields overload, so the test has to be made at
                // compile time; an ordinary if would not compile. A new record type in the variant
                // needs its own overload.
                if constexpr (!std::is_same_v<std::decay_t<decltype(r)>, std::monostate>) Fields(r, sink);
            },
            record);
    }

    void MaybeFlush() {
        // Called only after a complete entry, so an object or a table block is not split between
        // two flushes by this test.
        if (out_.size() >= kFlushAt) Flush();
    }

    void Flush() {
        if (out_.empty()) return;
        std::fwrite(out_.data(), 1, out_.size(), stdout);
        out_.clear();
    }

    bool json_;
    bool extraFormats_;
    TextEncoding encoding_;
    bool failed_ = false;
    std::string out_;
};

// A folder is read the way the window's folder search reads it (no filter), so that both list the
// same files in the same order.
void ReportFolder(const QString& folder, bool recursive, Reporter& reporter) {
    HeadlessInteraction ui;
    // Stays false: the search takes a cancel flag, but this command offers no way to set it.
    bool cancel = false;
    EventPacer pacer(ui);
    SearchContext context{ui, cancel, pacer, nullptr};
    const SearchOutcome found = SearchFolder(folder, QString(), recursive, context);
    // The files are read ahead on reader threads; the report keeps the order of the search.
    const bool extraFormats = reporter.extraFormats();
    // Copied to locals so that the reading function does not touch the reporter, which the calling
    // thread is changing meanwhile.
    const TextEncoding encoding = reporter.encoding();
    // The function holds found, extraFormats and encoding by reference and runs on other threads.
    // They are declared before ahead and so are destroyed after it; keep that order.
    ReadAhead<Reporter::Reading> ahead(found.files.size(), ReadThreadCount(), [&](std::size_t i) {
        return Reporter::Read(found.files[i], extraFormats, encoding);
    });
    // Taken by ascending index, so the output follows the search even when a later file is read
    // sooner. The same index picks the path and its reading.
    for (std::size_t i = 0; i < found.files.size(); ++i) reporter.File(found.files[i], ahead.Take(i));
    // Folders that could not be read come after the files, so what was found is reported even when
    // part of the search failed.
    for (const PassedOverFolder& skipped : found.unreadableFolders)
        reporter.Error(skipped.path, SystemErrorText(skipped.code));
    if (found.failure) reporter.Error(folder, SystemErrorText(found.failure->code));
}

}  // namespace

int RunInfo(const QStringList& args) {
    QCommandLineParser parser;
    // Without a count the default applies: at least one path, and no upper limit.
    switch (ParseCommandLine(kInfoSpec, args, parser)) {
        case ParseResult::Help:
            return kExitOk;
        case ParseResult::UsageError:
            return kExitUsage;
        case ParseResult::Run:
            break;
    }
    bool refused = false;
    const std::optional<TextEncoding> encoding = TextEncodingArgument(kInfoSpec, parser, refused);
    // An absent option and a wrong name both leave encoding empty; only refused tells them apart.
    // The usage error has been printed by then.
    if (refused) return kExitUsage;
    const bool recursive = parser.isSet(QStringLiteral("recursive"));
    const Settings stored = WindowExtensionSettings();
    Reporter reporter(parser.isSet(QStringLiteral("json")),
                      parser.isSet(QStringLiteral("extra-formats")) || stored.ExtraFormats == 1,
                      encoding.value_or(TextEncodingOf(stored)));
    for (const QString& path : parser.positionalArguments()) {
        // Tested before stat, because encoding such a text again need not give back the bytes that
        // were typed, and the call could then reach another file.
        if (IsUndecodable(path)) {
            reporter.Error(DisplayArgument(path), kUndecodableReason);
            continue;
        }
        struct stat st {};
        // stat follows symbolic links, so a link to a folder is searched like a folder, and a link
        // whose target is gone is reported as an error.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
            reporter.Error(path, SystemErrorText(errno));
        } else if (S_ISDIR(st.st_mode)) {
            ReportFolder(path, recursive, reporter);
        } else if (S_ISREG(st.st_mode)) {
            reporter.File(path);
        } else {
            // Pipes, sockets and devices are refused without being opened, since reading a pipe
            // could wait forever for a writer.
            reporter.Error(path, QStringLiteral("not a regular file or folder"));
        }
    }
    return reporter.failed() ? kExitFailed : kExitOk;
}

}  // namespace saffrel::cli
