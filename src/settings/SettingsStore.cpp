// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "settings/ExtensionSettings.h"

#ifndef SAFFREL_INSTALL_BIN_DIR
#error "the build passes SAFFREL_INSTALL_BIN_DIR, the bin folder of the install prefix"
#endif

namespace saffrel {
namespace {

QString S(const char* latin) { return QString::fromLatin1(latin); }

// ---- conversions -------------------------------------------------------------------------------

// A decimal number as stored text: optional sign, digits, optional fraction; spaces around it are
// allowed. Scanned digit by digit, so a stored megabyte of digits costs one pass and no precision.
struct DecimalText {
    // Set only after the whole text has been scanned, so a default-constructed record doubles as
    // the answer for text that is no number.
    bool valid = false;
    bool negative = false;
    // Kept apart from whole because "0.5" has a whole part of 0 and still counts as true in
    // ParseBooleanWord.
    bool nonZero = false;
    std::int64_t whole = 0;       // saturates far beyond the 16-bit range
    // Together with restOfFraction this is all that rounding needs: it tells below, exactly at and
    // above one half without storing the fraction.
    int firstFraction = 0;        // the first digit after the point
    bool restOfFraction = false;  // any non-zero digit after that one
};

// One pass over the trimmed text. "-12.50" gives negative, whole 12, firstFraction 5 and
// restOfFraction false, because the trailing zero adds nothing. Rounding and range checks are left
// to the callers.
DecimalText ScanDecimal(const QString& raw) {
    DecimalText result;
    const QString text = raw.trimmed();
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        result.negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qsizetype digits = 0;
    qsizetype fractionDigits = -1;  // -1 until the point
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            const int d = c - u'0';
            ++digits;
            if (d != 0) result.nonZero = true;
            if (fractionDigits < 0) {
                // The cap keeps the next multiplication by ten well inside 64 bits however many
                // digits follow. A capped value is still far outside 16 bits, so ParseTextNumber
                // refuses it.
                result.whole = std::min<std::int64_t>(result.whole * 10 + d, std::int64_t{1} << 40);
            } else {
                if (fractionDigits == 0)
                    result.firstFraction = d;
                else if (d != 0)
                    result.restOfFraction = true;
                ++fractionDigits;
            }
        } else if (c == u'.' && fractionDigits < 0) {
            // Moving from -1 to 0 marks the point as seen; a second point then falls into the
            // branch below and makes the text invalid.
            fractionDigits = 0;
        } else {
            return {};
        }
    }
    // Refuses an empty text, a lone sign and a lone point, while ".5" and "5." both pass with one
    // digit.
    if (digits == 0) return {};
    result.valid = true;
    return result;
}

// Reports a value outside the range instead of letting the cast wrap it; each caller decides
// whether that is an error or a default.
std::optional<qint16> ToInt16(std::int32_t value) {
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<qint16>(value);
}

using SettingsRead = Result<void, SettingsError>;

Unexpected<SettingsError> Failure(const QString& section, const QString& key, const QString& value,
                                  const char* reason) {
    return Unexpected(SettingsError{section, key, value, S(reason)});
}

// A refused number is quoted as the file holds it: the value it was clamped to is not what the user
// wrote, and would send them looking for a number that is nowhere in the file.
QString StoredText(const IniDocument& ini, const QString& section, const QString& key, std::int32_t value) {
    return ini.Value(section, key).value_or(QString::number(value));
}

// A file too large to be read stops the start-up like a broken value; it names no key.
SettingsRead Readable(const IniDocument& ini) {
    // Each public reader that returns a SettingsRead asks this before it reads a key, so an
    // oversized file is never mistaken for one whose keys are all missing.
    if (!ini.TooLarge()) return {};
    return Failure(QString(), QString(), QString(), "the settings file is larger than 16 MiB");
}

// ---- the keys ----------------------------------------------------------------------------------

