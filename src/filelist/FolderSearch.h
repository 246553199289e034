// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/EventPacer.h"
#include "core/Interaction.h"
#include "core/MainView.h"
#include "settings/Settings.h"

namespace saffrel {

// The extension list of the "Find" settings; empty means every file passes.
QString BuildFilterText(const Settings& settings);

// An extension list split once, for testing many paths against it.
class ExtensionFilter {
  public:
    explicit ExtensionFilter(const QString& listText);
    bool Matches(const QString& path) const;

  private:
    bool all_ = false;
    QSet<QString> extensions_;
};

// True when the path's extension, ignoring letter case, is one of the space-separated entries. An
// empty entry (from doubled, leading or trailing spaces) matches a file without an extension.
bool MatchesExtensionList(const QString& path, const QString& listText);

// The extensions that switching the extra formats on adds to the media group of the search.
inline const QStringList kExtraFormatSearchExtensions{
    QStringLiteral("flac"), QStringLiteral("ogg"), QStringLiteral("opus"), QStringLiteral("m4a"),
    QStringLiteral("wma"),  QStringLiteral("aif"), QStringLiteral("aiff")};

// The list with every extension of extra that it does not hold yet (letter case aside) added at its
// end, in the given order, a space before each; the text that was there stays as it was.
QString AppendMissingExtensions(QString list, const QStringList& extra);

// The extensions of extra that the list lacks (letter case aside), in the given order, each once:
// what AppendMissingExtensions adds to it.
QStringList MissingExtensions(const QString& list, const QStringList& extra);

// The list without the entries that are one of the extensions (letter case aside), each taken away
// with one space beside it; the other entries and spaces stay as they were.
QString RemoveExtensions(const QString& list, const QStringList& extensions);

struct SearchFailure {
    // The root itself could not be read (permission, a vanished mount, a name the file system
    // rejects), as opposed to a failure further into the search.
    bool pathInaccessible = false;
    int code = 0;  // errno
};

// A folder below the root that the user may not read (another user's folder, lost+found); the
// search went on without it.
struct PassedOverFolder {
    QString path;  // ends with "/"
    int code = 0;  // errno: EACCES or EPERM
};

struct SearchOutcome {
    std::vector<QString> files;
    bool cancelled = false;
    std::optional<SearchFailure> failure;
    // In the order the search met them; none of their files is in files.
    std::vector<PassedOverFolder> unreadableFolders;
};

// What a search needs from the running program.
struct SearchContext {
    Interaction& ui;
    bool& cancelRequested;
    EventPacer& pacer;
    ProgressView* progress = nullptr;
};

// Full paths of the files under root that pass the filter: the root's files first, then those of
// each deeper level, folder by folder. Each folder's entries come sorted by FolderEntryLess, so that
// the list and continuous play follow the names and not the file system's hash order. Hidden entries
// (a leading "."), anything that is neither a regular file nor a folder, dangling links and names that
// are not valid UTF-8 are passed over. A link to a file is listed under its own name; a link to a
// folder is neither listed nor entered (as find does without -L), and no folder is entered twice.
// A root that does not exist or is no folder finds nothing. A root that cannot be read is a failure;
// a folder below it that the user may not read is passed over and named in unreadableFolders.
SearchOutcome SearchFolder(const QString& root, const QString& filterText, bool subFolders,
                           SearchContext& context);

// The order of the names of one folder: code units after simple (one to one) case folding, so that
// "b.mp3" sorts between "A.mp3" and "C.mp3"; names equal after folding go by their exact code units.
bool FolderEntryLess(const QString& a, const QString& b);
// The folded form that FolderEntryLess compares first.
QString FolderSortKey(const QString& name);

// True for a name the program can hold as text and write back unchanged.
bool IsValidUtf8(const char* bytes, std::size_t length);

}  // namespace saffrel
