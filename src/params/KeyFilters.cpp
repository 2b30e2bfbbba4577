#include "KeyFilters.h"

#include <QLocale>
#include <QString>

namespace {

bool isEditingKey(QChar key) {
    const char16_t c = key.unicode();
    return c == KeyCopy || c == KeyBackspace || c == KeyPaste || c == KeyCut;
}

// Only the ASCII digits: the values are read back as plain decimal numbers, so a
// digit of another script would silently count as 0.
bool isAsciiDigit(QChar key) {
    return key.unicode() >= u'0' && key.unicode() <= u'9';
}

bool isDecimalSeparator(QChar key) {
    const QString separator = QLocale().decimalPoint();
    return separator.size() == 1 && separator.at(0) == key;
}

// One digit, the separator and one digit, as typed; two digits before the
// separator only up to 25.5, the most a byte of tenths holds, as the decoder
// shows such a byte.
bool isVoltage(QStringView text) {
    if (text.size() != 3 && text.size() != 4)
        return false;
    const qsizetype separator = text.size() - 2;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (i == separator ? !isDecimalSeparator(text.at(i)) : !isAsciiDigit(text.at(i)))
            return false;
    return text.size() == 3 || text.left(2).toInt() * 10 + text.back().digitValue() <= 255;
}

} // namespace

bool IsDigitKey(QChar key) {
    return isAsciiDigit(key) || isEditingKey(key);
}

bool IsHexKey(QChar key) {
    const char16_t c = key.unicode();
    return isAsciiDigit(key) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f') || isEditingKey(key);
}

bool IsDecimalKey(QChar key) {
    return isAsciiDigit(key) || isDecimalSeparator(key) || isEditingKey(key);
}

QChar ValidateNumericKeyPress(QChar key) {
    return IsDigitKey(key) ? key : QChar();
}

QChar ValidateDecimalKeyPress(QChar key) {
    return IsDecimalKey(key) ? key : QChar();
}

QChar ValidateRadioIdKeyPress(QChar key) {
    return IsHexKey(key) ? key.toUpper() : QChar();
}

QChar FilterKey(KeyFilterKind kind, QChar key) {
    switch (kind) {
    case KeyFilterKind::None:
        return key;
    case KeyFilterKind::Numeric:
        return ValidateNumericKeyPress(key);
    case KeyFilterKind::Decimal:
        return ValidateDecimalKeyPress(key);
    case KeyFilterKind::RadioId:
        return ValidateRadioIdKeyPress(key);
    }
    return QChar();
}

std::optional<QString> FilterText(KeyFilterKind kind, QStringView text) {
    if (kind == KeyFilterKind::None)
        return text.toString();
    QString filtered;
    filtered.reserve(text.size());
    for (const QChar c : text) {
        const QChar key = c.unicode() < 0x20 || c.unicode() == 0x7F ? QChar() : FilterKey(kind, c);
        if (key.isNull())
            return std::nullopt;
        filtered.append(key);
    }
    return filtered;
}

bool IsValueText(Ctl edit, QStringView text) {
    const KeyFilterKind kind = ParamControls::of(edit).filter;
    if (!FilterText(kind, text))
        return false;
    switch (kind) {
    case KeyFilterKind::None:
    case KeyFilterKind::RadioId:
        return true;
    case KeyFilterKind::Numeric:
        return !text.isEmpty();
    case KeyFilterKind::Decimal:
        return isVoltage(text);
    }
    return false;
}