enum class Form {
    Int16,        // read as a profile integer, then a 16-bit range check
    Text,         // read whole
    SpaceText,    // text with "[SPACE]" standing for a single space
    TextNumber,   // read as text, converted as a decimal number
    BooleanWord,  // "True"/"False" or a number
};

// One row of the key table. A row reaches its value either through exactly one of the three member
// pointers or, when pair is 0 or more, through an element of Settings::Replace. The form decides
// which pointer is followed, so form and pointer must agree: a Text row without a text pointer or
// a pair would dereference null.
struct Field {
    QString section;
    QString key;
    Form form;
    qint16 Settings::*int16 = nullptr;
    QString Settings::*text = nullptr;
    bool Settings::*boolean = nullptr;
    int pair = -1;  // for the find/replace pairs: which pair, and which of its three fields
    int pairPart = 0;
};

// Covers the common case; rows with another form, or those of the find/replace pairs, are spelled
// out in the table.
Field IntField(const char* section, const char* key, qint16 Settings::*member) {
    return {S(section), S(key), Form::Int16, member, nullptr, nullptr};
}
Field TextField(const char* section, const char* key, QString Settings::*member) {
    return {S(section), S(key), Form::Text, nullptr, member, nullptr};
}

// The keys after the window and the repeat box, in the order the file is read and written.
const std::vector<Field>& RemainingFields() {
    // Built on the first call and shared from then on by reader and writer, so a key added here is
    // both loaded and saved.
    static const std::vector<Field> fields = [] {
        std::vector<Field> f;
        f.push_back(IntField("Modify", "ReviceFlag", &Settings::ReviceFlag));
        f.push_back(TextField("Modify", "ReviceText", &Settings::ReviceText));
        // The count must match the size of Settings::Replace, because the index is later used
        // there unchecked. Pair 2 gives the keys ReplaceFlag2, ReplaceObject2 and ReplaceRepace2.
        for (int i = 0; i < 5; ++i) {
            const QString n = QString::number(i);
            // The pointers stay null because a pointer to a member of Settings cannot name a field
            // inside an array element; pair and pairPart lead there instead.
            f.push_back({S("Modify"), S("ReplaceFlag") + n, Form::Int16, nullptr, nullptr, nullptr, i, 0});
            f.push_back(
                {S("Modify"), S("ReplaceObject") + n, Form::SpaceText, nullptr, nullptr, nullptr, i, 1});
            f.push_back(
                {S("Modify"), S("ReplaceRepace") + n, Form::SpaceText, nullptr, nullptr, nullptr, i, 2});
        }
        f.push_back(IntField("Modify", "FindCtrl", &Settings::FindCtrl));
        f.push_back(IntField("Modify", "IgnoreCase", &Settings::IgnoreCase));
        f.push_back(IntField("Modify", "Upper", &Settings::Upper));
        f.push_back(IntField("Modify", "Lower", &Settings::Lower));
        f.push_back(IntField("Modify", "Proper", &Settings::Proper));
        f.push_back(IntField("Modify", "Wide", &Settings::Wide));
        f.push_back(IntField("Modify", "Narrow", &Settings::Narrow));
        f.push_back(IntField("Modify", "NonUnload", &Settings::NonUnload));

        f.push_back(IntField("Update", "ErrSkip", &Settings::ErrSkip));
        f.push_back(IntField("Update", "UpdateErrChk", &Settings::UpdateErrChk));
        f.push_back(IntField("Update", "UpdateRemChk", &Settings::UpdateRemChk));
        f.push_back(IntField("Update", "AutoUpdate", &Settings::AutoUpdate));

        f.push_back(IntField("Rename", "NoTitleSkip", &Settings::NoTitleSkip));
        f.push_back(IntField("Rename", "RenameErrChk", &Settings::RenameErrChk));
        f.push_back(IntField("Rename", "RenameModify", &Settings::RenameModify));
        f.push_back(IntField("Rename", "InjusticeChk", &Settings::InjusticeChk));

        // Goes through ParseTextNumber, so a fraction is rounded and "1.6" reads as 2, while a
        // word is refused with an error.
        f.push_back({S("List"), S("LoadChk"), Form::TextNumber, &Settings::LoadChk, nullptr, nullptr});
        f.push_back(
            {S("List"), S("DeltoTrashBox"), Form::BooleanWord, nullptr, nullptr, &Settings::DeltoTrashBox});
        f.push_back(IntField("List", "DelCompMsg", &Settings::DelCompMsg));
        f.push_back(IntField("List", "LoadRemove", &Settings::LoadRemove));
        f.push_back(IntField("List", "SubFolder", &Settings::SubFolder));

        f.push_back(IntField("Find", "FilterChk", &Settings::FilterChk));
        f.push_back(IntField("Find", "ExtEtc", &Settings::ExtEtc));
        f.push_back(IntField("Find", "ExtHTML", &Settings::ExtHTML));
        f.push_back(IntField("Find", "ExtMusic", &Settings::ExtMusic));
        f.push_back(IntField("Find", "ExtText", &Settings::ExtText));
        f.push_back(TextField("Find", "ExtEtcText", &Settings::ExtEtcText));
        f.push_back(TextField("Find", "ExtHTMLText", &Settings::ExtHTMLText));
        f.push_back(TextField("Find", "ExtMusicText", &Settings::ExtMusicText));
        f.push_back(TextField("Find", "ExtTextText", &Settings::ExtTextText));

        f.push_back(IntField("System", "LoadTime", &Settings::LoadTime));
        f.push_back(IntField("System", "Msgbox", &Settings::Msgbox));
        f.push_back(IntField("Move", "RemainList", &Settings::RemainList));
        f.push_back(IntField("Player", "AllPlay", &Settings::AllPlay));
        return f;
    }();
    return fields;
}

