#include "Workflows.h"

#include "SessionMessages.h"
#include "TransferAreas.h"
#include "WorkflowSession.h"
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

} // namespace

TransferResult RunReadWorkflow(ProgData& data, ParamForm& form, const ParamLists& lists,
                               const TransferContext& context) {
    ProgData received;
    MarkReadArea(received);

    const std::optional<DeviceChoice> device = context.host.chooseDevice(false);
    if (!device)
        return {TransferOutcome::Cancelled, {}, {}, false};
    if (auto failure = RunWorkflowSession(SessionKind::Read, received, *device, context))
        return *failure;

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
