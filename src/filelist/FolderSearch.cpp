// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FolderSearch.h"

#include "platform/SimpleCase.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "core/basFileControl.h"

namespace saffrel {

QString BuildFilterText(const Settings& s) {
    if (s.FilterChk != 1) return {};
    QString text = s.ExtEtc == 1 ? s.ExtEtcText : QString();
    const std::pair<qint16, const QString*> groups[] = {
        {s.ExtHTML, &s.ExtHTMLText}, {s.ExtMusic, &s.ExtMusicText}, {s.ExtText, &s.ExtTextText}};
    for (const auto& [flag, groupText] : groups)
        if (flag == 1) text += QLatin1Char(' ') + *groupText;
    return text;
}

ExtensionFilter::ExtensionFilter(const QString& listText) : all_(listText.isEmpty()) {
    if (all_) return;
    for (const QString& piece : listText.split(QLatin1Char(' '), Qt::KeepEmptyParts))
        extensions_.insert(SimpleLower(piece));
}

bool ExtensionFilter::Matches(const QString& path) const {
    return all_ || extensions_.contains(SimpleLower(FileExtension(path)));
}

bool MatchesExtensionList(const QString& path, const QString& listText) {
    return ExtensionFilter(listText).Matches(path);
}

QString AppendMissingExtensions(QString list, const QStringList& extra) {
    QSet<QString> present;
    for (const QString& piece : list.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        present.insert(SimpleLower(piece));
    for (const QString& extension : extra) {
        const QString lower = SimpleLower(extension);
        if (lower.isEmpty() || present.contains(lower)) continue;
        // No second space after one the user left at the end: an empty entry would let files
        // without an extension through.
        if (!list.isEmpty() && !list.endsWith(QLatin1Char(' '))) list += QLatin1Char(' ');
        list += extension;
        present.insert(lower);
    }
    return list;
}

QStringList MissingExtensions(const QString& list, const QStringList& extra) {
    const QString extended = AppendMissingExtensions(list, extra);
    const QString added = extended.mid(list.size());
    return added.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString RemoveExtensions(const QString& list, const QStringList& extensions) {
    QSet<QString> gone;
    for (const QString& extension : extensions) gone.insert(SimpleLower(extension));
    // Each entry dropped from between the spaces takes one space with it when the rest is joined.
    QStringList kept;
    for (const QString& piece : list.split(QLatin1Char(' '), Qt::KeepEmptyParts))
        if (piece.isEmpty() || !gone.contains(SimpleLower(piece))) kept << piece;
    return kept.join(QLatin1Char(' '));
}

bool IsValidUtf8(const char* bytes, std::size_t length) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    while (i < length) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        unsigned min = 0, value = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1, min = 0x80, value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2, min = 0x800, value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3, min = 0x10000, value = c & 0x07;
        } else {
            return false;
        }
        if (length - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned cc = p[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            value = (value << 6) | (cc & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and values past U+10FFFF would not come back the same.
        if (value < min || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return false;
        i += extra + 1;
    }
    return true;
}

namespace {

void AppendCodePoint(QString& text, char32_t c) {
    if (QChar::requiresSurrogates(c)) {
        text += QChar(QChar::highSurrogate(c));
        text += QChar(QChar::lowSurrogate(c));
    } else {
        text += QChar(static_cast<char16_t>(c));
    }
}

bool KeyedLess(const QString& keyA, const QString& a, const QString& keyB, const QString& b) {
    const int byKey = QString::compare(keyA, keyB, Qt::CaseSensitive);
    return byKey != 0 ? byKey < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

}  // namespace

QString FolderSortKey(const QString& name) {
    // Most names hold nothing to fold; they are their own key, shared rather than copied.
    const char16_t* units = reinterpret_cast<const char16_t*>(name.constData());
    const qsizetype n = name.size();
    qsizetype first = 0;
    while (first < n && !QChar::isSurrogate(units[first]) &&
           QChar::toCaseFolded(char32_t{units[first]}) == units[first])
        ++first;
    if (first == n) return name;
    QString key = name.first(first);
    key.reserve(n);
    for (qsizetype i = first; i < n; ++i) {
        const char16_t unit = units[i];
        if (QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(units[i + 1])) {
            AppendCodePoint(key, QChar::toCaseFolded(QChar::surrogateToUcs4(unit, units[i + 1])));
            ++i;
        } else {
            AppendCodePoint(key, QChar::toCaseFolded(char32_t{unit}));
        }
    }
    return key;
}

bool FolderEntryLess(const QString& a, const QString& b) {
    return KeyedLess(FolderSortKey(a), a, FolderSortKey(b), b);
}

namespace {

struct FolderId {
    dev_t dev;
    ino_t ino;
    bool operator==(const FolderId&) const = default;
};

struct FolderIdHash {
    std::size_t operator()(const FolderId& id) const noexcept {
        return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(id.ino) * 0x9E3779B97F4A7C15ull ^
                                          static_cast<std::uint64_t>(id.dev));
    }
};

struct Folder {
    QString path;      // ends with "/"
    QByteArray bytes;  // the same path as the file system spells it
};

// Errors of the root that mean "this path cannot be reached at all" rather than "something broke".
bool RootInaccessible(int code) {
    switch (code) {
        case EACCES:
        case EPERM:
        case EIO:
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
        case ESTALE:
        case ENOTCONN:
        case ENAMETOOLONG:
        case EILSEQ:
        case EINVAL:
        case ELOOP:
            return true;
        default:
            return false;
    }
}

// One listed entry, before it is looked at. The name's bytes are not kept: a name that passed
// IsValidUtf8 converts back to exactly the bytes it came from.
struct Entry {
    QString name;
    QString key;  // FolderSortKey of name
    unsigned char type;
};

class Search {
  public:
    Search(const ExtensionFilter& filter, bool subFolders, SearchContext& context)
        : filter_(filter), subFolders_(subFolders), ctx_(context) {}

    SearchOutcome Run(const QString& root) {
        Folder top{root, root.toUtf8()};
        if (!top.path.endsWith(QLatin1Char('/'))) {
            top.path += QLatin1Char('/');
            top.bytes += '/';
        }
        std::vector<Folder> level;
        if (!Scan(top, true, level)) return std::move(out_);
        if (!subFolders_) return std::move(out_);
        while (!level.empty()) {
            ctx_.pacer.PumpIfDue();
            if (ctx_.cancelRequested) {
                out_.cancelled = true;
                return std::move(out_);
            }
            std::vector<Folder> next;
            for (const Folder& folder : level) {
                SetProgressPath(folder.path);
                Scan(folder, false, next);
            }
            level = std::move(next);
        }
        return std::move(out_);
    }

  private:
    void SetProgressPath(const QString& folder) {
        if (ctx_.progress) ctx_.progress->SetPathText(ShortenPath(folder, 45));
    }

    // The root's failure ends the search. A folder below it that the user may not read (another
    // user's, lost+found) is passed over and the search goes on; other failures there (a path too
    // long, an I/O error) still end it, as they would at the root.
    bool Fail(const Folder& folder, bool isRoot, int code) {
        if (!isRoot && (code == EACCES || code == EPERM)) {
            out_.unreadableFolders.push_back({folder.path, code});
            return true;
        }
        out_.failure = SearchFailure{isRoot && RootInaccessible(code), code};
        return false;
    }

    // The visible entries with UTF-8 names, sorted. False with code set when the folder could not
    // be read through.
    static bool ReadEntries(DIR* dir, std::vector<Entry>& entries, int& code) {
        for (;;) {
            errno = 0;
            const dirent* entry = readdir(dir);
            if (!entry) {
                code = errno;
                if (code != 0) return false;
                break;
            }
            const char* name = entry->d_name;
            if (name[0] == '.') continue;  // hidden, and "." and ".."
            const std::size_t nameLength = std::strlen(name);
            if (!IsValidUtf8(name, nameLength)) continue;
            QString text = QString::fromUtf8(name, static_cast<qsizetype>(nameLength));
            QString key = FolderSortKey(text);
            entries.push_back({std::move(text), std::move(key), entry->d_type});
        }
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return KeyedLess(a.key, a.name, b.key, b.name); });
        return true;
    }

    // Lists one folder; false when the search must end (cancel or failure). Every entry is read
    // before any is looked at, so that they can be taken in the order of their names.
    bool Scan(const Folder& folder, bool isRoot, std::vector<Folder>& nextLevel) {
        DIR* dir = opendir(folder.bytes.constData());
        if (!dir) {
            const int code = errno;
            // Gone or replaced by a file since it was listed (or, for the root, never there): nothing
            // to find in it.
            if (code == ENOENT || code == ENOTDIR) return true;
            return Fail(folder, isRoot, code);
        }
        struct DirCloser {
            DIR* d;
            ~DirCloser() { closedir(d); }
        } closer{dir};
        const int dirFd = dirfd(dir);
        struct stat self {};
        if (isRoot) {
            if (fstat(dirFd, &self) == 0) entered_.insert({self.st_dev, self.st_ino});
        } else if (fstatat(dirFd, ".", &self, 0) != 0) {
            // Readable but not searchable: its names can be listed, but none of its files opened.
            return Fail(folder, isRoot, errno);
        }
        std::vector<Entry> entries;
        int code = 0;
        if (!ReadEntries(dir, entries, code)) return Fail(folder, isRoot, code);

        bool labelSet = !isRoot;
        for (const Entry& entry : entries) {
            ctx_.pacer.PumpIfDue();
            if (isRoot && ctx_.cancelRequested) {
                out_.cancelled = true;
                return false;
            }
            if (!labelSet) {
                SetProgressPath(folder.path);
                labelSet = true;
            }

            bool isFolder = false;
            struct stat st {};
            const unsigned char type = entry.type;
            if (type == DT_REG) {
                isFolder = false;
            } else if (type == DT_DIR && !subFolders_) {  // NOLINT(bugprone-branch-clone): skipped unread
                continue;
            } else if (type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN) {
                const QByteArray name = entry.name.toUtf8();
                // Only a file system that gives no types needs the link itself looked at first.
                bool isLink = type == DT_LNK;
                int failure = 0;
                if (type == DT_UNKNOWN) {
                    if (fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                        failure = errno;
                    else
                        isLink = S_ISLNK(st.st_mode);
                }
                if (failure == 0 && (type != DT_UNKNOWN || isLink) &&
                    fstatat(dirFd, name.constData(), &st, 0) != 0)
                    failure = errno;
                if (failure != 0) {
                    // A dangling link, a link loop, an entry removed since the listing, or a link
                    // into a folder the user may not search: nothing there can be loaded, and the
                    // rest of the folder still can.
                    if (failure == ENOENT || failure == ELOOP || failure == ENOTDIR || failure == EACCES ||
                        failure == EPERM)
                        continue;
                    // The folder itself was read; only this entry could not be followed.
                    out_.failure = SearchFailure{false, failure};
                    return false;
                }
                if (S_ISDIR(st.st_mode)) {
                    // A link to a folder is never entered, as find does without -L: what it leads
                    // to lies outside the folder the user chose, and may hold the chosen folder.
                    if (isLink) continue;
                    isFolder = true;
                } else if (!S_ISREG(st.st_mode)) {
                    continue;
                }
            } else {
                continue;  // FIFOs, sockets, devices
            }

            const QString path = folder.path + entry.name;
            if (isFolder) {
                if (!subFolders_) continue;
                if (!entered_.insert({st.st_dev, st.st_ino}).second) continue;
                QByteArray bytes = folder.bytes + entry.name.toUtf8() + '/';
                nextLevel.push_back({path + QLatin1Char('/'), std::move(bytes)});
            } else if (filter_.Matches(path)) {
                out_.files.push_back(path);
            }
        }
        return true;
    }

    const ExtensionFilter& filter_;
    bool subFolders_;
    SearchContext& ctx_;
    SearchOutcome out_;
    std::unordered_set<FolderId, FolderIdHash> entered_;
};

}  // namespace

SearchOutcome SearchFolder(const QString& root, const QString& filterText, bool subFolders,
                           SearchContext& context) {
    BusyPointer busy(context.ui);
    const ExtensionFilter filter(filterText);
    return Search(filter, subFolders, context).Run(root);
}

}  // namespace saffrel
