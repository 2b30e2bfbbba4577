/*
 * Turns a shortcut text into a QKeySequence in two steps. ShortcutFromText lowercases the text and
 * strips the modifier prefixes at its start, in any order and any number of times. keyOfName then
 * maps what remains to one key: a single letter or digit, an F-number, or an entry of the fixed
 * name table. A remainder that names no key makes the whole text give an empty sequence, with its
 * modifiers dropped as well.
 */
#include "Shortcut.h"

#include <QHash>

namespace {

struct Modifier {
    QLatin1StringView prefix;
    Qt::KeyboardModifier modifier;
};

// Both "ctrl+" and "^" give Control, so a repeated prefix such as "ctrl+^a" adds nothing more and
// leaves "a".
const Modifier kModifiers[] = {
    {QLatin1StringView("shift+"), Qt::ShiftModifier},
    {QLatin1StringView("ctrl+"), Qt::ControlModifier},
    {QLatin1StringView("^"), Qt::ControlModifier},
    {QLatin1StringView("alt+"), Qt::AltModifier},
};

const QHash<QString, Qt::Key>& namedKeys() {
    static const QHash<QString, Qt::Key> keys = {
        {QStringLiteral("bksp"), Qt::Key_Backspace}, {QStringLiteral("tab"), Qt::Key_Tab},
        {QStringLiteral("esc"), Qt::Key_Escape},     {QStringLiteral("enter"), Qt::Key_Return},
        {QStringLiteral("space"), Qt::Key_Space},    {QStringLiteral("pgup"), Qt::Key_PageUp},
        {QStringLiteral("pgdn"), Qt::Key_PageDown},  {QStringLiteral("end"), Qt::Key_End},
        {QStringLiteral("home"), Qt::Key_Home},      {QStringLiteral("left"), Qt::Key_Left},
        {QStringLiteral("up"), Qt::Key_Up},          {QStringLiteral("right"), Qt::Key_Right},
        {QStringLiteral("down"), Qt::Key_Down},      {QStringLiteral("ins"), Qt::Key_Insert},
        {QStringLiteral("del"), Qt::Key_Delete},
    };
    return keys;
}

// The key of a key name, or 0 when the name is none of the accepted ones.
int keyOfName(const QString& name) {
    // A single character counts only as a letter or a digit; "c" gives Qt::Key_A + 2, and "7"
    // gives Qt::Key_0 + 7.
    if (name.size() == 1) {
        const QChar c = name.at(0);
        if (c >= u'a' && c <= u'z')
            return Qt::Key_A + (c.unicode() - u'a');
        if (c >= u'0' && c <= u'9')
            return Qt::Key_0 + (c.unicode() - u'0');
        return 0;
    }
    if (name.size() >= 2 && name.at(0) == u'f') {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok, 10);
        // "F01" or "F+1" are not key names, only F1 to F12 as written.
        if (ok && n >= 1 && n <= 12 && QString::number(n) == name.mid(1))
            return Qt::Key_F1 + (n - 1);
        return 0;
    }
    return namedKeys().value(name, Qt::Key(0));
}

} // namespace

QKeySequence ShortcutFromText(const QString& text) {
    QString rest = text.toLower();
    Qt::KeyboardModifiers modifiers;
    // Each pass starts again at the first prefix, so "Shift+Ctrl+X" and "Ctrl+Shift+X" both come
    // to Ctrl+Shift with "x" left over; the loop ends on a pass that matches no prefix.
    for (bool found = true; found;) {
        found = false;
        for (const Modifier& m : kModifiers) {
            if (rest.startsWith(m.prefix)) {
                modifiers |= m.modifier;
                rest.remove(0, m.prefix.size());
                found = true;
                break;
            }
        }
    }
    const int key = keyOfName(rest);
    if (key == 0)
        return QKeySequence();
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}
