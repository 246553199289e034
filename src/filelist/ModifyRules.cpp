#include "filelist/ModifyRules.h"

#include <QElapsedTimer>

#include "filelist/basFileControl.h"
#include "filelist/basString.h"
#include "platform/WidthConversion.h"

namespace saffrel {

namespace {

// A batch runs ModifyName for thousands of names in a row; giving the window a turn on every pass
// would cost more than the editing itself, so pending events run at most this often.
constexpr qint64 kPumpIntervalMs = 15;

void LetEventsRun(Interaction& ui) {
    thread_local QElapsedTimer sinceLastPump;
    if (sinceLastPump.isValid() && sinceLastPump.elapsed() < kPumpIntervalMs) return;
    ui.PumpEvents();
    sinceLastPump.start();
}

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
        const qsizetype head = word.size() > 1 && word[0].isHighSurrogate() && word[1].isLowSurrogate() ? 2 : 1;
        result += word.first(head).toString().toUpper();
        result += word.sliced(head).toString().toLower();
        i = end;
    }
    return result;
}

}  // namespace

QString ModifyName(QString& name, const Settings& settings, bool regexAvailable, Interaction& ui) {
    if (settings.ReviceFlag == 1) {
        LetEventsRun(ui);
        name = ReplaceInvalidCharacters(name, settings.ReviceText);
    }

    // Regular-expression pairs need the library; without it they are left out rather than read as
    // plain text, which would search for the pattern's own characters.
    const bool regexMode = settings.FindCtrl != 0;
    if (!regexMode || regexAvailable) {
        const bool ignoreCase = settings.IgnoreCase == 1;
        for (const ReplacePair& pair : settings.Replace) {
            if (pair.ReplaceFlag != 1) continue;
            LetEventsRun(ui);
            if (regexMode) {
                name = RegexReplace(name, pair.ReplaceObject, pair.ReplaceRepace, ignoreCase);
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
