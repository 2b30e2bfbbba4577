/*
 * Runs one transfer session for a workflow and builds the results, messages and trace lines around
 * it. RunWorkflowSession fills the shared request and tells the host. It traces the marked bytes,
 * plans progress through ProgressCounter and runs the session. A failed result or bytes still
 * marked become a failed TransferResult; none means every marked byte moved. AnsweredByAnother
 * compares the radio address a read image holds with the serial entry. TraceOutcome writes the
 * closing line, and FailedTransfer and CancelledTransfer build the results the workflows return.
 */
#include "WorkflowSession.h"

#include "SessionMessages.h"
#include "TransferAreas.h"
#include "comm/KobLink.h"
#include "comm/KobTrace.h"
#include "comm/KobTraceLog.h"
#include "comm/Session.h"
#include "config/Progdata.h"
#include "params/ParamCodec.h"
#include "params/ParamMap.h"
#include "params/SerialNumber.h"

#include <QStringList>

TransferResult FailedTransfer(TransferOutcome outcome, const LanguageMessage& message) {
    // Every other field keeps its default: no image replaced or shown, no entry kept.
    TransferResult result;
    result.outcome = outcome;
    result.error = message;
    return result;
}

TransferResult CancelledTransfer(std::optional<LanguageMessage> status) {
    TransferResult result;
    result.outcome = TransferOutcome::Cancelled;
    // Without a status the result leaves the status bar alone.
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
    // Reached only for a value outside the enum; an empty fixed text clears the status.
    return LanguageMessage::fixed(QString());
}

