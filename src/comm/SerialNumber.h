#pragma once

#include <QString>
#include <QtGlobal>

// The detector serial number from the entry a user typed (at most 10 characters):
// exactly 10 characters are read as a full serial number whose last four hex
// digits address the detector; anything else is read as an integer, of which the
// low 16 bits count. An entry that is no integer gives 0.
quint32 SerialFromEntry(const QString& entry);
