#include "Workflows.h"

#include "SessionMessages.h"
#include "TransferAreas.h"
#include "comm/SerialNumber.h"
#include "comm/Session.h"
#include "params/ConversionReport.h"
#include "params/ParamCodec.h"
#include "params/ParamForm.h"

#include <cstring>

namespace {

// Copies the bytes a complete read brought, and their marks, into the image.
void takeReadBytes(const ProgData& received, ProgData& image) {
    for (int i = 0; i < ProgData::ImageSize; ++i) {
        if (received.Marks[i] == ProgData::MarkRead)
            image.Image[i] = received.Image[i];
    }
    std::memcpy(image.Marks, received.Marks, ProgData::ImageSize);
}

TransferResult failed(TransferOutcome outcome, const LanguageMessage& message) {
    TransferResult result;
    result.outcome = outcome;
    result.error = message;
    return result;
}

} // namespace

TransferResult RunReadWorkflow(ProgData& data, ParamForm& form, const ParamLists& lists,
                               const TransferContext& context) {
    ProgData received;
    MarkReadArea(received);

    const std::optional<DeviceChoice> device = context.host.chooseDevice(false);
    if (!device)
        return {TransferOutcome::Cancelled, {}, {}, false};
    FillTransferRequest(context.request, device->band, SerialFromEntry(device->entry), false);

    context.host.sessionStarting(
        SessionKind::Read,
        CommunicationMessage("STATUS-READING_FROM_DEVICE_WITH_SERIAL_NUMBER_NN", device->entry), received);
    const int session = RunSession(received, context.request, context.link);
    context.host.sessionEnded(SessionKind::Read);

    if (const auto failure = SessionFailure(session, device->entry, NothingReadText, context.link))
        return failed(failure->first, failure->second);
    if (const int notRead = received.CountMarks(ProgData::MarkToRead); notRead != 0)
        return failed(TransferOutcome::NotAllTransferred,
                      CommunicationMessage("MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_READ",
                                           QString::number(notRead)));

    takeReadBytes(received, data);
    const int decoded = ConvertMemoryToForm(data.Image, form, lists);
    form.cbbxPIR_ActiveMode_ReadChange();
    form.cbbxPIR_ActiveModeChange();
    TransferResult result;
    result.imageReplaced = true;
    if (const auto report = ConversionReport(decoded, data.Image, Conversion::Decoding)) {
        result.outcome = TransferOutcome::InvalidData;
        result.error = *report;
    } else {
        result.status = CommunicationMessage("STATUS-DEVICE_NNNN_READ_OK", device->entry);
    }
    return result;
}
