/*
 * Marks which bytes of a ProgData each workflow session reads or writes. It also fills a transfer
 * request's fixed fields and holds the fixed texts used when a session found nothing to transfer.
 */
#include "TransferAreas.h"

#include "params/ParamMap.h"

#include <QtGlobal>

const char* const NothingReadText =
    "Read from device: Internal error 'COMM_IN_PROGRESS'. Please contact Tarv Electrincs.";
const char* const NothingCheckedText =
    "Read from device: Internal error 'COMM_IN_PROGRESS'. Please contact Tarv Electronics.";
const char* const NothingWrittenText =
    "Write to device: Internal error 'COMM_IN_PROGRESS'. Please contact Tarv Electronics.";

void MarkReadArea(ProgData& data) {
    // Every marker clears first, so marks left by an earlier session never carry over.
    data.ClearMarks();
    data.SetMarks(0, 66, ProgData::MarkToRead);
    data.SetMarks(112, 136, ProgData::MarkToRead);
}

void MarkUnitIdCheckArea(ProgData& data, bool productType) {
    data.ClearMarks();
    // The unit id check marks only these bytes, plus the product type byte when asked for.
    data.SetMarks(16, 18, ProgData::MarkToRead);
    if (productType)
        data.SetMark(ParamMap::ProductType, ProgData::MarkToRead);
}

void MarkWriteArea(ProgData& data, bool batteryThresholds, bool externalTransmitter) {
    data.ClearMarks();
    // The written runs are split so that the optional bytes 29-31 and 62 are left unmarked unless
    // their flags are set.
    data.SetMarks(20, 28, ProgData::MarkToWrite);
    if (batteryThresholds)
        data.SetMarks(29, 31, ProgData::MarkToWrite);
    data.SetMarks(32, 61, ProgData::MarkToWrite);
    if (externalTransmitter)
        data.SetMark(62, ProgData::MarkToWrite);
    data.SetMarks(63, 66, ProgData::MarkToWrite);
}

void FillTransferRequest(TransferRequest& request, quint8 band, quint32 serial, bool isWrite) {
    request.band = band;
    request.qByte2 = 4;
    request.qByte3 = 0;
    request.qByte4 = 6;
    request.hArgument = '1';
    request.requestCode = 0x19;
    request.serial = serial;
    // Stored as 1 or 0 rather than as a bool.
    request.isWrite = isWrite ? 1 : 0;
}
