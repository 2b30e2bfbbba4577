#pragma once

#include "KobLink.h"

#include <QtGlobal>

// One block request: the fixed fields come from the workflow, address, length
// and data from the session; the transaction keeps band and sequence.
struct TransferRequest {
    static constexpr int MaxLength = 64;

    quint8 band = 0; // 0: ask the KOB with "b" and keep its answer
    quint8 qByte2 = 4;
    quint8 qByte3 = 0;
    quint8 qByte4 = 6;
    char hArgument = '1';
    quint8 sequence = 0; // incremented before every block request, never reset
    quint8 requestCode = 0x19;
    quint32 serial = 0;
    quint8 isWrite = 0;
    quint32 address = 0;
    quint8 length = 0;
    quint8 data[MaxLength] = {};
};

// RunTransaction results.
constexpr int TransactionOk = 0;
// The KOB could not be opened, or it went away (was unplugged) during the transaction.
constexpr int TransactionOpenFailed = 1;
constexpr int TransactionNotAcknowledged = 2;
// The KOB identified itself with firmware the program does not work with.
constexpr int TransactionFirmwareRefused = 7;
constexpr int TransactionBandFailed = 8;
// Nothing at the port answered the identification as a KOB does: silence, bytes
// that are no frame, or an answer too slow. The port is most likely not the KOB's.
constexpr int TransactionNoKobAnswer = 9;
constexpr int TransactionTooLong = 11;
constexpr int TransactionNoAnswer = 12;
// A data reply of the wrong length or with a character that is no hex digit in
// its data, an outcome of an unknown kind, or a read answered by a record without
// its data.
constexpr int TransactionReplyError = 13;

// Failed polls (no valid frame) the loop tolerates before it gives up: the 51st fails it.
constexpr int MaxFailedPolls = 50;
// The poll loop ends with TransactionNoAnswer once it has polled for this long on
// the link's clock, whatever the KOB answers: a KOB that keeps saying "busy" (or
// keeps sending unexpected payloads) must not hold the program forever. A minute
// is far longer than a detector takes to answer over the radio.
constexpr int PollTimeLimitMs = 60000;

// The block request text: sequence, request code, serial number, direction,
// address, length and, for a write, the data, all as upper-case hex digits.
QByteArray BlockRequestText(const TransferRequest& request);

// Opens the KOB, checks its firmware, asks its band when needed, sends the
// request, polls for the outcome and closes the KOB again. A KOB that goes away on
// the way ends it at the next failed exchange with TransactionOpenFailed: what
// that exchange would have meant (a refused firmware, a detector that does not
// answer) is not what happened.
int RunTransaction(KobLink& link, TransferRequest& request);
