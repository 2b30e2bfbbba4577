#pragma once

#include "ParamControls.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

// Key classes and key filters of the parameter edits. A filter takes the typed
// character and returns the character to insert, or a null QChar to drop it.
// Every character that reaches an edit passes its filter, however it arrives
// (typed with or without a modifier, pasted, dropped, from an input method);
// FilterText() judges such a text as a whole.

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

// The text as the filter lets it in, each character put through the filter (so
// hex digits arrive upper-cased); none when the filter drops any character of it.
// Control characters are editing keys, never part of a value, and are dropped by
// every filter; KeyFilterKind::None lets every text through unchanged.
std::optional<QString> FilterText(KeyFilterKind kind, QStringView text);

// Whether an edit's text is a value the encoder stores as it stands: it passes the
// edit's key filter, a number holds at least one digit (an empty field would be
// stored as 0, a value nobody chose), and a battery voltage is one digit, the
// decimal separator and one digit (the only form the encoder reads). An empty
// unit id code is how the window shows "no code", so it passes.
bool IsValueText(Ctl edit, QStringView text);
