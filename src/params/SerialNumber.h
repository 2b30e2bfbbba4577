#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The detector serial number from the entry a user typed (at most 10 characters):
// exactly 10 characters are read as a full serial number whose last four hex
// digits address the detector; anything else is read as an integer, of which the
// low 16 bits count. An entry that is no integer gives 0.
quint32 SerialFromEntry(const QString& entry);

// The entry read as an integer (decimal, or hex after "$" or "0x"); -1 when it is
// no 32-bit integer, or holds a character that is not printable.
qint64 IntegerOfEntry(const QString& entry);

// The select-device dialog's test of an entry (at most 10 characters): exactly 10
// characters, or an integer above 0.
bool SerialEntryAccepted(const QString& entry);

// The product type a full serial number names: its first two hex digits, as the
// detector's own serial number begins with its product type byte. Nothing for an
// entry of another length, whose first two characters are no hex digits, or that
// begins with "00" (zeros in front of a short serial number).
std::optional<quint8> ProductTypeOfEntry(const QString& entry);

// The radio address a detector's memory holds as its own: bytes 121, 124 and 125,
// the 24 bits that a block request carries as the detector's serial number.
quint32 RadioAddressOfImage(const quint8* image);
// Whether those bytes were ever set: all 0x00 or all 0xFF is the memory of a
// detector that was never given a serial number, which tells nothing about who answered.
bool ImageHoldsRadioAddress(const quint8* image);
