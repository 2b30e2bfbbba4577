#include "WorkflowSession.h"

#include "SessionMessages.h"
#include "TransferAreas.h"
#include "comm/Session.h"
#include "config/Progdata.h"
#include "params/SerialNumber.h"

TransferResult FailedTransfer(TransferOutcome outcome, const LanguageMessage& message) {
    TransferResult result;
    result.outcome = outcome;
    result.error = message;
    return result;
}

TransferResult CancelledTransfer(std::optional<LanguageMessage> status) {
    TransferResult result;
    result.outcome = TransferOutcome::Cancelled;
    result.status = std::move(status);
    return result;
}

LanguageMessage SessionStatus(SessionKind kind, const QString& entry) {
    switch (kind) {
    case SessionKind::Read:
        return CommunicationMessage("STATUS-READING_FROM_DEVICE_WITH_SERIAL_NUMBER_NN", entry);
    case SessionKind::BackupRead:
        // Said without the serial number: the user only just typed it, and the
        // text has to explain why a write starts with a read as long as a read.
        return {
            QStringLiteral("COMMUNICATION"), QStringLiteral("STATUS-SAVING_CURRENT_CONFIGURATION"), {}, {}};
    case SessionKind::UnitIdCheck: // the first part of writing, and says so
    case SessionKind::Write:
        return CommunicationMessage("STATUS-WRITING_TO_DEVICE_WITH_SERIAL_NUMBER_NN", entry);
    case SessionKind::Verify:
        return CommunicationMessage("STATUS-VERIFYING_DEVICE_WITH_SERIAL_NUMBER_NN", entry);
    }
    return LanguageMessage::fixed(QString());
}

TransferPhase SessionPhase(SessionKind kind, bool withHistory) {
    switch (kind) {
    case SessionKind::Read:
        return TransferPhase::Reading;
    case SessionKind::BackupRead:
        return TransferPhase::KeepingCurrent;
    case SessionKind::UnitIdCheck:
        return withHistory ? TransferPhase::KeepingCurrent : TransferPhase::Writing;
    case SessionKind::Write:
        return TransferPhase::Writing;
    case SessionKind::Verify:
        return TransferPhase::Verifying;
    }
    return TransferPhase::Reading;
}

void ProgressCounter::enter(TransferPhase phase, int runs) {
    progress_.phase = phase;
    // A session never runs past the end of the bar, whatever was planned.
    progress_.planned = qMax(progress_.planned, progress_.done + runs);
    host_.progressed(progress_);
}

void ProgressCounter::transactionDone() {
    ++progress_.done;
    progress_.planned = qMax(progress_.planned, progress_.done);
    host_.progressed(progress_);
}

std::optional<TransferResult> RunWorkflowSession(SessionKind kind, ProgData& data, const DeviceChoice& device,
                                                 const TransferContext& context, ProgressCounter& progress) {
    const bool writing = kind == SessionKind::Write;
    FillTransferRequest(context.request, device.band, SerialFromEntry(device.entry), writing);
    context.host.sessionStarting(kind, SessionStatus(kind, device.entry), data);
    progress.enter(SessionPhase(kind, context.history != nullptr),
                   data.CountRuns(writing ? ProgData::MarkToWrite : ProgData::MarkToRead));
    const int session =
        RunSession(data, context.request, context.link, [&progress] { progress.transactionDone(); });
    context.host.sessionEnded(kind);

    const char* nothingText = kind == SessionKind::Read ? NothingReadText
                              : writing                 ? NothingWrittenText
                                                        : NothingCheckedText;
    if (const auto failure = SessionFailure(session, device.entry, nothingText, context.link))
        return FailedTransfer(failure->first, failure->second);
    const int left = data.CountMarks(writing ? ProgData::MarkToWrite : ProgData::MarkToRead);
    if (left == 0)
        return std::nullopt;
    return FailedTransfer(TransferOutcome::NotAllTransferred,
                          CommunicationMessage(writing
                                                   ? "MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_WRITTEN"
                                                   : "MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_READ",
                                               QString::number(left)));
}
