#include "SerialNumber.h"

#include "ParamMap.h"

#include <algorithm>

qint64 IntegerOfEntry(const QString& entry) {
    // The conversion stops at a NUL, so "46<NUL>60" would read as 46: a control
    // character makes the whole entry no integer.
    if (std::any_of(entry.cbegin(), entry.cend(), [](QChar c) { return !c.isPrint(); }))
        return -1;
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
    // The conversion yields a 32-bit signed integer; anything beyond is no integer.
    // The magnitude is bounded before the sign is applied: the digits may carry a
    // sign of their own ("-$-8000000000000000"), and the smallest 64-bit value has
    // no negative.
    constexpr qint64 Magnitude = 2147483648LL;
    if (!ok || value < -Magnitude || value > Magnitude)
        return -1;
    value = negative ? -value : value;
    if (value < -Magnitude || value >= Magnitude)
        return -1;
    return value;
}

quint32 SerialFromEntry(const QString& entry) {
    if (entry.size() == 10)
        return quint32(256 * HexPairAt(entry, 7) + HexPairAt(entry, 9));
    const qint64 value = IntegerOfEntry(entry);
    if (value == -1)
        return 0;
    return quint32(value) & 0xFFFF;
}

bool SerialEntryAccepted(const QString& entry) {
    if (entry.size() > 10)
        return false;
    return entry.size() == 10 || IntegerOfEntry(entry) > 0;
}

std::optional<quint8> ProductTypeOfEntry(const QString& entry) {
    const auto isHexDigit = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    };
    if (entry.size() != 10 || !isHexDigit(entry.at(0)) || !isHexDigit(entry.at(1)))
        return std::nullopt;
    // No product has type 0: "0000001234" is a short serial number padded with zeros.
    const quint8 type = HexPairAt(entry, 1);
    return type == 0 ? std::nullopt : std::optional<quint8>(type);
}

namespace {

constexpr int RadioAddressBytes[3] = {ParamMap::SerialByte3, ParamMap::SerialByte4, ParamMap::SerialByte5};

} // namespace

quint32 RadioAddressOfImage(const quint8* image) {
    quint32 address = 0;
    for (const int offset : RadioAddressBytes)
        address = (address << 8) | image[offset];
    return address;
}

bool ImageHoldsRadioAddress(const quint8* image) {
    const quint32 address = RadioAddressOfImage(image);
    return address != 0 && address != 0xFFFFFF;
}
