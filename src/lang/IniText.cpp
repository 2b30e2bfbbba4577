/*
 * Turns the bytes of INI-style files into text and back, and splits text into classified lines.
 * DetectIniEncoding picks the encoding from a byte-order mark, or else from whether the bytes are
 * valid UTF-8, falling back to Windows-1252. DecodeIniText and EncodeIniText then use Qt's
 * stateless converters for the Unicode encodings and a local table for Windows-1252.
 * ForEachIniLine cuts the text at line ends and passes each piece through ParseIniLine. Every view
 * it hands out points into the caller's text, so that text must outlive them.
 */
#include "IniText.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <iterator>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five unassigned bytes
// map to the C1 control of the same value, as the Windows converter does.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Each byte gives exactly one UTF-16 unit, so the string is sized to the byte count up front and
// every slot is filled. For example, 0x41 stays 'A', and 0x80 becomes the table's first entry,
// U+20AC.
QString decodeWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(Cp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

// Works as the inverse of decodeWindows1252. ASCII and 0xA0..0xFF map to the same byte; any other
// character is looked up in the table and becomes 0x80 plus its index, so U+20AC gives 0x80. A
// character found nowhere, such as U+0100, makes the whole text unencodable.
std::optional<QByteArray> encodeWindows1252(QStringView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(static_cast<char>(u));
            continue;
        }
        const auto* found = std::find(std::begin(Cp1252High), std::end(Cp1252High), u);
        if (found == std::end(Cp1252High))
            return std::nullopt;
        bytes.append(static_cast<char>(0x80 + (found - std::begin(Cp1252High))));
    }
    return bytes;
}

std::optional<QByteArray> encodeWith(QStringConverter::Encoding encoding, QStringView text) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt; // a lone surrogate
    return bytes;
}

} // namespace

// Marks are tested before validity, so a marked file is never misread as Windows-1252; markLength
// is set on every path through `marked`.
IniEncoding DetectIniEncoding(QByteArrayView bytes, qsizetype* markLength) {
    const auto marked = [markLength](IniEncoding encoding, qsizetype length) {
        if (markLength)
            *markLength = length;
        return encoding;
    };
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return marked(IniEncoding::Utf8, 3);
    if (bytes.startsWith("\xFF\xFE"))
        return marked(IniEncoding::Utf16LE, 2);
    if (bytes.startsWith("\xFE\xFF"))
        return marked(IniEncoding::Utf16BE, 2);
    // Without a mark, plain ASCII counts as UTF-8; a single invalid sequence anywhere selects
    // Windows-1252, which accepts every byte.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    return marked(utf8.hasError() ? IniEncoding::Windows1252 : IniEncoding::Utf8, 0);
}

QString DecodeIniText(QByteArrayView bytes, IniEncoding encoding) {
    switch (encoding) {
    case IniEncoding::Utf8:
        return decodeWith(QStringConverter::Utf8, bytes);
    case IniEncoding::Utf16LE:
        return decodeWith(QStringConverter::Utf16LE, bytes);
    case IniEncoding::Utf16BE:
        return decodeWith(QStringConverter::Utf16BE, bytes);
    case IniEncoding::Windows1252:
        break;
    }
    return decodeWindows1252(bytes);
}

std::optional<QByteArray> EncodeIniText(QStringView text, IniEncoding encoding) {
    switch (encoding) {
    case IniEncoding::Utf8:
        return encodeWith(QStringConverter::Utf8, text);
    case IniEncoding::Utf16LE:
        return encodeWith(QStringConverter::Utf16LE, text);
    case IniEncoding::Utf16BE:
        return encodeWith(QStringConverter::Utf16BE, text);
    case IniEncoding::Windows1252:
        break;
    }
    return encodeWindows1252(text);
}

// Slicing off the mark keeps a leading U+FEFF out of the decoded text.
QString DecodeIniText(QByteArrayView bytes) {
    qsizetype mark = 0;
    const IniEncoding encoding = DetectIniEncoding(bytes, &mark);
    return DecodeIniText(bytes.sliced(mark), encoding);
}

namespace {

// Blanks and control characters around a line or a name carry no meaning; a stray
// byte-order mark (U+FEFF) inside the text, left by joining two files, is dropped too.
bool isTrimmed(QChar c) {
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control || c.isSpace() ||
           c.unicode() == 0xFEFF;
}

// Returns a view that is empty when every character is trimmed, such as a line of only spaces.
QStringView trimmed(QStringView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isTrimmed(s.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(s.at(end - 1)))
        --end;
    return s.sliced(begin, end - begin);
}

} // namespace

// The comment check comes before the section check, so ";[x]" is a comment. "[]" is a section with
// an empty name, and "[a" is an entry.
IniLine ParseIniLine(QStringView raw) {
    const QStringView line = trimmed(raw);
    IniLine result;
    if (line.isEmpty())
        return result;
    if (line.startsWith(u';')) {
        result.kind = IniLine::Kind::Comment;
        return result;
    }
    if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
        result.kind = IniLine::Kind::Section;
        result.name = trimmed(line.sliced(1, line.size() - 2));
        return result;
    }
    result.kind = IniLine::Kind::Entry;
    // Splitting at the first "=" keeps later ones in the value: "a=b=c" gives the name "a" and the
    // value "b=c".
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) {
        result.value = line;
        result.hasEquals = false;
    } else {
        result.name = trimmed(line.first(eq));
        result.value = trimmed(line.sliced(eq + 1));
    }
    return result;
}

// Empty text calls `visit` never. A final line end adds no empty last line, so "a\n" visits once.
// An empty middle line is visited as Blank, as in "a\n\nb".
void ForEachIniLine(QStringView text, const std::function<void(const IniLine&, QStringView raw)>& visit) {
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        // The raw view excludes the line-end characters.
        const QStringView raw = text.sliced(pos, end - pos);
        visit(ParseIniLine(raw), raw);
        pos = end + 1;
        // CR LF ends one line, not two.
        if (end < n && text.at(end) == u'\r' && pos < n && text.at(pos) == u'\n')
            ++pos;
    }
}
