#include "Workflows.h"

#include "SessionMessages.h"
#include "TransferAreas.h"
#include "comm/SerialNumber.h"
#include "comm/Session.h"
#include "params/ConversionReport.h"
#include "params/ParamCodec.h"
#include "params/ParamMap.h"

namespace {

TransferResult failed(TransferOutcome outcome, const LanguageMessage& message) {
    TransferResult result;
    result.outcome = outcome;
    result.error = message;
    return result;
}

// Reads the detector's unit id code (and radio protocol) into `detector`; the
// failure, when it could not.
std::optional<TransferResult> checkUnitId(ProgData& detector, const DeviceChoice& device,
                                          const TransferContext& context) {
    MarkUnitIdCheckArea(detector);
    FillTransferRequest(context.request, device.band, SerialFromEntry(device.entry), false);
    context.host.sessionStarting(
        SessionKind::UnitIdCheck,
        CommunicationMessage("STATUS-WRITING_TO_DEVICE_WITH_SERIAL_NUMBER_NN", device.entry), detector);
    const int session = RunSession(detector, context.request, context.link);
    context.host.sessionEnded(SessionKind::UnitIdCheck);
    if (const auto failure = SessionFailure(session, device.entry, NothingCheckedText, context.link))
        return failed(failure->first, failure->second);
    if (const int notRead = detector.CountMarks(ProgData::MarkToRead); notRead != 0)
        return failed(TransferOutcome::NotAllTransferred,
                      CommunicationMessage("MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_READ",
                                           QString::number(notRead)));
    return std::nullopt;
}

} // namespace

TransferResult RunWriteWorkflow(ProgData& data, const ParamForm& form, const ParamLists& lists,
                                const WriteOptions& options, const TransferContext& context) {
    // An image the program cannot decode is never encoded, nor sent.
    if (!ParamMap::IsKnownProductType(data.Image[ParamMap::ProductType]))
        return failed(TransferOutcome::InvalidData, ProductTypeMessage(data.Image[ParamMap::ProductType]));
    const int encoded = ConvertFormToMemory(data.Image, form, lists);
    if (const auto report = ConversionReport(encoded, data.Image, Conversion::Encoding))
        return failed(TransferOutcome::InvalidData, *report);

    const std::optional<DeviceChoice> device = context.host.chooseDevice(true);
    if (!device)
        return {TransferOutcome::Cancelled, {}, {}, false};

    // The detector's unit id code first: nothing is written when it cannot be read.
    ProgData detector;
    if (auto failure = checkUnitId(detector, *device, context))
        return *failure;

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
            return {TransferOutcome::Cancelled, {}, LanguageMessage::fixed(QString()), false};
        case UnitIdAnswer::Yes:
            data.SetMarks(ParamMap::UnitIdCode, ParamMap::UnitIdCode + 1, ProgData::MarkToWrite);
            break;
        case UnitIdAnswer::No:
            break;
        }
    }

    FillTransferRequest(context.request, device->band, SerialFromEntry(device->entry), true);
    context.host.sessionStarting(
        SessionKind::Write,
        CommunicationMessage("STATUS-WRITING_TO_DEVICE_WITH_SERIAL_NUMBER_NN", device->entry), data);
    const int session = RunSession(data, context.request, context.link);
    context.host.sessionEnded(SessionKind::Write);

    if (const auto failure = SessionFailure(session, device->entry, NothingWrittenText, context.link))
        return failed(failure->first, failure->second);
    if (const int notWritten = data.CountMarks(ProgData::MarkToWrite); notWritten != 0)
        return failed(TransferOutcome::NotAllTransferred,
                      CommunicationMessage("MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_WRITTEN",
                                           QString::number(notWritten)));
    TransferResult result;
    result.status = CommunicationMessage("STATUS-DEVICE_NNNN_WRITE_OK", device->entry);
    return result;
}