TransferPhase SessionPhase(SessionKind kind, bool withHistory) {
    switch (kind) {
    case SessionKind::Read:
        return TransferPhase::Reading;
    case SessionKind::BackupRead:
        return TransferPhase::KeepingCurrent;
    case SessionKind::UnitIdCheck:
        // With a history the check belongs to keeping the current configuration; without one it is
        // the first part of the write.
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
    // Keeps planned at least done, so the display never shows more done than planned.
    progress_.planned = qMax(progress_.planned, progress_.done);
    host_.progressed(progress_);
}

namespace {

// The trace names sessions in plain English, as support reads them.
QString sessionName(SessionKind kind) {
    switch (kind) {
    case SessionKind::Read:
        return QStringLiteral("Read");
    case SessionKind::BackupRead:
        return QStringLiteral("Read before write");
    case SessionKind::UnitIdCheck:
        return QStringLiteral("Unit id check before write");
    case SessionKind::Write:
        return QStringLiteral("Write");
    case SessionKind::Verify:
        return QStringLiteral("Read-back");
    }
    return QString();
}

// The runs of bytes marked `mark`, as "0-66, 112-136".
QString markedRanges(const ProgData& data, quint8 mark) {
    QStringList ranges;
    for (int i = 0; i < ProgData::ImageSize; ++i) {
        if (data.Marks[i] != mark)
            continue;
        // Walks to the end of this run of equal marks; setting i to last makes the loop resume
        // after it.
        int last = i;
        while (last + 1 < ProgData::ImageSize && data.Marks[last + 1] == mark)
            ++last;
        // Example: marks on 0-66 and 112-136 give "0-66, 112-136"; a lone marked byte 122 gives
        // "122".
        ranges.append(last == i ? QString::number(i) : QStringLiteral("%1-%2").arg(i).arg(last));
        i = last;
    }
    return ranges.isEmpty() ? QStringLiteral("none") : ranges.join(QStringLiteral(", "));
}

QString bandName(quint8 band) {
    return band == 0 ? QStringLiteral("asked from the KOB") : QString::number(band);
}

QString outcomeName(TransferOutcome outcome) {
    switch (outcome) {
    case TransferOutcome::Done:
        return QStringLiteral("done");
    case TransferOutcome::Cancelled:
        return QStringLiteral("cancelled");
    case TransferOutcome::NothingToTransfer:
        return QStringLiteral("nothing to transfer");
    case TransferOutcome::KobNotFound:
        return QStringLiteral("KOB not found or not answering");
    case TransferOutcome::KobFirmwareRefused:
        return QStringLiteral("KOB firmware refused");
    case TransferOutcome::TimedOut:
        return QStringLiteral("no answer from the detector");
    case TransferOutcome::AnsweredByAnother:
        return QStringLiteral("answered by another detector");
    case TransferOutcome::NotAllTransferred:
        return QStringLiteral("not every byte transferred");
    case TransferOutcome::InvalidData:
        return QStringLiteral("invalid data");
    case TransferOutcome::BackupFailed:
        return QStringLiteral("configuration not kept before the write");
    case TransferOutcome::VerifyFailed:
        return QStringLiteral("read-back differs");
    case TransferOutcome::HistoryNotSaved:
        return QStringLiteral("read not kept in the history");
    case TransferOutcome::WrittenNotVerified:
        return QStringLiteral("written, read-back without answer");
    }
    return QString();
}

// A message as the trace shows it: its key and values, the same in every language.
QString messageName(const LanguageMessage& message) {
    // A message without a key is a fixed text and is traced as that text.
    if (message.key.isEmpty())
        return message.fixedText;
    return message.key + u'(' + message.arguments.join(QStringLiteral(", ")) + u')';
}

} // namespace

void TraceOutcome(const TransferResult& result) {
    QString line = QStringLiteral("== Outcome: ") + outcomeName(result.outcome);
    // A status is traced only when there is no error, and only if it has a key; fixed statuses,
    // such as the empty one that clears the bar, are left out.
    if (result.error)
        line += QStringLiteral("; ") + messageName(*result.error);
    else if (result.status && !result.status->key.isEmpty())
        line += QStringLiteral("; ") + messageName(*result.status);
    for (const LanguageMessage& detail : result.details)
        line += QStringLiteral("; ") + messageName(detail);
    if (!result.keptEntry.isEmpty())
        line += QStringLiteral("; history entry ") + result.keptEntry;
    KobTrace(line);
}

std::optional<TransferResult> AnsweredByAnother(const quint8* image, const QString& entry) {
    // An image without a radio address cannot name another detector, so it passes.
    if (!ImageHoldsRadioAddress(image))
        return std::nullopt;
    // The block request has room for six hex digits, but the serial number it is
    // filled from has 16 bits (the entry rule never sets the top byte), so a
    // detector is reached by the low 16 bits of its radio address. Those are the
    // bits the answering memory has to hold; the byte above them says nothing
    // about who answered, and every detector whose serial number has digits
    // there would otherwise be refused.
    constexpr quint32 AddressedBits = 0xFFFF;
    const quint32 asked = SerialFromEntry(entry) & AddressedBits;
    const quint32 held = RadioAddressOfImage(image) & AddressedBits;
    // Example: a held address 0x5A1234 and an asked serial 0x1234 both mask to 0x1234 and pass.
    if (held == asked)
        return std::nullopt;
    QString answering = SerialNumberText(image);
    // Without a serial number text, the answering detector is named by the hex of its serial
    // bytes.
    if (answering.isEmpty()) {
        for (const int offset : ParamMap::SerialHexBytes)
            answering += ByteToHex(image[offset]);
    }
    // Pads to six uppercase hex digits: 0x1234 gives "001234".
    const auto hex6 = [](quint32 value) {
        return QStringLiteral("%1").arg(value, 6, 16, QLatin1Char('0')).toUpper();
    };
    KobTrace(QStringLiteral("The memory read names radio address %1, not %2")
                 .arg(hex6(RadioAddressOfImage(image)), hex6(asked)));
    return FailedTransfer(TransferOutcome::AnsweredByAnother,
                          {QStringLiteral("COMMUNICATION"),
                           QStringLiteral("MESSAGE-ANSWERED_BY_OTHER_DEVICE_NN_NN"),
                           {entry, answering},
                           {}});
}

std::optional<TransferResult> RunWorkflowSession(SessionKind kind, ProgData& data, const DeviceChoice& device,
                                                 const TransferContext& context, ProgressCounter& progress) {
    const bool writing = kind == SessionKind::Write;
    // The request is shared by every session of a transfer and refilled here each time, so its
    // band returns to the device's choice before each session.
    FillTransferRequest(context.request, device.band, SerialFromEntry(device.entry), writing);
    // Only a Write moves bytes marked to write; every other kind reads bytes marked to read.
    const quint8 wanted = writing ? ProgData::MarkToWrite : ProgData::MarkToRead;
    // Told to the host first: a face starts its trace as the first session starts.
    context.host.sessionStarting(kind, SessionStatus(kind, device.entry), data);
    KobTrace(QStringLiteral("== %1: detector %2, band %3, bytes %4")
                 .arg(sessionName(kind), device.entry, bandName(device.band), markedRanges(data, wanted)));
    // Every kind but Read is noted as a write, since the others run only inside a write.
    NoteKobTransfer((kind == SessionKind::Read ? QStringLiteral("Read of detector %1")
                                               : QStringLiteral("Write to detector %1"))
                        .arg(device.entry));
    // Plans one transaction per run of wanted marks, on top of what the workflow planned.
    progress.enter(SessionPhase(kind, context.history != nullptr),
                   data.CountRuns(writing ? ProgData::MarkToWrite : ProgData::MarkToRead));
    const int session =
        RunSession(data, context.request, context.link, [&progress] { progress.transactionDone(); });
    // Told before the result is judged, so the host hears of the end whatever the outcome.
    context.host.sessionEnded(kind);
    // A zero band asks the KOB for its own; RunSession puts the band it got into the request.
    if (context.request.band != 0 && device.band == 0)
        KobTrace(QStringLiteral("Band %1, as the KOB gave it").arg(context.request.band));

    // Read uses the read text, Write the written text, and the backup read, unit id check and
    // read-back the checked text.
    const char* nothingText = kind == SessionKind::Read ? NothingReadText
                              : writing                 ? NothingWrittenText
                                                        : NothingCheckedText;
    if (const auto failure = SessionFailure(session, device.entry, nothingText, context.link))
        return FailedTransfer(failure->first, failure->second);
    // Bytes still carrying the wanted mark were not moved; their count is reported, and zero means
    // success.
    const int left = data.CountMarks(wanted);
    if (left == 0)
        return std::nullopt;
    return FailedTransfer(TransferOutcome::NotAllTransferred,
                          CommunicationMessage(writing
                                                   ? "MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_WRITTEN"
                                                   : "MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_READ",
                                               QString::number(left)));
}
