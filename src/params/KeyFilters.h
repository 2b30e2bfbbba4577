#pragma once

#include "ParamControls.h"

#include <QChar>

// Key classes and key filters of the parameter edits. A filter takes the typed
// character and returns the character to insert, or a null QChar to drop it.
// They act on typed characters only; pasted text reaches the change checks as is.

// The editing control characters that every filter lets through.
constexpr char16_t KeyCopy = 3;
constexpr char16_t KeyBackspace = 8;
constexpr char16_t KeyPaste = 22;
constexpr char16_t KeyCut = 24;

// A digit 0-9, or copy, backspace, paste, cut.
bool IsDigitKey(QChar key);
// A digit, A-F, a-f, or copy, backspace, paste, cut.
bool IsHexKey(QChar key);
// A digit, backspace, the user's decimal separator, or copy, paste, cut.
bool IsDecimalKey(QChar key);

QChar ValidateNumericKeyPress(QChar key);
QChar ValidateDecimalKeyPress(QChar key);
// Hex digits arrive upper-cased, so a to f become A to F.
QChar ValidateRadioIdKeyPress(QChar key);

// The filter of that kind applied to the key; KeyFilterKind::None lets every key through.
QChar FilterKey(KeyFilterKind kind, QChar key);
