#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// The rules of INI-style texts, shared by the language files and Detvik.ini: how
// the bytes become text and what each line is. Lines are trimmed of blanks and
// control characters; an empty line is blank, a line beginning with ";" a comment,
// a line "[name]" a section header; every other line is an entry, "name=value"
// split at the first "=" with both parts trimmed. Nothing is unescaped: a value is
// the text as written.
// The parts are views into the line given.
struct IniLine {
    enum class Kind { Blank, Comment, Section, Entry };
    Kind kind = Kind::Blank;
    QStringView name;      // the section's name, or the entry's name (empty without "=")
    QStringView value;     // the entry's value, or the whole line when it has no "="
    bool hasEquals = true; // an entry line with "="
};

IniLine ParseIniLine(QStringView line);

// Calls `visit` for every line of the text with the line's meaning and its raw
// text; CR LF, LF and CR all end a line.
void ForEachIniLine(QStringView text, const std::function<void(const IniLine&, QStringView raw)>& visit);

// A byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE and is dropped; without
// one the bytes are UTF-8 when they are valid UTF-8, else Windows-1252 (older
// files were written in the ANSI code page of Western Windows systems).
QString DecodeIniText(QByteArrayView bytes);

// The encodings DecodeIniText reads.
enum class IniEncoding { Utf8, Utf16LE, Utf16BE, Windows1252 };
// The encoding DecodeIniText reads the bytes in, and the length of their
// byte-order mark (0 without one).
IniEncoding DetectIniEncoding(QByteArrayView bytes, qsizetype* markLength = nullptr);
// Bytes without a byte-order mark in a known encoding, and back; a text with a
// character the encoding has no byte for (Windows-1252 knows 251 characters)
// cannot be encoded.
QString DecodeIniText(QByteArrayView bytes, IniEncoding encoding);
std::optional<QByteArray> EncodeIniText(QStringView text, IniEncoding encoding);
