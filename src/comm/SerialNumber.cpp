#include "SerialNumber.h"

namespace {

int hexNibble(QChar c) {
    const ushort u = c.unicode() & 0xFF;
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return 0;
}

// The byte formed by the characters at position p and p + 1 (counted from 1).
int hexPairAt(const QString& text, int p) {
    if (text.size() < p + 1)
        return 0;
    return hexNibble(text.at(p - 1)) * 16 + hexNibble(text.at(p));
}

// An integer as the entry rule reads it: decimal with an optional sign, or hex
// after "$" or "0x"; -1 when the text is no integer.
qint64 integerOrMinusOne(const QString& entry) {
    QString text = entry;
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    bool ok = false;
    qint64 value = 0;
    if (text.startsWith(QLatin1Char('$')))
        value = text.mid(1).toLongLong(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toLongLong(&ok, 16);
    else if (!text.isEmpty() && text.at(0).isDigit())
        value = text.toLongLong(&ok, 10);
    if (!ok)
        return -1;
    value = negative ? -value : value;
    // The conversion yields a 32-bit signed integer; anything beyond is no integer.
    if (value < -2147483648LL || value > 2147483647LL)
        return -1;
    return value;
}

} // namespace

quint32 SerialFromEntry(const QString& entry) {
    if (entry.size() == 10)
        return quint32(256 * hexPairAt(entry, 7) + hexPairAt(entry, 9));
    const qint64 value = integerOrMinusOne(entry);
    if (value == -1)
        return 0;
    return quint32(value) & 0xFFFF;
}