// The field of a record that a key stands for; const in, const out.
template <typename Record>
auto& Int16Of(const Field& field, Record& s) {
    // The pair is tested first, because rows of the find/replace pairs carry a null int16 pointer.
    if (field.pair >= 0) return s.Replace[static_cast<size_t>(field.pair)].ReplaceFlag;
    return s.*(field.int16);
}
// Part 1 is the text to find and any other part the replacement. Part 0, the flag, has the form
// Int16 and goes through Int16Of, so it must not arrive here.
template <typename Record>
auto& TextOf(const Field& field, Record& s) {
    if (field.pair >= 0) {
        auto& p = s.Replace[static_cast<size_t>(field.pair)];
        return field.pairPart == 1 ? p.ReplaceObject : p.ReplaceRepace;
    }
    return s.*(field.text);
}

// Stands in the file for a value that is exactly one space; ReadField and WriteField translate it
// in opposite directions.
const QString kSpaceWord = QStringLiteral("[SPACE]");
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

QString BooleanText(bool value) { return value ? kTrue : kFalse; }

// Reads one field into s; on failure s keeps the field's default.
SettingsRead ReadField(const IniDocument& ini, const Field& field, Settings& s) {
    // Source of the fallback for a missing key. It is read through the same accessors as the
    // target, so a default cannot end up with the wrong field.
    static const Settings d;
    switch (field.form) {
        case Form::Int16: {
            const std::int32_t value = ini.ReadInt(field.section, field.key, Int16Of(field, d));
            // Narrowing happens before the assignment, so a refused value leaves the target as it
            // was.
            const std::optional<qint16> narrow = ToInt16(value);
            if (!narrow)
                return Failure(field.section, field.key, StoredText(ini, field.section, field.key, value),
                               "outside the 16-bit range");
            Int16Of(field, s) = *narrow;
            return {};
        }
        case Form::Text:
            TextOf(field, s) = ini.ReadString(field.section, field.key, TextOf(field, d));
            return {};
        case Form::SpaceText: {
            const QString value = ini.ReadString(field.section, field.key, TextOf(field, d));
            // Only a value that is the word and nothing else is translated; "a[SPACE]b" is kept as
            // it stands.
            TextOf(field, s) = value == kSpaceWord ? QStringLiteral(" ") : value;
            return {};
        }
        case Form::TextNumber: {
            const QString value =
                ini.ReadString(field.section, field.key, QString::number(Int16Of(field, d)));
            // Here the error can quote the value directly: it is the text that was read, not a
            // number converted from it.
            const std::optional<qint16> number = ParseTextNumber(value);
            if (!number) return Failure(field.section, field.key, value, "not a 16-bit number");
            Int16Of(field, s) = *number;
            return {};
        }
        case Form::BooleanWord: {
            const QString value = ini.ReadString(field.section, field.key, BooleanText(d.*(field.boolean)));
            const std::optional<bool> word = ParseBooleanWord(value);
            if (!word) return Failure(field.section, field.key, value, "not True, False or a number");
            // Any number is accepted as well as the words, so 1 and -1 both read as true and 0 as
            // false.
            s.*(field.boolean) = *word;
            return {};
        }
    }
    return {};
}

