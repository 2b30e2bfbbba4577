#pragma once

#include "TransferResult.h"

#include <QString>
#include <QtGlobal>
#include <optional>

class ConfigHistory;

// Keeps what a read brought (the bytes read, the others zero) in the history as a
// read, under the detector's own serial number or, when its bytes carry none, the
// entry as typed. Returns nothing when it was kept, with the entry's path in `path`;
// otherwise the failure to report: the detector was read, but what it holds was not kept.
std::optional<TransferResult> KeepRead(const quint8* image, const QString& entry,
                                       const ConfigHistory& history, QString* path = nullptr);
