/*
 * Runs one block read or write with a KOB over a link. RunTransaction opens the KOB, checks its
 * firmware, fills in the band when the request carries 0, increments the sequence, sends the H,
 * parameter and request commands, then polls until an outcome record or a limit ends it, and
 * closes the KOB on every path. The request is both input and output: the band and sequence stay
 * in it for later transactions, and a successful read leaves the received bytes in its data. Any
 * failed exchange becomes TransactionOpenFailed once the link reports the KOB lost.
 */
#include "Transaction.h"

#include "KobFrames.h"
#include "KobTrace.h"

#include <cstdio>
#include <cstring>

QByteArray BlockRequestText(const TransferRequest& request) {
    char text[20 + 2 * TransferRequest::MaxLength] = {};
    // The fixed part is 18 hex digits. For example, sequence 1, code 0x19, serial 0xABCD, a read,
    // address 0x20 and length 16 give "011900ABCD00002010".
    std::snprintf(text, sizeof text, request.isWrite ? "%02X%02X%06X01%04X%02X" : "%02X%02X%06X00%04X%02X",
                  unsigned(request.sequence), unsigned(request.requestCode), unsigned(request.serial),
                  unsigned(request.address), unsigned(request.length));
    QByteArray result(text);
    if (request.isWrite) {
        // Each data byte becomes two digits after the fixed part. The count is capped at MaxLength
        // so data is never read past its end.
        for (int i = 0; i < request.length && i < TransferRequest::MaxLength; ++i) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", unsigned(request.data[i]));
            result.append(pair, 2);
        }
    }
    return result;
}

namespace {

// The three commands go in this order, and the first one not acknowledged stops the rest from
// being sent.
int sendBlockRequest(KobLink& link, TransferRequest& request) {
    if (SendH(link, request.hArgument) != CommandOk)
        return TransactionNotAcknowledged;
    if (SendParams(link, request.band, request.qByte2, request.qByte3, request.qByte4) != CommandOk)
        return TransactionNotAcknowledged;
    if (SendRequest(link, BlockRequestText(request).constData()) != CommandOk)
        return TransactionNotAcknowledged;
    return TransactionOk;
}

// Evaluates an outcome record (10 or more characters). A read succeeds only with
// the bytes asked for: an acknowledgement without data answering a read is a
// faulty reply, or the block would count as read with whatever `data` held.
int takeOutcome(const char* reply, int length, TransferRequest& request) {
    // A record with "02" at positions 24 and 25 carries data, and its size must match exactly: a
    // 16-byte request needs 32 + 32 = 64 characters.
    if (length >= 26 && reply[24] == '0' && reply[25] == '2') {
        if (length != 32 + 2 * request.length)
            return TransactionReplyError;
        // Decoded aside first: a faulty reply leaves nothing half taken.
        quint8 data[TransferRequest::MaxLength];
        for (int i = 0; i < request.length; ++i) {
            const int value = StrictHexPairValue(reply + 32 + 2 * i);
            if (value < 0) {
                KobTrace(QStringLiteral("Data character that is no hex digit at %1").arg(32 + 2 * i));
                return TransactionReplyError;
            }
            data[i] = quint8(value);
        }
        std::memcpy(request.data, data, request.length);
        return TransactionOk;
    }
    // A record with "03" at positions 24 and 25 carries no data, so it can only end a write.
    if (length >= 26 && reply[24] == '0' && reply[25] == '3') {
        if (request.isWrite)
            return TransactionOk;
        KobTrace(QStringLiteral("Write acknowledgement answering a read"));
        return TransactionReplyError;
    }
    KobTrace(QStringLiteral("Unknown R/W parameter"));
    return TransactionReplyError;
}

// A failed exchange with a KOB that is gone means only that it is gone.
int unlessLost(const KobLink& link, int result) {
    return link.KobLost() ? TransactionOpenFailed : result;
}

// A failed poll counts toward MaxFailedPolls. A "02" reply, an unknown two-character reply and a
// short reply only keep the loop going, so only the time limit bounds them. A "05" reply ends the
// loop at once.
int pollForOutcome(KobLink& link, TransferRequest& request) {
    const qint64 startMs = link.clock().nowMs();
    int failures = 0;
    for (;;) {
        if (link.clock().nowMs() - startMs >= PollTimeLimitMs)
            return TransactionNoAnswer;
        // The buffer is zeroed on each pass, so strlen never counts characters left over from an
        // earlier reply.
        char reply[PollReplySize] = {};
        if (PollReply(link, reply, CommandFirstWaitMs) != CommandOk) {
            if (link.KobLost())
                return TransactionOpenFailed;
            // The count is checked after the increment, so the 51st failure is the one that gives
            // up.
            if (++failures > MaxFailedPolls)
                return TransactionNoAnswer;
            continue;
        }
        const int length = int(std::strlen(reply));
        if (length == 2) {
            if (reply[0] == '0' && reply[1] == '2')
                continue;
            if (reply[0] == '0' && reply[1] == '5')
                return TransactionNoAnswer;
            // The character codes as the KOB sent them, 0 to 255.
            KobTrace(
                QStringLiteral("Other reply, 2 bytes: %1%2").arg(quint8(reply[0])).arg(quint8(reply[1])));
            continue;
        }
        if (length < 10) {
            KobTrace(QStringLiteral("Reply length is not 2 or >=10"));
            continue;
        }
        return takeOutcome(reply, length, request);
    }
}

// The band is asked for with "b" only while the request still holds 0; the answer is stored there,
// so later transactions skip the query. The sequence is a quint8: it goes from 255 to 0, and it is
// incremented even when the length check right after it refuses the request.
int runOpened(KobLink& link, TransferRequest& request) {
    if (link.OpenKob() != KobOpenOk)
        return TransactionOpenFailed;
    link.PulseDtr();
    const int version = CheckVersion(link);
    if (version == VersionRefused)
        return unlessLost(link, TransactionFirmwareRefused);
    if (version != CommandOk)
        return unlessLost(link, TransactionNoKobAnswer);
    if (request.band == 0) {
        char bandReply[BandReplySize] = {};
        quint8 code = 0;
        if (QueryBand(link, bandReply, code) != CommandOk)
            return unlessLost(link, TransactionBandFailed);
        request.band = code;
    }
    ++request.sequence;
    if (request.length > TransferRequest::MaxLength)
        return TransactionTooLong;
    const int sent = sendBlockRequest(link, request);
    if (sent != TransactionOk)
        return unlessLost(link, sent);
    return pollForOutcome(link, request);
}

} // namespace

// CloseKob runs whatever runOpened returned, including when the open itself failed.
int RunTransaction(KobLink& link, TransferRequest& request) {
    const int result = runOpened(link, request);
    link.CloseKob();
    return result;
}