// The counterpart of ReadField: what it stores must read back as the same value through the same
// form.
void WriteField(IniDocument& ini, const Field& field, const Settings& s) {
    switch (field.form) {
        case Form::Int16:
        case Form::TextNumber:
            // A TextNumber is saved as the rounded integer, so a stored "1.6" becomes "2" at the
            // next save.
            ini.WriteString(field.section, field.key, QString::number(Int16Of(field, s)));
            return;
        case Form::Text:
            ini.WriteString(field.section, field.key, TextOf(field, s));
            return;
        case Form::SpaceText: {
            const QString& value = TextOf(field, s);
            // Two spaces or more are written as they are, since the word covers only the single
            // space.
            ini.WriteString(field.section, field.key, value == QLatin1String(" ") ? kSpaceWord : value);
            return;
        }
        case Form::BooleanWord:
            // Writes the words even where the file held a number, so 1 becomes True at the next
            // save.
            ini.WriteString(field.section, field.key, BooleanText(s.*(field.boolean)));
            return;
    }
}

const QString kSystem = QStringLiteral("System");
const QString kWindow = QStringLiteral("Window");
const QString kPlayer = QStringLiteral("Player");
const QString kUpdate = QStringLiteral("Update");
const QString kAutoUpdate = QStringLiteral("AutoUpdate");

const QString kOpenDialogWidth = QStringLiteral("OpenDialogWidth");
const QString kOpenDialogHeight = QStringLiteral("OpenDialogHeight");

// Keys count from 1 and the array from 0: index 0 is Col1_Width.
QString ColumnKey(size_t i) { return QStringLiteral("Col%1_Width").arg(i + 1); }

bool SaveCreatingFolder(const IniDocument& ini, const QString& path) {
    // The per-user configuration folder may not exist yet on a fresh account.
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also creates missing parent folders. When it fails, no save is attempted and the
    // caller gets the same false as for a failed write.
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder)) return false;
    return ini.Save(path);
}

}  // namespace

// ---- the file's place ----------------------------------------------------------------------------

SettingsPathEnvironment SettingsPathEnvironment::FromProcess() {
    // Gathers everything the path rules take from the process, so that SettingsFilePath itself
    // works from its arguments and can be run with made-up surroundings.
    SettingsPathEnvironment env;
    env.settingsOverride = qEnvironmentVariable("SAFFREL_SETTINGS");
    env.xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    env.home = qEnvironmentVariable("HOME");
    // An unset and an empty HOME are treated alike; without a replacement the fallback path would
    // begin at "/.config".
    if (env.home.isEmpty()) env.home = QDir::homePath();
    env.installBinFolder = QStringLiteral(SAFFREL_INSTALL_BIN_DIR);
    env.folderWritable = [](const QString& folder) {
        // Creating a file in a folder takes both write and search permission, hence the two flags.
        // The path is converted to the file system's encoding first, since access takes bytes.
        return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
    };
    // False for a folder of that name, which could not be loaded as settings.
    env.fileExists = [](const QString& file) { return QFileInfo(file).isFile(); };
    return env;
}

