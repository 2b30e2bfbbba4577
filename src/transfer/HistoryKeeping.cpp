/*
 * Saves a read image in the history as a read. A failed save becomes a HistoryNotSaved result
 * whose details name the history folder and the file's reason.
 */
#include "HistoryKeeping.h"

#include "ConfigHistory.h"
#include "SessionMessages.h"
#include "WorkflowSession.h"

std::optional<TransferResult> KeepRead(const quint8* image, const QString& entry,
                                       const ConfigHistory& history, QString* path) {
    FileProblem problem;
    const QString kept = history.save(HistorySerial(image, entry), HistoryKind::Read, image, &problem);
    if (path)
        *path = kept;
    // An empty path counts as not kept, and `problem` then carries the reason used below.
    if (!kept.isEmpty())
        return std::nullopt;
    TransferResult result = FailedTransfer(
        TransferOutcome::HistoryNotSaved, CommunicationMessage("MESSAGE-READ_NOT_KEPT_IN_HISTORY_NN", entry));
    result.details = HistoryProblem(history.folder(), problem);
    return result;
}
