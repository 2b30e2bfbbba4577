#include "Workflows.h"

#include "SessionMessages.h"
#include "TransferAreas.h"
#include "WorkflowSession.h"
#include "params/ConversionReport.h"
#include "params/ParamCodec.h"
#include "params/ParamMap.h"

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
        return {TransferOutcome::Cancelled, {}, {}, false};

    // The detector's unit id code first: nothing is written when it cannot be read.
    ProgData detector;
    MarkUnitIdCheckArea(detector);
    if (auto failure = RunWorkflowSession(SessionKind::UnitIdCheck, detector, *device, context))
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

    if (auto failure = RunWorkflowSession(SessionKind::Write, data, *device, context))
        return *failure;
    TransferResult result;
    result.status = CommunicationMessage("STATUS-DEVICE_NNNN_WRITE_OK", device->entry);
    return result;
}
