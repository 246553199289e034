// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace saffrel {

// One find/replace pair of the modify rules.
struct ReplacePair {
    qint16 ReplaceFlag = 0;
    QString ReplaceObject;
    QString ReplaceRepace;
};

// The in-memory settings: one field per key of the settings file, named like the key. The member
// initialisers are the defaults that a missing key gets. Window geometry, column widths, Repeat and
// Front are not here: the window holds them.
struct Settings {
    // [System], first group
    QString DirPath;
    QString MovePath;

    // [Modify]
    qint16 ReviceFlag = 0;
    QString ReviceText;
    std::array<ReplacePair, 5> Replace{};
    qint16 FindCtrl = 0;
    qint16 IgnoreCase = 0;
    qint16 Upper = 0;
    qint16 Lower = 0;
    qint16 Proper = 0;
    qint16 Wide = 0;
    qint16 Narrow = 0;
    qint16 NonUnload = 0;

    // [Update]
    qint16 ErrSkip = 0;
    qint16 UpdateErrChk = 1;
    qint16 UpdateRemChk = 1;
    qint16 AutoUpdate = 0;

    // [Rename]
    qint16 NoTitleSkip = 1;
    qint16 RenameErrChk = 0;
    qint16 RenameModify = 0;
    qint16 InjusticeChk = 0;

    // [List]
    qint16 LoadChk = 1;
    bool DeltoTrashBox = true;
    qint16 DelCompMsg = 1;
    qint16 LoadRemove = 0;
    qint16 SubFolder = 0;

    // [Find]
    qint16 FilterChk = 1;
    qint16 ExtEtc = 0;
    qint16 ExtHTML = 0;
    qint16 ExtMusic = 1;
    qint16 ExtText = 0;
    QString ExtEtcText;
    QString ExtHTMLText = QStringLiteral("htm html");
    QString ExtMusicText = QStringLiteral("mid midi wav mp3 mpg mpeg avi");
    QString ExtTextText = QStringLiteral("txt doc");

    // [System], [Move], [Player], second group
    qint16 LoadTime = 0;
    qint16 Msgbox = 0;
    qint16 RemainList = 1;
    qint16 AllPlay = 0;

    // [Extension]: switches of the features the program offers beyond its classic behaviour; every
    // default keeps that behaviour exactly.
    qint16 ExtraFormats = 0;
    QString RenameFormat = QStringLiteral("%title%");
    qint16 History = 0;
    qint16 ForwardPaths = 0;
    qint32 CounterStart = 1;
    qint32 CounterStep = 1;
    qint16 CounterPerFolder = 0;
    qint16 ResolveChains = 0;
    // The encoding of 8-bit tag and page texts, by its name (see TextEncodingName).
    QString TextEncoding = QStringLiteral("cp932");
};

}  // namespace saffrel
