// SPDX-License-Identifier: GPL-3.0-or-later
// Rename-name formats on arbitrary text: parsing never crashes, a refused format leaves the default
// one behind, an accepted one gives the same name every time, and a format without any field or
// section gives itself. The input is the format, a NUL, then the text every field value is made of.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "filelist/RenameFormat.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype split = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString value = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));

    saffrel::RenameFormatValues values;
    values.Title = value;
    values.Artist = value.left(value.size() / 2);
    values.Album = value.mid(value.size() / 2);
    values.Year = value.left(4);
    values.Track = static_cast<int>(size % 120);
    values.Disc = static_cast<int>(size % 3);
    values.FileName = value.right(8);
    values.Kind = QStringLiteral("MP3");

    const saffrel::ParsedRenameFormat parsed = saffrel::ParseRenameFormat(text);
    const QString name = parsed.format.Apply(values);
    Require(parsed.format.Apply(values) == name);
    if (parsed.error) {
        Require(name == values.Title);
        const QString& field = parsed.error->field;
        if (parsed.error->fault == saffrel::RenameFormatFault::UnknownField)
            Require(field.size() >= 3 && field.startsWith(QLatin1Char('%')) &&
                    field.endsWith(QLatin1Char('%')) && text.contains(field));
        else
            Require(field.isEmpty());
    } else if (!text.contains(QLatin1Char('%')) && !text.contains(QLatin1Char('[')) &&
               !text.contains(QLatin1Char(']'))) {
        Require(name == text);
    }
    return 0;
}
