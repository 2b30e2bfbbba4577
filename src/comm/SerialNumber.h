#pragma once

#include <QString>
#include <QtGlobal>

// The detector serial number from the entry a user typed (at most 10 characters):
// exactly 10 characters are read as a full serial number whose last four hex
// digits address the detector; anything else is read as an integer, of which the
// low 16 bits count. An entry that is no integer gives 0.
quint32 SerialFromEntry(const QString& entry);

// The entry read as an integer (decimal, or hex after "$" or "0x"); -1 when it is
// no 32-bit integer.
qint64 IntegerOfEntry(const QString& entry);

// The select-device dialog's test of an entry (at most 10 characters): exactly 10
// characters, or an integer above 0.
bool SerialEntryAccepted(const QString& entry);
