#include "Workflows.h"

#include "ConfigHistory.h"
#include "HistoryKeeping.h"
#include "SessionMessages.h"
#include "TransferAreas.h"
#include "WorkflowSession.h"
#include "params/ConversionReport.h"
#include "params/ParamCodec.h"
#include "params/ParamForm.h"
#include "params/ParamMap.h"
#include "params/SerialNumber.h"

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

} // namespace

namespace {

TransferResult readWorkflow(ProgData& data, ParamForm& form, const ParamLists& lists,
                            const TransferContext& context) {
    ProgData received;
    MarkReadArea(received);

    const std::optional<DeviceChoice> device = context.host.chooseDevice(false);
    if (!device)
        return CancelledTransfer();
    ProgressCounter progress(context.host);
    progress.plan(received.CountRuns(ProgData::MarkToRead));
    if (auto failure = RunWorkflowSession(SessionKind::Read, received, *device, context, progress))
        return *failure;
    // Bytes of another detector are no read of this one: neither the image nor the
    // history under either serial number takes them.
    if (auto other = AnsweredByAnother(received.Image, device->entry))
        return *other;

    takeReadBytes(received, data);
    // Kept before it is shown: a read that cannot be kept still shows what it brought.
    // `received` started empty, so the entry holds the bytes read and zeros.
    QString kept;
    const std::optional<TransferResult> notKept =
        context.history ? KeepRead(received.Image, device->entry, *context.history, &kept) : std::nullopt;
    // As the window does after every read: the handlers run whatever the decoder found.
    int decoded = ConvertSuccess;
    context.onFace([&] {
        decoded = ConvertMemoryToForm(data.Image, form, lists);
        form.runActiveModeHandlers();
    });
    TransferResult result = notKept.value_or(TransferResult{});
    result.imageReplaced = true;
    result.imageShown = decoded != ConvertInvalidProductType;
    result.keptEntry = kept;
    result.productType = received.Image[ParamMap::ProductType];
    result.firmware = FirmwareVersionText(received.Image);
    const auto report = ConversionReport(decoded, data.Image, Conversion::Decoding);
    if (notKept) {
        if (report)
            result.details.append(*report);
    } else if (report) {
        result.outcome = TransferOutcome::InvalidData;
        result.error = *report;
    } else if (!ImageHoldsRadioAddress(received.Image)) {
        // Read, but nothing in it says which detector answered.
        result.status = CommunicationMessage("STATUS-DEVICE_NN_READ_OK_NO_SERIAL_NUMBER", device->entry);
    } else {
        result.status = CommunicationMessage("STATUS-DEVICE_NNNN_READ_OK", device->entry);
    }
    return result;
}

} // namespace

TransferResult RunReadWorkflow(ProgData& data, ParamForm& form, const ParamLists& lists,
                               const TransferContext& context) {
    const TransferResult result = readWorkflow(data, form, lists, context);
    TraceOutcome(result);
    return result;
}
