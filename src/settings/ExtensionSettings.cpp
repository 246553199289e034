// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ExtensionSettings.h"

namespace saffrel {
namespace {

// Ties a key name to its field through a pointer to member, so one reader and one writer serve
// every 16-bit switch. The 32-bit counter values have a twin of their own below.
struct IntKey {
    const char* key;
    qint16 Settings::*field;
};

const QString kRenameFormatKey = QStringLiteral("RenameFormat");
const QString kTextEncodingKey = QStringLiteral("TextEncoding");

constexpr IntKey kExtraFormats{"ExtraFormats", &Settings::ExtraFormats};
constexpr IntKey kHistory{"History", &Settings::History};
constexpr IntKey kForwardPaths{"ForwardPaths", &Settings::ForwardPaths};
constexpr IntKey kCounterPerFolder{"CounterPerFolder", &Settings::CounterPerFolder};
constexpr IntKey kResolveChains{"ResolveChains", &Settings::ResolveChains};

struct Int32Key {
    const char* key;
    qint32 Settings::*field;
};

constexpr Int32Key kCounterStart{"CounterStart", &Settings::CounterStart};
constexpr Int32Key kCounterStep{"CounterStep", &Settings::CounterStep};

// The fallback comes from a fresh Settings, not from the record passed in. The value is checked at
// 32 bits before it is narrowed: 40000 is refused, since the cast would turn it into -25536, and
// the field keeps what it held. The error quotes the text stored in the file where there is one.
Result<void, SettingsError> ReadInt16(const IniDocument& ini, const IntKey& entry, Settings& settings) {
    static const Settings defaults;
    const QString key = QString::fromLatin1(entry.key);
    const std::int32_t value = ini.ReadInt(kExtensionSection, key, defaults.*entry.field);
    if (value < -32768 || value > 32767)
        return Unexpected(SettingsError{kExtensionSection, key,
                                        ini.Value(kExtensionSection, key).value_or(QString::number(value)),
                                        QStringLiteral("outside the 16-bit range")});
    settings.*entry.field = static_cast<qint16>(value);
    return {};
}

// A number is taken whole or not at all: a counter that silently became another number would give
// every file a name the user did not ask for.
Result<void, SettingsError> ReadInt32(const IniDocument& ini, const Int32Key& entry, Settings& settings) {
    const QString key = QString::fromLatin1(entry.key);
    const std::optional<QString> text = ini.Value(kExtensionSection, key);
    // A missing key leaves the field as the caller passed it, unlike ReadInt16, which assigns the
    // default.
    if (!text) return {};
    bool ok = false;
    // Spaces around the number are accepted, but "12x", "1.5" and 3000000000 all fail, and the
    // error then carries the untrimmed text.
    const qint32 value = text->trimmed().toInt(&ok, 10);
    if (!ok)
        return Unexpected(
            SettingsError{kExtensionSection, key, *text, QStringLiteral("not an integer of 32 bits")});
    settings.*entry.field = value;
    return {};
}

// Has to compare every field of the section. A field left out here would not be saved when it is
// the only one changed and the file has no section yet.
bool DiffersFromDefaults(const Settings& s) {
    static const Settings d;
    return s.ExtraFormats != d.ExtraFormats || s.RenameFormat != d.RenameFormat || s.History != d.History ||
           s.ForwardPaths != d.ForwardPaths || s.CounterStart != d.CounterStart ||
           s.CounterStep != d.CounterStep || s.CounterPerFolder != d.CounterPerFolder ||
           s.ResolveChains != d.ResolveChains || s.TextEncoding != d.TextEncoding;
}

}  // namespace

// Each failed read returns at once, so fields before it already hold the file's values and later
// ones are untouched. A caller that wants defaults there must pass a fresh Settings.
Result<void, SettingsError> ReadExtensionSettings(const IniDocument& ini, Settings& settings) {
    static const Settings defaults;
    if (auto read = ReadInt16(ini, kExtraFormats, settings); !read.HasValue()) return read;
    settings.RenameFormat = ini.ReadString(kExtensionSection, kRenameFormatKey, defaults.RenameFormat);
    if (auto read = ReadInt16(ini, kHistory, settings); !read.HasValue()) return read;
    if (auto read = ReadInt16(ini, kForwardPaths, settings); !read.HasValue()) return read;
    if (auto read = ReadInt32(ini, kCounterStart, settings); !read.HasValue()) return read;
    if (auto read = ReadInt32(ini, kCounterStep, settings); !read.HasValue()) return read;
    if (auto read = ReadInt16(ini, kCounterPerFolder, settings); !read.HasValue()) return read;
    if (auto read = ReadInt16(ini, kResolveChains, settings); !read.HasValue()) return read;
    const QString encoding = ini.ReadString(kExtensionSection, kTextEncodingKey, defaults.TextEncoding);
    // An unknown name is replaced in memory as well, so the next write stores the default name
    // over it.
    settings.TextEncoding = TextEncodingFromName(encoding) ? encoding : defaults.TextEncoding;
    return {};
}

void WriteExtensionSettings(IniDocument& ini, const Settings& settings) {
    // Once the section exists it is written even when every value is back at its default;
    // otherwise the old values would stay in the file.
    if (!ini.HasSection(kExtensionSection) && !DiffersFromDefaults(settings)) return;
    const auto writeInt = [&](const IntKey& entry) {
        ini.WriteString(kExtensionSection, QString::fromLatin1(entry.key),
                        QString::number(settings.*entry.field));
    };
    writeInt(kExtraFormats);
    ini.WriteString(kExtensionSection, kRenameFormatKey, settings.RenameFormat);
    writeInt(kHistory);
    writeInt(kForwardPaths);
    // The keys that came later join a section only when they matter, so a file that already keeps
    // the section does not change for them.
    static const Settings defaults;
    // The field is taken as auto because the counter's numbers are 32-bit and the two switches
    // 16-bit. A value back at its default is still written when the key exists: with CounterStep=5
    // in the file and 1 in memory, skipping it would bring the 5 back at the next start.
    const auto writeLater = [&](const char* key, auto field) {
        const QString name = QString::fromLatin1(key);
        if (settings.*field == defaults.*field && !ini.Value(kExtensionSection, name)) return;
        ini.WriteString(kExtensionSection, name, QString::number(settings.*field));
    };
    writeLater(kCounterStart.key, kCounterStart.field);
    writeLater(kCounterStep.key, kCounterStep.field);
    writeLater(kCounterPerFolder.key, kCounterPerFolder.field);
    writeLater(kResolveChains.key, kResolveChains.field);
    if (settings.TextEncoding != defaults.TextEncoding || ini.Value(kExtensionSection, kTextEncodingKey))
        ini.WriteString(kExtensionSection, kTextEncodingKey, settings.TextEncoding);
}

// The fallback covers a record whose name was set without passing through ReadExtensionSettings,
// so callers always get a usable encoding.
TextEncoding TextEncodingOf(const Settings& settings) {
    return TextEncodingFromName(settings.TextEncoding).value_or(TextEncoding::Cp932);
}

}  // namespace saffrel
