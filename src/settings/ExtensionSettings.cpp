// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ExtensionSettings.h"

namespace saffrel {
namespace {

struct IntKey {
    const char* key;
    qint16 Settings::*field;
};

const QString kRenameFormatKey = QStringLiteral("RenameFormat");
const QString kTextEncodingKey = QStringLiteral("TextEncoding");

constexpr IntKey kExtraFormats{"ExtraFormats", &Settings::ExtraFormats};
constexpr IntKey kHistory{"History", &Settings::History};
constexpr IntKey kForwardPaths{"ForwardPaths", &Settings::ForwardPaths};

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

bool DiffersFromDefaults(const Settings& s) {
    static const Settings d;
    return s.ExtraFormats != d.ExtraFormats || s.RenameFormat != d.RenameFormat || s.History != d.History ||
           s.ForwardPaths != d.ForwardPaths || s.TextEncoding != d.TextEncoding;
}

}  // namespace

Result<void, SettingsError> ReadExtensionSettings(const IniDocument& ini, Settings& settings) {
    static const Settings defaults;
    if (auto read = ReadInt16(ini, kExtraFormats, settings); !read.HasValue()) return read;
    settings.RenameFormat = ini.ReadString(kExtensionSection, kRenameFormatKey, defaults.RenameFormat);
    if (auto read = ReadInt16(ini, kHistory, settings); !read.HasValue()) return read;
    if (auto read = ReadInt16(ini, kForwardPaths, settings); !read.HasValue()) return read;
    const QString encoding = ini.ReadString(kExtensionSection, kTextEncodingKey, defaults.TextEncoding);
    settings.TextEncoding = TextEncodingFromName(encoding) ? encoding : defaults.TextEncoding;
    return {};
}

void WriteExtensionSettings(IniDocument& ini, const Settings& settings) {
    if (!ini.HasSection(kExtensionSection) && !DiffersFromDefaults(settings)) return;
    const auto writeInt = [&](const IntKey& entry) {
        ini.WriteString(kExtensionSection, QString::fromLatin1(entry.key),
                        QString::number(settings.*entry.field));
    };
    writeInt(kExtraFormats);
    ini.WriteString(kExtensionSection, kRenameFormatKey, settings.RenameFormat);
    writeInt(kHistory);
    writeInt(kForwardPaths);
    ini.WriteString(kExtensionSection, kTextEncodingKey, settings.TextEncoding);
}

TextEncoding TextEncodingOf(const Settings& settings) {
    return TextEncodingFromName(settings.TextEncoding).value_or(TextEncoding::Cp932);
}

}  // namespace saffrel
