// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file parser on arbitrary bytes: reading every setting must not crash, an unchanged
// document must give back its bytes exactly, and values written into it must read back as written
// without disturbing the values of other keys.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "settings/ExtensionSettings.h"
#include "settings/SettingsStore.h"
#include "settings/basINIControl.h"

namespace {

using saffrel::IniDocument;

void Require(bool condition) {
    if (!condition) std::abort();
}

// What reading gives back for a written value: the format cannot hold line breaks or NUL.
QString AsStored(const QString& value) {
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        if (c == u'\n' || c == u'\r' || c == 0) return value.left(i);
    }
    return value;
}

const std::pair<const char*, const char*> kProbes[] = {
    {"System", "DirPath"},
    {"System", "Front"},
    {"Window", "Top"},
    {"Player", "Repeat"},
    {"Modify", "ReviceText"},
    {"Update", "AutoUpdate"},
    {"List", "LoadChk"},
    {"Find", "ExtHTMLText"},
    {"a", "b"},
    {"", ""},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IniDocument doc = IniDocument::FromBytes(bytes);
    Require(doc.ToBytes() == bytes);

    saffrel::Settings settings;
    saffrel::WindowSettings window;
    qint16 repeat = 0;
    bool front = false;
    static_cast<void>(saffrel::ReadSystemPaths(doc, settings));
    static_cast<void>(saffrel::ReadWindowSettings(doc, 0, 0, window));
    static_cast<void>(saffrel::ReadRepeat(doc, repeat));
    static_cast<void>(saffrel::ReadRemainingSettings(doc, settings));
    static_cast<void>(saffrel::ReadFront(doc, front));
    static_cast<void>(saffrel::ReadExtensionSettings(doc, settings));

    std::vector<std::optional<QString>> before;
    for (const auto& [section, key] : kProbes)
        before.push_back(doc.Value(QString::fromLatin1(section), QString::fromLatin1(key)));

    // A value made from the input itself, so odd bytes, quotes and spaces all get written.
    const QString value = QString::fromUtf8(bytes.left(48));
    const QString section = QStringLiteral("Modify");
    const QString key = QStringLiteral("ReplaceObject0");
    doc.WriteString(section, key, value);
    doc.WriteString(QStringLiteral("Fresh"), QStringLiteral("Key"), value);

    const IniDocument reread = IniDocument::FromBytes(doc.ToBytes());
    Require(reread.Value(section, key) == AsStored(value));
    Require(reread.Value(QStringLiteral("fresh"), QStringLiteral("KEY")) == AsStored(value));
    for (std::size_t i = 0; i < std::size(kProbes); ++i) {
        Require(reread.Value(QString::fromLatin1(kProbes[i].first), QString::fromLatin1(kProbes[i].second)) ==
                before[i]);
    }

    // Whatever was read can be written back and read again without a failure.
    saffrel::WindowState state;
    state.geometry = window;
    saffrel::WriteAllSettings(doc, settings, state);
    doc.WriteString(QStringLiteral("Update"), QStringLiteral("AutoUpdate"),
                    QString::number(settings.AutoUpdate));
    const IniDocument rewritten = IniDocument::FromBytes(doc.ToBytes());
    saffrel::Settings again;
    Require(saffrel::ReadRemainingSettings(rewritten, again).HasValue());
    Require(saffrel::ReadExtensionSettings(rewritten, again).HasValue());
    Require(again.RenameFormat == AsStored(settings.RenameFormat));
    Require(again.ReviceText == AsStored(settings.ReviceText));
    Require(again.ExtMusicText == AsStored(settings.ExtMusicText));
    Require(again.Replace[0].ReplaceObject == AsStored(settings.Replace[0].ReplaceObject));
    return 0;
}
