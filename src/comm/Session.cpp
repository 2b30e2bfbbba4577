/*
 * Carries out one transfer run by run: FindFirstRun and FindNextRun yield each stretch of the
 * image marked to read or write, which goes to RunTransaction as an address and length, with its
 * bytes copied in for a write. On success a read's bytes are copied back, the run is marked done
 * and runDone is called; when no run remains, the session is done. An open failure, refused
 * firmware or no answer to the identification ends it at once, while timeouts, reply errors and
 * other results are retried up to their own limits.
 */
#include "Session.h"

#include "KobTrace.h"

#include <cstring>

int RunSession(ProgData& data, TransferRequest& request, KobLink& link,
               const std::function<void()>& runDone) {
    const bool writing = request.isWrite == 1;
    const quint8 wanted = writing ? ProgData::MarkToWrite : ProgData::MarkToRead;
    const quint8 done = writing ? ProgData::MarkWritten : ProgData::MarkRead;

    int start = 0;
    int length = 0;
    if (!data.FindFirstRun(wanted, start, length)) {
        KobTrace(QStringLiteral("Nothing to read/write from/to memory"));
        return SessionNothingToTransfer;
    }

    int timeouts = 0;
    int replyErrors = 0;
    int refusals = 0;
    bool anySuccess = false;
    for (;;) {
        request.address = quint32(start);
        request.length = quint8(length);
        if (writing)
            std::memcpy(request.data, data.Image + start, size_t(length));

        const int result = RunTransaction(link, request);
        switch (result) {
        case TransactionOk:
            anySuccess = true;
            // Any success resets all three failure counts, so only failures in a row can end the
            // session.
            timeouts = 0;
            replyErrors = 0;
            refusals = 0;
            if (writing) {
                KobTrace(QStringLiteral("KOB_OK write OK"));
            } else {
                std::memcpy(data.Image + start, request.data, size_t(length));
                KobTrace(QStringLiteral("KOB_OK Read of data"));
            }
            // The end is inclusive: a run that starts at 10 with length 4 marks 10 to 13.
            data.SetMarks(start, start + length - 1, done);
            if (runDone)
                runDone();
            if (!data.FindNextRun(wanted, start, length)) {
                KobTrace(QStringLiteral("COMM_END"));
                return SessionDone;
            }
            break;
        case TransactionOpenFailed:
            return SessionKobNotFound;
        case TransactionFirmwareRefused:
            return SessionKobFirmwareTooOld;
        case TransactionNoKobAnswer:
            KobTrace(QStringLiteral("No KOB answers the identification"));
            return SessionNoKobAnswer;
        case TransactionNoAnswer:
            // A failure leaves start and length as they were, so the loop sends the same run again
            // until this count reaches its limit.
            if (++timeouts >= SessionMaxTimeouts) {
                KobTrace(QStringLiteral("COMM_TIMEOUT (Tried 2 times without connection to device)"));
                return SessionTimeout;
            }
            if (writing || !anySuccess)
                KobTrace(QStringLiteral("Try once more"));
            else
                KobTrace(QStringLiteral("KOB_CONFIG_REPLY_TIMEOUT"));
            break;
        case TransactionReplyError:
            KobTrace(QStringLiteral("CONFIG_REPLY_ERROR"));
            if (++replyErrors >= SessionMaxReplyErrors) {
                KobTrace(QStringLiteral("COMM_TIMEOUT because iReplyErrorCount >=3!"));
                return SessionTimeout;
            }
            break;
        // Any other result counts as a refusal.
        default:
            KobTrace(QStringLiteral("default: iSessionResult=%1").arg(result));
            if (++refusals >= SessionMaxRefusals) {
                KobTrace(QStringLiteral("COMM_TIMEOUT because the KOB refused 3 times!"));
                return SessionTimeout;
            }
            break;
        }
    }
}
