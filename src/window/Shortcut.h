#pragma once

#include <QKeySequence>
#include <QString>

// Reads a menu shortcut as the language files write it: zero or more modifiers
// "Shift+", "Ctrl+" (or "^") and "Alt+", then one key name: a letter, a digit,
// F1 to F12, or one of BkSp, Tab, Esc, Enter, Space, PgUp, PgDn, End, Home, Left,
// Up, Right, Down, Ins, Del. Letter case is ignored. Any other text gives an empty
// sequence, which means no shortcut.
QKeySequence ShortcutFromText(const QString& text);
