#pragma once

#include "comm/Transaction.h"
#include "config/Progdata.h"

#include <QString>

// The bytes the workflows transfer, the request's fixed fields and the fixed texts
// of a session that found nothing to transfer.

// Bytes 0-66 and 112-136 to read.
void MarkReadArea(ProgData& data);
// Bytes 16-18 (unit id code and radio protocol) read before a write, and byte 122
// (the product type) when `productType` is set.
void MarkUnitIdCheckArea(ProgData& data, bool productType = false);
// Bytes 20-28, 32-61 and 63-66 to write; 29-31 with the battery thresholds, 62
// with the external transmitter. The unit id code (16-17) is marked separately.
void MarkWriteArea(ProgData& data, bool batteryThresholds, bool externalTransmitter);

// The request's fixed fields, the band (0: ask the KOB), serial and direction.
void FillTransferRequest(TransferRequest& request, quint8 band, quint32 serial, bool isWrite);

// Texts of session result 0 ("nothing to transfer"), which never come from a language file.
extern const char* const NothingReadText;
extern const char* const NothingCheckedText;
extern const char* const NothingWrittenText;
