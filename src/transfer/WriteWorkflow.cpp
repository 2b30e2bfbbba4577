#include "Workflows.h"

#include "ConfigHistory.h"
#include "SessionMessages.h"
#include "TransferAreas.h"
#include "WorkflowSession.h"
#include "params/ConversionReport.h"
#include "params/ParamCodec.h"
#include "params/ParamMap.h"

namespace {

// A failure before anything was written because the detector's configuration
// could not be kept: the message says that nothing was written, the details why.
TransferResult backupFailure(const QString& entry, const QList<LanguageMessage>& why) {
    TransferResult result =
        FailedTransfer(TransferOutcome::BackupFailed,
                       CommunicationMessage("MESSAGE-CURRENT_CONFIGURATION_NOT_SAVED_NN", entry));
    result.details = why;
    return result;
}

// Reads the detector's whole configuration into `detector` and keeps it in the
// history. A KOB that cannot be used is reported as for any transfer; the
// detector's own failures and a history that cannot be written stop the write.
std::optional<TransferResult> keepCurrentConfiguration(ProgData& detector, const DeviceChoice& device,
                                                       const TransferContext& context) {
    MarkReadArea(detector);
    if (auto failure = RunWorkflowSession(SessionKind::BackupRead, detector, device, context)) {
        if (failure->outcome == TransferOutcome::KobNotFound ||
            failure->outcome == TransferOutcome::KobFirmwareRefused)
            return failure;
        return backupFailure(device.entry, {*failure->error});
    }
    // `detector` started empty, so it holds the bytes read and zeros, as a read keeps them.
    FileProblem problem;
    if (context.history
            ->save(HistorySerial(detector.Image, device.entry), HistoryKind::BeforeWrite, detector.Image,
                   &problem)
            .isEmpty())
        return backupFailure(device.entry, HistoryProblem(context.history->folder(), problem));
    return std::nullopt;
}

// Reads back every byte the write session moved and compares it with what was
// sent. A read-back that fails leaves the write unconfirmed, which counts as failed.
std::optional<TransferResult> verifyWritten(const ProgData& written, const DeviceChoice& device,
                                            const TransferContext& context) {
    ProgData readBack;
    for (int i = 0; i < ProgData::ImageSize; ++i)
        if (written.Marks[i] == ProgData::MarkWritten)
            readBack.SetMark(i, ProgData::MarkToRead);
    if (auto failure = RunWorkflowSession(SessionKind::Verify, readBack, device, context)) {
        TransferResult result = FailedTransfer(
            failure->outcome, CommunicationMessage("MESSAGE-WRITTEN_BUT_NOT_VERIFIED_NN", device.entry));
        result.details = {*failure->error};
        return result;
    }
    QList<int> differing;
    for (int i = 0; i < ProgData::ImageSize; ++i)
        if (readBack.Marks[i] == ProgData::MarkRead && readBack.Image[i] != written.Image[i])
            differing.append(i);
    if (differing.isEmpty())
        return std::nullopt;
    return FailedTransfer(TransferOutcome::VerifyFailed, VerifyFailureMessage(device.entry, differing));
}

} // namespace

TransferResult RunWriteWorkflow(ProgData& data, const ParamForm& form, const ParamLists& lists,
                                const WriteOptions& options, const TransferContext& context) {
    // An image the program cannot decode is never encoded, nor sent.
    if (!ParamMap::IsKnownProductType(data.Image[ParamMap::ProductType]))
        return FailedTransfer(TransferOutcome::InvalidData, ProductTypeMessage(data.Image[ParamMap::ProductType]));
    const int encoded = ConvertFormToMemory(data.Image, form, lists);
    if (const auto report = ConversionReport(encoded, data.Image, Conversion::Encoding))
        return FailedTransfer(TransferOutcome::InvalidData, *report);

    const std::optional<DeviceChoice> device = context.host.chooseDevice(true);
    if (!device)
        return CancelledTransfer();

    // What the detector holds first: nothing is written when it cannot be read
    // (and, with a history, kept).
    ProgData detector;
    if (context.history) {
        if (auto failure = keepCurrentConfiguration(detector, *device, context))
            return *failure;
    } else {
        MarkUnitIdCheckArea(detector);
        if (auto failure = RunWorkflowSession(SessionKind::UnitIdCheck, detector, *device, context))
            return *failure;
    }

    MarkWriteArea(data, options.batteryThresholds, options.externalTransmitter);
    const QString newCode = WordToHex(data.Image + ParamMap::UnitIdCode);
    const QString oldCode = WordToHex(detector.Image + ParamMap::UnitIdCode);
    if (!newCode.isEmpty() && newCode != oldCode) {
        const LanguageMessage question{
            QStringLiteral("COMMUNICATION"),
            QStringLiteral("MESSAGE-DO_YOU_WANT_TO_CHANGE_ID_CODE_FROM_XXXX_TO_YYYY"),
            {oldCode, newCode},
            {}};
        switch (context.host.confirmUnitIdChange(question)) {
        case UnitIdAnswer::Cancel:
            return CancelledTransfer(LanguageMessage::fixed(QString()));
        case UnitIdAnswer::Yes:
            data.SetMarks(ParamMap::UnitIdCode, ParamMap::UnitIdCode + 1, ProgData::MarkToWrite);
            break;
        case UnitIdAnswer::No:
            break;
        }
    }

    if (auto failure = RunWorkflowSession(SessionKind::Write, data, *device, context))
        return *failure;
    if (options.verify) {
        if (auto failure = verifyWritten(data, *device, context))
            return *failure;
    }
    TransferResult result;
    result.status = CommunicationMessage("STATUS-DEVICE_NNNN_WRITE_OK", device->entry);
    return result;
}
