#include "WorkflowSession.h"

#include "SessionMessages.h"
#include "TransferAreas.h"
#include "comm/SerialNumber.h"
#include "comm/Session.h"
#include "config/Progdata.h"

TransferResult FailedTransfer(TransferOutcome outcome, const LanguageMessage& message) {
    TransferResult result;
    result.outcome = outcome;
    result.error = message;
    return result;
}

std::optional<TransferResult> RunWorkflowSession(SessionKind kind, ProgData& data, const DeviceChoice& device,
                                                 const TransferContext& context) {
    const bool writing = kind == SessionKind::Write;
    FillTransferRequest(context.request, device.band, SerialFromEntry(device.entry), writing);
    // The unit id check is the first part of writing, and says so.
    context.host.sessionStarting(
        kind,
        CommunicationMessage(kind == SessionKind::Read ? "STATUS-READING_FROM_DEVICE_WITH_SERIAL_NUMBER_NN"
                                                       : "STATUS-WRITING_TO_DEVICE_WITH_SERIAL_NUMBER_NN",
                             device.entry),
        data);
    const int session = RunSession(data, context.request, context.link);
    context.host.sessionEnded(kind);

    const char* nothingText = kind == SessionKind::Read          ? NothingReadText
                              : kind == SessionKind::UnitIdCheck ? NothingCheckedText
                                                                 : NothingWrittenText;
    if (const auto failure = SessionFailure(session, device.entry, nothingText, context.link))
        return FailedTransfer(failure->first, failure->second);
    const int left = data.CountMarks(writing ? ProgData::MarkToWrite : ProgData::MarkToRead);
    if (left == 0)
        return std::nullopt;
    return FailedTransfer(TransferOutcome::NotAllTransferred,
                          CommunicationMessage(writing ? "MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_WRITTEN"
                                                       : "MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_READ",
                                               QString::number(left)));
}