QString SettingsFilePath(const QString& executablePath) {
    return SettingsFilePath(executablePath, SettingsPathEnvironment::FromProcess());
}

QString SettingsFilePath(const QString& executablePath, const SettingsPathEnvironment& env) {
    // The override is taken as given, before any look at the executable's folder, and is not
    // checked for being writable.
    if (!env.settingsOverride.isEmpty()) return env.settingsOverride;
    const QFileInfo exe(executablePath);
    const QString folder = exe.absolutePath();
    // "my.tool" keeps its settings in my.ini; a name without a dot is its own base name.
    QString base = exe.fileName();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) base.truncate(dot);
    const QString fileName = base + QStringLiteral(".ini");
    // Only the root folder ends with a slash here; the test keeps its path from starting with two.
    const QString beside = folder.endsWith(QLatin1Char('/')) ? QString(folder + fileName)
                                                             : QString(folder + QLatin1Char('/') + fileName);
    // Root can write into the install folder, where the file would outlive the package.
    const bool installed =
        !env.installBinFolder.isEmpty() && QDir::cleanPath(folder) == QDir::cleanPath(env.installBinFolder);
    // In the install folder only a file that is already there is used; being able to write there
    // is not enough. Without one, the per-user path below applies. Both folders were normalised
    // for the comparison, so a trailing slash does not matter, but symbolic links are not
    // followed.
    if (installed) {
        if (env.fileExists && env.fileExists(beside)) return beside;
    } else if (!env.folderWritable || env.folderWritable(folder)) {
        // Outside the install folder a writable program folder wins even when the file does not
        // exist yet. An environment without a folderWritable function counts as writable.
        return beside;
    }
    // The XDG rules ignore a relative XDG_CONFIG_HOME.
    QString config = env.xdgConfigHome;
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) config = env.home + QStringLiteral("/.config");
    // With HOME at /home/user and no XDG_CONFIG_HOME, a program called tool gets
    // /home/user/.config/saffrel/tool.ini. The folder may be missing; the save creates it.
    return QDir::cleanPath(config + QStringLiteral("/saffrel/") + fileName);
}

// ---- conversions ---------------------------------------------------------------------------------

std::optional<bool> ParseBooleanWord(const QString& text) {
    // The words are tried first, in any letter case, then the text as a number: "0.00" is false,
    // "-0.01" is true, and "yes" gives no value. The number's size does not matter, so there is no
    // range check.
    const QString word = text.trimmed();
    if (word.compare(kTrue, Qt::CaseInsensitive) == 0) return true;
    if (word.compare(kFalse, Qt::CaseInsensitive) == 0) return false;
    const DecimalText number = ScanDecimal(word);
    if (!number.valid) return std::nullopt;
    return number.nonZero;
}

std::optional<qint16> ParseTextNumber(const QString& text) {
    const DecimalText number = ScanDecimal(text);
    if (!number.valid) return std::nullopt;
    // Halves go to the even neighbour, the way the stored text was always converted.
    std::int64_t magnitude = number.whole;
    // Exactly one half, which rounds up only from an odd whole part: "2.5" gives 2, "3.5" gives 4
    // and "2.51" gives 3.
    const bool half = number.firstFraction == 5 && !number.restOfFraction;
    if (number.firstFraction > 5 || (number.firstFraction == 5 && number.restOfFraction) ||
        (half && magnitude % 2 == 1))
        ++magnitude;
    // The sign is applied after rounding, so "-2.5" gives -2 just as "2.5" gives 2. The range is
    // tested on the rounded value: "32767.5" becomes 32768 and is refused, while "-32768.5" rounds
    // to -32768 and passes.
    const std::int64_t value = number.negative ? -magnitude : magnitude;
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<qint16>(value);
}

// ---- reading -------------------------------------------------------------------------------------

SettingsRead ReadSystemPaths(const IniDocument& ini, Settings& settings) {
    // The paths cannot fail to convert, so an oversized file is the only error this reader
    // returns.
    if (auto read = Readable(ini); !read.HasValue()) return read;
    settings.DirPath = ini.ReadString(kSystem, QStringLiteral("DirPath"), QString());
    settings.MovePath = ini.ReadString(kSystem, QStringLiteral("MovePath"), QString());
    return {};
}

