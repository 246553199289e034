// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/ModifyRules.h"

#include "core/basFileControl.h"
#include "filelist/basString.h"
#include "platform/WidthConversion.h"

namespace saffrel {

namespace {

// One pass over the name: each invalid character is replaced by reviceText. What the replacement
// brings in stays, even if it is itself invalid, so the step always ends.
QString ReplaceInvalidCharacters(const QString& name, const QString& reviceText) {
    QString result;
    result.reserve(name.size() + reviceText.size() * 4);
    for (const QChar c : name) {
        if (kInvalidCharacters.contains(c)) {
            result += reviceText;
        } else {
            result += c;
        }
    }
    return result;
}

bool IsWordSeparator(QChar c) {
    switch (c.unicode()) {
        case u' ':
        case u'\t':
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\r':
        case u'\0':
            return true;
        default:
            return false;
    }
}

// The first character of every word upper case, the rest lower case.
QString ToProper(const QString& text) {
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (IsWordSeparator(text[i])) {
            result += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !IsWordSeparator(text[end])) ++end;
        const QStringView word = QStringView(text).sliced(i, end - i);
        const qsizetype head =
            word.size() > 1 && word[0].isHighSurrogate() && word[1].isLowSurrogate() ? 2 : 1;
        result += word.first(head).toString().toUpper();
        result += word.sliced(head).toString().toLower();
        i = end;
    }
    return result;
}

}  // namespace

QString ModifyName(QString& name, const Settings& settings, const RegexLibrary* regex, EventPacer& pacer) {
    if (settings.ReviceFlag == 1) {
        pacer.PumpIfDue();
        name = ReplaceInvalidCharacters(name, settings.ReviceText);
    }

    // Regular-expression pairs need the library; without it they are left out rather than read as
    // plain text, which would search for the pattern's own characters.
    const bool regexMode = settings.FindCtrl != 0;
    const bool regexAvailable = regex != nullptr && regex->IsOpen();
    if (!regexMode || regexAvailable) {
        const bool ignoreCase = settings.IgnoreCase == 1;
        // Each pair is applied once to the name, not once for every item of the list: a pair whose
        // replacement holds its own search text ("-" to " - ") would act once per loaded file, and a
        // name would come out differently with every list size.
        for (const ReplacePair& pair : settings.Replace) {
            if (pair.ReplaceFlag != 1) continue;
            pacer.PumpIfDue();
            if (regexMode) {
                name = RegexReplace(*regex, name, pair.ReplaceObject, pair.ReplaceRepace, ignoreCase);
            } else {
                name = ReplaceText(name, pair.ReplaceObject, pair.ReplaceRepace, 1, -1, ignoreCase ? 1 : 0);
            }
        }
    }

    if (settings.Narrow == 1) name = ToNarrow(name);
    if (settings.Wide == 1) name = ToWide(name);
    if (settings.Lower == 1) name = name.toLower();
    if (settings.Upper == 1) name = name.toUpper();
    if (settings.Proper == 1) name = ToProper(name);
    return name;
}

}  // namespace saffrel
