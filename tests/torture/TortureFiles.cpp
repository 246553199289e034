// SPDX-License-Identifier: GPL-3.0-or-later
#include "TortureFiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

#include "support/Id3Builder.h"

namespace saffrel::torture {

namespace {

using test::Bytes;

struct Planned {
    QString fileName;
    QString title;
};

// Some letters upper case and some lower, chosen by the seed.
QString MixedCase(const QString& text, QRandomGenerator& random) {
    QString mixed = text;
    for (QChar& c : mixed) c = random.bounded(2) ? c.toUpper() : c.toLower();
    return mixed;
}

Planned Plan(int i, QRandomGenerator& random) {
    const QString number = QString::number(i).rightJustified(5, QLatin1Char('0'));
    const QString plain = QStringLiteral("f") + number + QStringLiteral(".MP3");
    switch (i % 10) {
        case 0:
        case 1:
        case 2:  // many files, few titles: most renames find their name taken
            return {plain, QStringLiteral("同じ題名 ") + QString::number(i % 97)};
        case 3:  // titles that differ only in letter case
            return {plain, MixedCase(QStringLiteral("Case Song ") + QString::number(i / 40), random)};
        case 4:  // the file's own name in other letters: a case-only rename
            return {QStringLiteral("track-") + number + QStringLiteral(".MP3"),
                    QStringLiteral("TRACK-") + number};
        case 5:  // the same base name: only the extension's case changes
            return {QStringLiteral("same-") + number + QStringLiteral(".MP3"),
                    QStringLiteral("same-") + number};
        case 6: {  // one title composed and decomposed
            const QString title = QStringLiteral("Café Noël ") + QString::number(i / 20);
            return {plain, (i / 10) % 2 ? title.normalized(QString::NormalizationForm_D) : title};
        }
        case 7: {  // around the 255-byte limit of a name: some fit, some do not
            const int characters = 78 + static_cast<int>(random.bounded(12));
            return {plain, QString(characters, QChar(0x9577)) + QString::number(i % 7)};
        }
        case 8:
            return {plain, QStringLiteral("Unique title ") + number};
        default:
            return {plain, i % 20 == 9 ? QStringLiteral("what? ") + number : QStringLiteral("歌 ") + number};
    }
}

bool WriteAll(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly) {
    QFile f(path);
    return f.open(mode) && f.write(bytes) == bytes.size() && f.flush();
}

QByteArray ToBytes(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QString MakeFiles(const QString& folder, const QString& listFolder, int count, unsigned seed) {
    QRandomGenerator random(seed);
    QByteArray ours;
    QSet<QString> pool;
    for (int i = 0; i < count; ++i) {
        const Planned p = Plan(i, random);
        const Bytes tag =
            test::Id3v2Builder(3).Text("TIT2", 1, test::Utf16(p.title, false, true)).Padding(16).Build();
        QByteArray content = ToBytes(tag) + ToBytes(test::FakeAudio(384));
        // The file's own bytes: no two files of the run, or of two runs with other seeds, are alike.
        content +=
            "saffrel torture file " + QByteArray::number(i) + " seed " + QByteArray::number(seed) + ' ';
        for (int k = 0; k < 32; ++k) content += static_cast<char>(random.bounded(256));
        const QString path = folder + QLatin1Char('/') + p.fileName;
        if (!WriteAll(path, content, QIODevice::WriteOnly | QIODevice::NewOnly))
            return QStringLiteral("cannot write ") + path;
        ours += QFile::encodeName(path) + '\0';
        const QString target = p.title.trimmed() + QStringLiteral(".mp3");
        pool << target << target.toUpper() << target.toLower() << p.fileName;
    }
    QByteArray poolText;
    for (const QString& name : pool)
        if (!name.contains(QLatin1Char('/')) && QFile::encodeName(name).size() <= 255)
            poolText += name.toUtf8() + '\n';
    if (!WriteAll(listFolder + QStringLiteral("/ours.list"), ours) ||
        !WriteAll(listFolder + QStringLiteral("/pool.list"), poolText))
        return QStringLiteral("cannot write the lists in ") + listFolder;
    return {};
}

}  // namespace saffrel::torture