SettingsRead ReadWindowSettings(const IniDocument& ini, std::int32_t defaultTop, std::int32_t defaultLeft,
                                WindowSettings& window) {
    if (auto read = Readable(ini); !read.HasValue()) return read;
    const WindowSettings defaults;
    // Resets whatever the caller passed in. After a failure further down, the record holds a mix
    // of values already read and built-in ones.
    window = defaults;
    // The position is not range-checked, unlike the sizes below, so a negative Top or Left is
    // accepted.
    window.Top = ini.ReadInt(kWindow, QStringLiteral("Top"), defaultTop);
    window.Left = ini.ReadInt(kWindow, QStringLiteral("Left"), defaultLeft);

    // Assigns only after the check, so a refused size leaves the built-in one in place. Zero
    // passes; only negative values are errors.
    const auto readSize = [&](const QString& key, std::int32_t fallback,
                              std::int32_t& target) -> SettingsRead {
        const std::int32_t value = ini.ReadInt(kWindow, key, fallback);
        if (value < 0) return Failure(kWindow, key, StoredText(ini, kWindow, key, value), "a negative size");
        target = value;
        return {};
    };
    if (auto read = readSize(QStringLiteral("WindowHeight"), defaults.WindowHeight, window.WindowHeight);
        !read.HasValue())
        return read;
    if (auto read = readSize(QStringLiteral("WindowWidth"), defaults.WindowWidth, window.WindowWidth);
        !read.HasValue())
        return read;
    for (size_t i = 0; i < window.ColWidth.size(); ++i) {
        if (auto read = readSize(ColumnKey(i), defaults.ColWidth[i], window.ColWidth[i]); !read.HasValue())
            return read;
    }
    // Only a remembered convenience: a value the dialog cannot take gives the built-in size
    // instead of stopping the start.
    const auto readDialogSide = [&](const QString& key, std::int32_t fallback) {
        const std::int32_t value = ini.ReadInt(kWindow, key, fallback);
        // Zero is replaced too, unlike for the window and column sizes, where it is accepted.
        return value > 0 ? value : fallback;
    };
    window.OpenDialogWidth = readDialogSide(kOpenDialogWidth, defaults.OpenDialogWidth);
    window.OpenDialogHeight = readDialogSide(kOpenDialogHeight, defaults.OpenDialogHeight);
    return {};
}

SettingsRead ReadRepeat(const IniDocument& ini, qint16& repeat) {
    if (auto read = Readable(ini); !read.HasValue()) return read;
    const QString key = QStringLiteral("Repeat");
    // A missing key reads as 0, the box switched off.
    const std::int32_t value = ini.ReadInt(kPlayer, key, 0);
    const std::optional<qint16> narrow = ToInt16(value);
    if (!narrow)
        return Failure(kPlayer, key, StoredText(ini, kPlayer, key, value), "outside the 16-bit range");
    // The repeat box holds 0 (off), 1 (on) or 2 (greyed); another value cannot be shown in it.
    if (*narrow < 0 || *narrow > 2)
        return Failure(kPlayer, key, StoredText(ini, kPlayer, key, value), "not 0, 1 or 2");
    // Reached only with a value the box can show; on any failure the caller's variable is
    // unchanged.
    repeat = *narrow;
    return {};
}

SettingsRead ReadRemainingSettings(const IniDocument& ini, Settings& settings) {
    if (auto read = Readable(ini); !read.HasValue()) return read;
    // Stops at the first key that fails: fields earlier in the table hold the file's values, later
    // ones what the caller passed in. The table's order therefore decides which error is reported
    // when several values are broken.
    for (const Field& field : RemainingFields()) {
        if (auto read = ReadField(ini, field, settings); !read.HasValue()) return read;
    }
    return {};
}

