/*
 * Big-endian byte access to the configuration image, the band table and its lookups, the fixed
 * code/text lists, and the text conversions that the decoder and the encoder share. Every reader
 * and writer takes a raw image pointer and an offset and does no bounds check, so callers must
 * keep offset + width within the image. Band lookups walk the same table from its first row to the
 * code-0 row that ends it, so duplicate codes resolve to the earliest row.
 */
#include "ParamMap.h"

#include <algorithm>
#include <cstdlib>

namespace ParamMap {

// The byte at the offset is the high one: bytes 0x12, 0x34 read as 0x1234.
quint16 ReadU16(const quint8* image, int offset) {
    return static_cast<quint16>((image[offset] << 8) | image[offset + 1]);
}

// Each byte is widened to 32 bits before shifting, so a high byte of 0x80 or more lands in bit 31
// without sign trouble.
quint32 ReadU32(const quint8* image, int offset) {
    return (quint32(image[offset]) << 24) | (quint32(image[offset + 1]) << 16) |
           (quint32(image[offset + 2]) << 8) | quint32(image[offset + 3]);
}

void WriteU16(quint8* image, int offset, quint16 value) {
    image[offset] = static_cast<quint8>(value >> 8);
    image[offset + 1] = static_cast<quint8>(value);
}

// The shift runs 24, 16, 8, 0 as i goes 0 to 3: 0x01020304 is written as 01 02 03 04.
void WriteU32(quint8* image, int offset, quint32 value) {
    for (int i = 0; i < 4; ++i)
        image[offset + i] = static_cast<quint8>(value >> (24 - 8 * i));
}

} // namespace ParamMap

// Code 1 comes twice: its first row holds zeros, so storing band 1 writes zero
// words, while the real frequencies of the second row still read back as code 1.
const FrequencyBandRow FrequencyBandTable[] = {
    {1, 0, 0},
    {1, 869212500, 869237500},
    {2, 868712500, 868737500},
    {3, 906212500, 906237500},
    {6, 869412500, 869437500},
    {7, 916212500, 916237500},
    {8, 868212500, 868237500},
    {9, 868412500, 868437500},
    {10, 906412500, 906437500},
    {11, 916412500, 916437500},
    {12, 866212500, 866237500},
    {13, 866412500, 866437500},
    {14, 921212500, 921237500},
    {15, 921412500, 921437500},
    {0, 0, 0},
};

// A word of 0 matches the zeroed first row and gives code 1. The end row is never compared, so no
// frequency gives 0 through a match.
int BandCodeOfFrequency(quint32 frequency) {
    for (const FrequencyBandRow* row = FrequencyBandTable; row->code != 0; ++row)
        if (row->low == frequency || row->high == frequency)
            return row->code;
    return 0;
}

namespace {

// The walk stops before the code-0 end row, so code 0 finds nothing. For code 1 it returns the
// zeroed row, not the second one.
const FrequencyBandRow* bandRow(int code) {
    for (const FrequencyBandRow* row = FrequencyBandTable; row->code != 0; ++row)
        if (row->code == code)
            return row;
    return nullptr;
}

// The low byte of a character: these fields are byte strings on the detector side.
int lowByte(QChar c) {
    return c.unicode() & 0xFF;
}

// Any other character, 'G' or a blank for example, counts 0 rather than failing.
int hexValue(int c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

} // namespace

quint32 BandLowFrequency(int code) {
    const FrequencyBandRow* row = bandRow(code);
    // Code 0 ("0= KOB Standard") has no row, so it gives 0xFFFFFFFF here.
    return row ? row->low : UnknownBandFrequency;
}

quint32 BandHighFrequency(int code) {
    const FrequencyBandRow* row = bandRow(code);
    return row ? row->high : UnknownBandFrequency;
}

QStringList RadioProtocolList() {
    return {QStringLiteral("1=QARL"), QStringLiteral("2=DUVOK"), QStringLiteral("3=QARL+DUVOK"),
            QStringLiteral("4=FOLV"), QStringLiteral("5=ZENTA")};
}

QStringList ProductTypeList() {
    return {QStringLiteral("9=BQT540"), QStringLiteral("25=PIR")};
}

QStringList FrequencyBandList() {
    return {QStringLiteral("0= KOB Standard"), QStringLiteral("12= 866.2 MHz"),
            QStringLiteral("8= 868.2 MHz"),    QStringLiteral("1= 869.2 MHz"),
            QStringLiteral("3= 906.2 MHz"),    QStringLiteral("7= 916.2 MHz"),
            QStringLiteral("14= 921.2 MHz")};
}

// Each code is the text before '=': "12= 866.2 MHz" gives 12, and the result is 0, 1, 3, 7, 8, 12,
// 14.
QList<int> FrequencyBandCodes() {
    QList<int> codes;
    for (const QString& entry : FrequencyBandList())
        codes << entry.section(u'=', 0, 0).toInt();
    std::sort(codes.begin(), codes.end());
    return codes;
}

QString ByteToHex(quint8 value) {
    static const char digits[] = "0123456789ABCDEF";
    // Two placeholder characters are made first so both digits can be set by index: 0xA5 gives
    // "A5".
    QString text(2, QChar());
    text[0] = QLatin1Char(digits[value >> 4]);
    text[1] = QLatin1Char(digits[value & 0x0F]);
    return text;
}

QString WordToHex(const quint8* bytes) {
    // Only a word whose two bytes are both 0 shows empty; 0x00, 0x1F still gives "001F".
    if (bytes[0] == 0 && bytes[1] == 0)
        return QString();
    return ByteToHex(bytes[0]) + ByteToHex(bytes[1]);
}

void HexToWord(const QString& text, quint8* bytes) {
    unsigned long value = 0;
    if (!text.isEmpty() && text.size() <= 4) {
        // Five zeroed bytes hold at most four characters plus the terminating NUL that strtoul
        // needs. "1A2" stores 0x01 and 0xA2.
        char buffer[5] = {};
        for (qsizetype i = 0; i < text.size(); ++i)
            buffer[i] = static_cast<char>(lowByte(text.at(i)));
        // strtoul reads exactly what "%x" reads: blanks, a sign, an optional 0x and
        // the leading hex digits; it gives 0 when there is no digit.
        value = std::strtoul(buffer, nullptr, 16);
    }
    bytes[0] = static_cast<quint8>(value >> 8);
    bytes[1] = static_cast<quint8>(value);
}

quint8 HexPairAt(const QString& text, int position) {
    // Position p reads indexes p-1 and p, so the text needs at least p + 1 characters. In
    // "0912AB34CD", position 7 reads "34" and gives 0x34.
    if (position < 1 || text.size() < position + 1)
        return 0;
    const int high = hexValue(lowByte(text.at(position - 1)));
    const int low = hexValue(lowByte(text.at(position)));
    return static_cast<quint8>(high * 16 + low);
}

quint8 TenthsFromText(const QString& text) {
    if (text.size() != 3 && text.size() != 4)
        return 0;
    int units = 0;
    // The loop takes every character except the last two: one volt digit for a length of 3, two
    // for a length of 4.
    for (qsizetype i = 0; i + 2 < text.size(); ++i) {
        const int digit = lowByte(text.at(i)) - '0';
        if (digit < 0 || digit > 9)
            return 0;
        units = units * 10 + digit;
    }
    const int tenths = lowByte(text.back()) - '0';
    return static_cast<quint8>(units * 10 + tenths);
}

int NumberOfText(const QString& text) {
    bool ok = false;
    // Only a text that is wholly a decimal number counts: "12a" gives 0, as do an empty text and
    // an overflowing one.
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}
