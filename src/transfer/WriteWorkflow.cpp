#include "Workflows.h"

#include "ConfigHistory.h"
#include "HistoryKeeping.h"
#include "SessionMessages.h"
#include "TransferAreas.h"
#include "WorkflowSession.h"
#include "comm/KobTrace.h"
#include "params/ConversionReport.h"
#include "params/ParamCodec.h"
#include "params/ParamForm.h"
#include "params/ParamMap.h"
#include "params/SerialNumber.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

namespace {

// What a write learns of the detector before it writes anything.
struct DetectorBefore {
    // The bytes read now, or the fresh read's that stand for them; zeros elsewhere.
    ProgData data;
    // Byte 122 is among them.
    bool productTypeKnown = false;
    // They are the detector's whole configuration, which is kept before the write.
    bool whole = false;
    // The fresh read's history entry that holds them already; empty when they were read now.
    QString keptRead;
};

// The note that nothing was written because the detector's configuration could
// not be read and kept first.
LanguageMessage nothingWrittenNote(const QString& entry) {
    return CommunicationMessage("MESSAGE-CURRENT_CONFIGURATION_NOT_SAVED_NN", entry);
}

// A failure before anything was written because the detector's configuration
// could not be kept: the message says that nothing was written, the details why.
TransferResult backupFailure(const QString& entry, const QList<LanguageMessage>& why) {
    TransferResult result = FailedTransfer(TransferOutcome::BackupFailed, nothingWrittenNote(entry));
    result.details = why;
    return result;
}

TransferResult productTypeRefusal(const QString& entry, quint8 detectorType, quint8 configType) {
    TransferResult result = FailedTransfer(
        TransferOutcome::InvalidData, {QStringLiteral("COMMUNICATION"),
                                       QStringLiteral("MESSAGE-PRODUCT_TYPE_OF_DEVICE_NN_IS_NN_NOT_NN"),
                                       {entry, QString::number(detectorType), QString::number(configType)},
                                       {}});
    result.otherProductType = true;
    return result;
}

// The read kept in the history that the context lets stand for the read of the
// detector's whole configuration.
std::optional<HistoryEntry> reusableRead(const DeviceChoice& device, const TransferContext& context) {
    if (!context.history || context.reuse == ReadReuse::None)
        return std::nullopt;
    const std::optional<HistoryEntry> fresh = context.history->freshRead(device.entry, FreshReadSeconds);
    if (!fresh)
        return std::nullopt;
    if (context.reuse == ReadReuse::OwnRead &&
        (context.ownRead.isEmpty() ||
         QFileInfo(fresh->path).absoluteFilePath() != QFileInfo(context.ownRead).absoluteFilePath()))
        return std::nullopt;
    return fresh;
}

// Reads the unit id code; when it is the one the fresh read holds, the fresh read
// stands for the detector's configuration (`taken`). A code that differs means
// that the detector changed since: its whole configuration has to be read again.
std::optional<TransferResult> takeFreshRead(const HistoryEntry& fresh, DetectorBefore& before,
                                            const DeviceChoice& device, const TransferContext& context,
                                            ProgressCounter& progress, bool& taken) {
    taken = false;
    // A kept read that names another detector (a file changed by hand) stands for
    // nothing this write could keep.
    quint8 kept[ProgData::ImageSize];
    if (!ProgData::ReadConfigFile(fresh.path, kept) || AnsweredByAnother(kept, device.entry))
        return std::nullopt;
    MarkUnitIdCheckArea(before.data);
    progress.plan(before.data.CountRuns(ProgData::MarkToRead));
    if (auto failure = RunWorkflowSession(SessionKind::UnitIdCheck, before.data, device, context, progress))
        return failure;
    constexpr int checked = 3; // bytes 16-18
    if (std::memcmp(kept + ParamMap::UnitIdCode, before.data.Image + ParamMap::UnitIdCode, checked) != 0)
        return std::nullopt;
    std::memcpy(before.data.Image, kept, ProgData::ImageSize);
    before.productTypeKnown = true;
    before.whole = true;
    before.keptRead = fresh.path;
    taken = true;
    return std::nullopt;
}

// Reads the detector's whole configuration (the bytes a read fetches). A KOB that
// cannot be used is reported as for any transfer; the detector's own failure is
// reported first, followed by the note that nothing was written.
std::optional<TransferResult> readWholeConfiguration(DetectorBefore& before, const DeviceChoice& device,
                                                     const TransferContext& context,
                                                     ProgressCounter& progress) {
    MarkReadArea(before.data);
    progress.plan(before.data.CountRuns(ProgData::MarkToRead));
    if (auto failure = RunWorkflowSession(SessionKind::BackupRead, before.data, device, context, progress)) {
        if (failure->outcome != TransferOutcome::KobNotFound &&
            failure->outcome != TransferOutcome::KobFirmwareRefused)
            failure->details.append(nothingWrittenNote(device.entry));
        return failure;
    }
    // Another detector's configuration is no copy of this one's: nothing is kept,
    // and nothing is written.
    if (auto other = AnsweredByAnother(before.data.Image, device.entry)) {
        other->details.append(nothingWrittenNote(device.entry));
        return other;
    }
    before.productTypeKnown = true;
    before.whole = true;
    return std::nullopt;
}

// What the detector holds before the write: with a history its whole
// configuration (or a fresh read of it); without one its unit id code, and its
// product type unless the serial number typed in full names it.
std::optional<TransferResult> readDetector(DetectorBefore& before, const DeviceChoice& device,
                                           const TransferContext& context, ProgressCounter& progress) {
    if (context.history) {
        if (const auto fresh = reusableRead(device, context)) {
            bool taken = false;
            if (auto failure = takeFreshRead(*fresh, before, device, context, progress, taken))
                return failure;
            if (taken)
                return std::nullopt;
        }
        return readWholeConfiguration(before, device, context, progress);
    }
    const bool productTypeUnknown = !ProductTypeOfEntry(device.entry);
    MarkUnitIdCheckArea(before.data, productTypeUnknown);
    progress.plan(before.data.CountRuns(ProgData::MarkToRead));
    if (auto failure = RunWorkflowSession(SessionKind::UnitIdCheck, before.data, device, context, progress))
        return failure;
    before.productTypeKnown = productTypeUnknown;
    return std::nullopt;
}

// A whole configuration read for a write that does not go ahead is kept as what
// it is: a plain read (`kept` names the entry). Returns the failure to report when
// it could not be kept.
std::optional<TransferResult> keepAsRead(const DetectorBefore& before, const DeviceChoice& device,
                                         const TransferContext& context, QString& kept) {
    if (!context.history || !before.whole || !before.keptRead.isEmpty())
        return std::nullopt;
    return KeepRead(before.data.Image, device.entry, *context.history, &kept);
}

// Keeps the detector's configuration as the one the write replaces (`kept` names
// the entry). A fresh read that stands for it is kept again, in its own detector's
// folder: the history shows every write, and the next write finds the read no
// longer fresh.
std::optional<TransferResult> keepBeforeWrite(const DetectorBefore& before, const DeviceChoice& device,
                                              const TransferContext& context, QString& kept) {
    if (!context.history)
        return std::nullopt;
    const QString serial = before.keptRead.isEmpty() ? HistorySerial(before.data.Image, device.entry)
                                                     : QFileInfo(before.keptRead).dir().dirName();
    FileProblem problem;
    kept = context.history->save(serial, HistoryKind::BeforeWrite, before.data.Image, &problem);
    if (kept.isEmpty())
        return backupFailure(device.entry, HistoryProblem(context.history->folder(), problem));
    return std::nullopt;
}

// Reads back every byte the write session moved and compares it with what was
// sent. A read-back that fails leaves the write written but unconfirmed.
std::optional<TransferResult> verifyWritten(const ProgData& written, ProgData& readBack,
                                            const DeviceChoice& device, const TransferContext& context,
                                            ProgressCounter& progress) {
    for (int i = 0; i < ProgData::ImageSize; ++i)
        if (written.Marks[i] == ProgData::MarkWritten)
            readBack.SetMark(i, ProgData::MarkToRead);
    if (auto failure = RunWorkflowSession(SessionKind::Verify, readBack, device, context, progress)) {
        TransferResult result =
            FailedTransfer(TransferOutcome::WrittenNotVerified,
                           CommunicationMessage("MESSAGE-WRITTEN_BUT_NOT_VERIFIED_NN", device.entry));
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

// Notes the write in the history's folder before any byte goes out (also without
// a history, in the folder it would be kept in): from now on the detector may hold
// something no kept read shows.
void markWritten(const DeviceChoice& device, const TransferContext& context) {
    const ConfigHistory* marks = context.history ? context.history : context.writeMarks;
    FileProblem problem;
    if (marks && !marks->markWritten(device.entry, &problem))
        KobTrace(
            QStringLiteral("The write could not be noted in the history folder %1").arg(marks->folder()));
}

// The failure of a write session that lost the KOB after it had opened it: some
// runs may have reached the detector and others not. Says so, names what was kept before, and asks for the
// write again.
TransferResult interruptedWrite(const TransferResult& failure, const DeviceChoice& device,
                                const QString& kept) {
    TransferResult result = FailedTransfer(
        failure.outcome, CommunicationMessage("MESSAGE-WRITE_INTERRUPTED_PARTLY_WRITTEN_NN", device.entry));
    if (failure.error)
        result.details.append(*failure.error);
    result.details.append(failure.details);
    if (!kept.isEmpty())
        result.details.append(
            CommunicationMessage("MESSAGE-BEFORE_WRITE_KEPT_AS_NN", QDir::toNativeSeparators(kept)));
    return result;
}

// Keeps what the detector holds after the write beside the copy kept before it (in
// the folder of `backup`): the bytes read back in the places written, the copy's
// elsewhere. With both entries a reader finds the exact bytes a write changed.
// Returns why it could not be kept; nothing when it was, or when there is no copy.
QList<LanguageMessage> keepReadBack(const ProgData& readBack, const DetectorBefore& before,
                                    const QString& backup, const TransferContext& context, QString& kept) {
    if (!context.history || backup.isEmpty() || !before.whole)
        return {};
    quint8 image[ProgData::ImageSize];
    for (int i = 0; i < ProgData::ImageSize; ++i)
        image[i] = readBack.Marks[i] == ProgData::MarkRead ? readBack.Image[i] : before.data.Image[i];
    FileProblem problem;
    kept = context.history->save(QFileInfo(backup).dir().dirName(), HistoryKind::ReadBack, image, &problem);
    if (kept.isEmpty())
        return HistoryProblem(context.history->folder(), problem);
    return {};
}

// The transactions of the write session and, with `verify`, of the read-back
// that follows it.
int writeAndVerifyRuns(const ProgData& data, bool verify) {
    const int runs = data.CountRuns(ProgData::MarkToWrite);
    return verify ? 2 * runs : runs;
}

// The write once the detector has been read: refused for another product type,
// the unit id code as the user decides, the detector's configuration kept, the
// write and its read-back.
TransferResult writeReadDetector(ProgData& data, const DetectorBefore& before, quint8 configType,
                                 const WriteOptions& options, const DeviceChoice& device,
                                 const TransferContext& context, ProgressCounter& progress) {
    QString kept;
    const quint8 detectorType = before.data.Image[ParamMap::ProductType];
    if (before.productTypeKnown && detectorType != configType) {
        TransferResult refusal = productTypeRefusal(device.entry, detectorType, configType);
        if (const auto notKept = keepAsRead(before, device, context, kept))
            refusal.details = QList<LanguageMessage>{*notKept->error} + notKept->details;
        refusal.keptEntry = kept;
        return refusal;
    }

    MarkWriteArea(data, options.batteryThresholds, options.externalTransmitter);
    const QString newCode = WordToHex(data.Image + ParamMap::UnitIdCode);
    const QString oldCode = WordToHex(before.data.Image + ParamMap::UnitIdCode);
    if (!newCode.isEmpty() && newCode != oldCode) {
        const LanguageMessage question{
            QStringLiteral("COMMUNICATION"),
            QStringLiteral("MESSAGE-DO_YOU_WANT_TO_CHANGE_ID_CODE_FROM_XXXX_TO_YYYY"),
            {oldCode, newCode},
            {}};
        switch (context.host.confirmUnitIdChange(question)) {
        case UnitIdAnswer::Cancel: {
            if (auto notKept = keepAsRead(before, device, context, kept))
                return *notKept;
            TransferResult cancelled = CancelledTransfer(LanguageMessage::fixed(QString()));
            cancelled.keptEntry = kept;
            return cancelled;
        }
        case UnitIdAnswer::Yes: {
            const int runsBefore = writeAndVerifyRuns(data, options.verify);
            data.SetMarks(ParamMap::UnitIdCode, ParamMap::UnitIdCode + 1, ProgData::MarkToWrite);
            progress.plan(writeAndVerifyRuns(data, options.verify) - runsBefore);
            break;
        }
        case UnitIdAnswer::No:
            break;
        }
    }

    if (auto failure = keepBeforeWrite(before, device, context, kept))
        return *failure;
    markWritten(device, context);
    TransferResult result;
    const quint64 opensBefore = context.link.timesOpened();
    ProgData readBack;
    if (auto failure = RunWorkflowSession(SessionKind::Write, data, device, context, progress)) {
        // A KOB that could not be opened for the write took nothing; one that went
        // away after it was opened may have passed on part of it.
        const bool partly =
            failure->outcome == TransferOutcome::KobNotFound && context.link.timesOpened() != opensBefore;
        result = partly ? interruptedWrite(*failure, device, kept) : *failure;
    } else if (auto unconfirmed =
                   options.verify ? verifyWritten(data, readBack, device, context, progress) : std::nullopt) {
        result = *unconfirmed;
    } else {
        result.status = CommunicationMessage("STATUS-DEVICE_NNNN_WRITE_OK", device.entry);
    }
    // A read-back that came back, as written or not, tells what the detector holds now.
    if (options.verify &&
        (result.outcome == TransferOutcome::Done || result.outcome == TransferOutcome::VerifyFailed))
        result.details += keepReadBack(readBack, before, kept, context, result.readBackEntry);
    result.keptEntry = kept;
    return result;
}

} // namespace

std::optional<TransferResult> EncodeForWrite(ProgData& data, const ParamForm& form, const ParamLists& lists) {
    // An image the program cannot decode is never encoded, nor sent.
    const quint8 configType = data.Image[ParamMap::ProductType];
    if (!ParamMap::IsKnownProductType(configType))
        return FailedTransfer(TransferOutcome::InvalidData, ProductTypeMessage(configType));
    // A text no user could have typed into its edit is reported, never sent as a number.
    if (const std::optional<Ctl> refused = form.firstRefusedEdit())
        return FailedTransfer(TransferOutcome::InvalidData, ParamForm::rangeMessage(*refused));
    const int encoded = ConvertFormToMemory(data.Image, form, lists);
    if (const auto report = ConversionReport(encoded, data.Image, Conversion::Encoding))
        return FailedTransfer(TransferOutcome::InvalidData, *report);
    return std::nullopt;
}

namespace {

// The write of a configuration already encoded into `data`.
TransferResult writeWorkflow(ProgData& data, const WriteOptions& options, const TransferContext& context) {
    const quint8 configType = data.Image[ParamMap::ProductType];

    const std::optional<DeviceChoice> device = context.host.chooseDevice(true);
    if (!device)
        return CancelledTransfer();
    // A serial number typed in full names the detector's product type: a mismatch
    // needs no radio traffic to be refused.
    if (const auto typed = ProductTypeOfEntry(device->entry); typed && *typed != configType)
        return productTypeRefusal(device->entry, *typed, configType);

    // The write and its read-back are planned from the start, so that the progress
    // shown covers the whole transfer.
    ProgressCounter progress(context.host);
    {
        ProgData planned;
        MarkWriteArea(planned, options.batteryThresholds, options.externalTransmitter);
        progress.plan(writeAndVerifyRuns(planned, options.verify));
    }

    // What the detector holds first: nothing is written when it cannot be read
    // (and, with a history, kept).
    DetectorBefore before;
    if (auto failure = readDetector(before, *device, context, progress))
        return *failure;
    TransferResult result = writeReadDetector(data, before, configType, options, *device, context, progress);
    if (before.productTypeKnown)
        result.productType = before.data.Image[ParamMap::ProductType];
    if (before.whole)
        result.firmware = FirmwareVersionText(before.data.Image);
    return result;
}

} // namespace

TransferResult RunWriteWorkflow(ProgData& data, const ParamForm& form, const ParamLists& lists,
                                const WriteOptions& options, const TransferContext& context) {
    // A file the program would refuse never reaches the radio, and has no trace.
    std::optional<TransferResult> refused;
    context.onFace([&] { refused = EncodeForWrite(data, form, lists); });
    if (refused)
        return *refused;
    const TransferResult result = writeWorkflow(data, options, context);
    TraceOutcome(result);
    return result;
}