SettingsRead ReadFront(const IniDocument& ini, bool& front) {
    if (auto read = Readable(ini); !read.HasValue()) return read;
    const QString key = QStringLiteral("Front");
    // Read as text because the writer stores True or False, while the fallback "0" and other
    // numbers go through the same parser.
    const QString value = ini.ReadString(kSystem, key, QStringLiteral("0"));
    const std::optional<bool> word = ParseBooleanWord(value);
    if (!word) return Failure(kSystem, key, value, "not True, False or a number");
    front = *word;
    return {};
}

// ---- writing -------------------------------------------------------------------------------------

void WriteAllSettings(IniDocument& ini, const Settings& s, const WindowState& window) {
    ini.WriteString(kSystem, QStringLiteral("DirPath"), s.DirPath);
    ini.WriteString(kSystem, QStringLiteral("MovePath"), s.MovePath);
    const WindowSettings& g = window.geometry;
    // The caller can hold back position and size, in which case the file keeps the values it had.
    // The column widths below are written either way.
    if (window.writeGeometry) {
        ini.WriteString(kWindow, QStringLiteral("Top"), QString::number(g.Top));
        ini.WriteString(kWindow, QStringLiteral("Left"), QString::number(g.Left));
        ini.WriteString(kWindow, QStringLiteral("WindowHeight"), QString::number(g.WindowHeight));
        ini.WriteString(kWindow, QStringLiteral("WindowWidth"), QString::number(g.WindowWidth));
    }
    for (size_t i = 0; i < g.ColWidth.size(); ++i)
        ini.WriteString(kWindow, ColumnKey(i), QString::number(g.ColWidth[i]));
    static const WindowSettings builtIn;
    // The two sides are written together or not at all. They enter the file once either differs
    // from the built-in size, and are kept up to date as soon as the file holds one of them, so a
    // return to the built-in size is saved too.
    if (g.OpenDialogWidth != builtIn.OpenDialogWidth || g.OpenDialogHeight != builtIn.OpenDialogHeight ||
        ini.Value(kWindow, kOpenDialogWidth) || ini.Value(kWindow, kOpenDialogHeight)) {
        ini.WriteString(kWindow, kOpenDialogWidth, QString::number(g.OpenDialogWidth));
        ini.WriteString(kWindow, kOpenDialogHeight, QString::number(g.OpenDialogHeight));
    }
    ini.WriteString(kPlayer, QStringLiteral("Repeat"), QString::number(window.repeat));
    for (const Field& field : RemainingFields()) {
        // AutoUpdate reaches the file when it is switched, never at shutdown: a pending switch
        // would otherwise be lost.
        if (field.section == kUpdate && field.key == kAutoUpdate) continue;
        // Uses the same table as ReadRemainingSettings, so every other key read there is written
        // here.
        WriteField(ini, field, s);
    }
    ini.WriteString(kSystem, QStringLiteral("Front"), BooleanText(window.front));
    WriteExtensionSettings(ini, s);
}

bool WriteAllSettings(const QString& path, const Settings& settings, const WindowState& window) {
    // Loads the current file first and changes only the known keys, so the AutoUpdate value that
    // the writer skips is still there when the document is saved.
    IniDocument ini = IniDocument::Load(path);
    WriteAllSettings(ini, settings, window);
    return SaveCreatingFolder(ini, path);
}

// Touches a single key, so the switch can be stored at once without also saving the other settings
// as they stand in memory.
bool WriteAutoUpdate(const QString& path, qint16 value) {
    IniDocument ini = IniDocument::Load(path);
    ini.WriteString(kUpdate, kAutoUpdate, QString::number(value));
    return SaveCreatingFolder(ini, path);
}

qint16 ReadAutoUpdateFromFile(const QString& path) {
    // A missing key and a number outside 16 bits both give 0; this reader has no way to report an
    // error, unlike ReadRemainingSettings, which refuses the latter.
    return ToInt16(ReadIniInt(path, kUpdate, kAutoUpdate, 0)).value_or(0);
}

}  // namespace saffrel
