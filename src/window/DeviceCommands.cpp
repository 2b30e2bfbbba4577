#include "DeviceCommands.h"
#include "ConfigDocument.h"
#include "FileCommands.h"
#include "HistoryCommands.h"
#include "TransferRunner.h"
#include "WindowMessages.h"

#include "about/About.h"
#include "comm/KobDrivers.h"
#include "comm/KobTrace.h"
#include "dialogs/ComWait.h"
#include "dialogs/LocalizedDialog.h"
#include "dialogs/SelectDevice.h"
#include "dialogs/UserDialogs.h"
#include "dialogs/WindowPlacement.h"
#include "files/FileAccess.h"
#include "lang/TextFormat.h"
#include "startup/VersionResource.h"
#include "transfer/CrossThreadHost.h"
#include "transfer/SessionMessages.h"
#include "transfer/WorkerThread.h"
#include "transfer/Workflows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstring>

namespace {

const QString Common = QStringLiteral("COMMON");
const QString Communication = QStringLiteral("COMMUNICATION");

// The band of the request: the band chosen in the dialog when it offers the
// choice (service view), else 0, with which every transaction asks the KOB.
quint8 ChosenBand(const TfrmSelectDevice& dialog, const QStringList& bands) {
    if (dialog.cbbxFrequencyBand->isHidden())
        return 0;
    return quint8(ListIni::TextToListCode(bands, dialog.cbbxFrequencyBand->currentText()));
}

} // namespace

// ---------------------------------------------------------------------------
// Read from device and Write to device: the workflows of the transfer library,
// with the window answering their questions.

namespace {

// The window's side of a transfer: the select-device dialog and the id-code
// question answer the workflow, and every session runs in the busy state.
class WindowTransferHost : public TransferHost {
public:
    // `verifyFollows`: a read-back follows the write session.
    WindowTransferHost(WindowMessages& messages, TransferRunner& runner, const ParamLists& lists)
        : messages_(messages), runner_(runner), lists_(lists) {
        runner_.WaitWindow().ClearProgress();
    }

    std::optional<DeviceChoice> chooseDevice(bool writing) override {
        runner_.PrepareSelectDevice(writing);
        TfrmSelectDevice& dialog = runner_.SelectDeviceWindow();
        // The window behind the dialog looks as it does without a transfer; the
        // dialog is modal, and the window holds input again once it has closed.
        runner_.HoldInput(false);
        const bool accepted = dialog.ShowModal() == QDialog::Accepted;
        runner_.HoldInput(true);
        if (!accepted)
            return std::nullopt;
        entry_ = dialog.edtSerialNumber->text();
        return DeviceChoice{entry_, ChosenBand(dialog, lists_.FrequencyBands)};
    }

    UnitIdAnswer confirmUnitIdChange(const LanguageMessage& question) override {
        // While the question waits, the status bar and the wait window behind it
        // name what it is about rather than the reading that came before.
        const QString waiting = FormatText(
            messages_.LookupText(Communication, QStringLiteral("STATUS-UNIT_ID_CODE_QUESTION_NN")), {entry_});
        messages_.SetStatusText(waiting);
        runner_.WaitWindow().lblInformation->setText(waiting);
        const int answer =
            messages_.ShowLocalizedDialog(question.text(messages_.Language()), Dialog::KindConfirmation,
                                          Dialog::ButtonYes | Dialog::ButtonNo | Dialog::ButtonCancel);
        if (answer == Dialog::ResultYes)
            return UnitIdAnswer::Yes;
        if (answer == Dialog::ResultNo)
            return UnitIdAnswer::No;
        return UnitIdAnswer::Cancel;
    }

    void sessionStarting(SessionKind, const LanguageMessage& status, const ProgData&) override {
        messages_.SetStatusText(status.text(messages_.Language()));
        runner_.EnterBusyState();
    }

    void progressed(const TransferProgress& progress) override { runner_.ShowTransferProgress(progress); }

    // After the reads that precede a write the wait window stays and the main
    // window stays disabled: only the cursor is the user's again while the unit id
    // question may be asked. The busy state ends with the transfer, once what it
    // brought is shown (RunOffWindowThread).
    void sessionEnded(SessionKind kind) override {
        if (kind == SessionKind::BackupRead || kind == SessionKind::UnitIdCheck)
            runner_.RestoreCursor();
    }

private:
    WindowMessages& messages_;
    TransferRunner& runner_;
    const ParamLists& lists_;
    QString entry_; // the serial number entry as typed
};

// The worker's side of a window's transfer: the trace of this transfer replaces
// the last one's from its first session on (a command cancelled before it talked
// to the KOB leaves that one), recorded on the worker, where its lines are written.
// It starts at the time the history names its entries by.
class TraceRecordingHost : public TransferHost {
public:
    TraceRecordingHost(TransferHost& next, KobTraceLog& log, KobClock& clock, const ConfigHistory& history)
        : next_(next), log_(log), clock_(clock), history_(history) {}

    std::optional<DeviceChoice> chooseDevice(bool writing) override { return next_.chooseDevice(writing); }
    UnitIdAnswer confirmUnitIdChange(const LanguageMessage& question) override {
        return next_.confirmUnitIdChange(question);
    }
    void sessionStarting(SessionKind kind, const LanguageMessage& status, const ProgData& data) override {
        if (!recording_)
            recording_.emplace(log_, clock_, history_.now());
        next_.sessionStarting(kind, status, data);
    }
    void sessionEnded(SessionKind kind) override { next_.sessionEnded(kind); }
    void progressed(const TransferProgress& progress) override { next_.progressed(progress); }

private:
    TransferHost& next_;
    KobTraceLog& log_;
    KobClock& clock_;
    const ConfigHistory& history_;
    std::optional<KobTraceRecording> recording_;
};

} // namespace

DeviceCommands::DeviceCommands(ConfigDocument& document, WindowMessages& messages, TransferRunner& runner,
                               FileCommands& files, HistoryCommands& history, Window& window)
    : document_(document), messages_(messages), runner_(runner), files_(files), history_(history),
      window_(window) {
}

void DeviceCommands::SetUpLink(bool training, const QString& port) {
    link_.setDriver(MakeKobDriver({training, port}));
}

TransferResult DeviceCommands::RunTransfer(TransferHost& host,
                                           const std::function<TransferResult(TransferHost&)>& work) {
    CrossThreadTransferHost toWindow(host, runner_.WindowThreadObject());
    const ConfigHistory history = history_.History();
    TransferResult result;
    runner_.RunOffWindowThread([&] {
        TraceRecordingHost recorded(toWindow, lastTrace_, link_.clock(), history);
        result = work(recorded);
    });
    return result;
}

void DeviceCommands::ShowCommandError(const QString& text, const QString& details) {
    if (text.isEmpty())
        return;
    messages_.SetStatusText(text);
    messages_.ShowLocalizedDialog(WithDetails(text, details), Dialog::KindError, Dialog::ButtonOk);
}

void DeviceCommands::ShowTransferResult(const TransferResult& result) {
    // A write that ended early leaves the window as every other ending does.
    if (runner_.IsBusy())
        runner_.LeaveBusyState();
    if (result.status)
        messages_.SetStatusText(result.status->text(messages_.Language()));
    if (result.error) {
        QStringList details;
        for (const LanguageMessage& detail : result.details)
            details.append(detail.text(messages_.Language()));
        ShowCommandError(result.error->text(messages_.Language()), details.join(u'\n'));
    } else if (result.status) {
        // An error is spoken with its message box; a success only shows in the status bar.
        messages_.AnnounceStatusText();
    }
}

// A read replaces the image, so it runs whatever the image holds now.
void DeviceCommands::Read() {
    // Changes typed into the window are offered for saving first; a read shown as
    // it came asks nothing, so that detector after detector can be read.
    if (!ShowsReadAsItCame() && !files_.UnsavedChangesSettled())
        return;
    ReadFromDevice();
}

bool DeviceCommands::ShowsReadAsItCame() {
    if (document_.Origin != OriginDevice)
        return false;
    std::array<quint8, ProgData::ImageSize> now = readAsShown_;
    document_.StoreForm(now.data());
    return now == readAsShown_;
}

void DeviceCommands::Write() {
    if (!document_.HasKnownProductType())
        KobTrace(QStringLiteral("mnuCommWriteToDevice(): Invalid product type"));
    WriteToDevice();
}

void DeviceCommands::ReadFromDevice() {
    const TransferRunner::Guard guard(runner_);
    WindowTransferHost host(messages_, runner_, document_.Lists);
    ConfigHistory history = history_.History();
    ConfigHistory* kept = window_.KeepHistory() ? &history : nullptr;
    // Read beside the image: a configuration the window cannot show (a product type
    // it does not know) leaves the window wholly as it was; the history keeps it.
    ProgData read;
    std::memcpy(read.Image, document_.Data.Image, ProgData::ImageSize);
    const TransferResult result = RunTransfer(host, [&](TransferHost& workerHost) {
        TransferContext context(link_, request_, workerHost, kept);
        context.writeMarks = &history;
        context.onFaceThread = runner_.OnWindowThread();
        return RunReadWorkflow(read, document_.Form, document_.Lists, context);
    });
    window_.RecordTransfer(RegisterEventKind::Read, result, read.Image);
    // No snapshot: a configuration read from a detector counts as unsaved.
    if (result.imageShown) {
        std::memcpy(document_.Data.Image, read.Image, ProgData::ImageSize);
        std::memcpy(document_.Data.Marks, read.Marks, ProgData::ImageSize);
        document_.Origin = OriginDevice;
        lastReadEntry_ = result.keptEntry;
        // The read as the window stores it back, to tell later edits from it.
        std::memcpy(readAsShown_.data(), read.Image, ProgData::ImageSize);
        document_.StoreForm(readAsShown_.data());
        window_.ClearCompareMarks();
    }
    if (result.outcome != TransferOutcome::Cancelled)
        window_.UpdateCaption();
    ShowTransferResult(result);
}

void DeviceCommands::WriteToDevice() {
    if (!files_.EntriesAccepted())
        return;
    const TransferRunner::Guard guard(runner_);
    // Each byte behind an optional row is written only while its row is shown; a
    // hidden row leaves the detector's byte as it is.
    WriteOptions options;
    options.batteryThresholds = window_.IsControlShown(QStringLiteral("edtPIR_LowBatteryThreshold"));
    options.externalTransmitter = window_.IsControlShown(QStringLiteral("cbbxPIR_ExternalTransmitter"));
    options.verify = window_.VerifyAfterWrite();
    WindowTransferHost host(messages_, runner_, document_.Lists);
    ConfigHistory history = history_.History();
    ConfigHistory* kept = window_.KeepHistory() ? &history : nullptr;
    // The window's own last read stands for the read before the write while the
    // configuration shown is the one that read brought.
    const ReadReuse reuse = document_.Origin == OriginDevice ? ReadReuse::OwnRead : ReadReuse::None;
    const TransferResult result = RunTransfer(host, [&](TransferHost& workerHost) {
        // Also without keeping the history, a write ends what the reads kept there stand for.
        TransferContext context(link_, request_, workerHost, kept, reuse, lastReadEntry_);
        context.writeMarks = &history;
        context.onFaceThread = runner_.OnWindowThread();
        return RunWriteWorkflow(document_.Data, document_.Form, document_.Lists, options, context);
    });
    window_.RecordTransfer(RegisterEventKind::Write, result, document_.Data.Image);
    ShowTransferResult(result);
}

// ---------------------------------------------------------------------------
// Help About

void DeviceCommands::About() {
    const VersionResource resource = VersionResource::Embedded();
    const AboutVersion version = TfrmAbout::VersionTexts(&resource, messages_.Language());

    KobIdentification identification;
    {
        const TransferRunner::Guard guard(runner_);
        runner_.RunOffWindowThread([&] { identification = IdentifyKob(link_); });
    }
    const QString kob =
        identification.text.isEmpty() ? TfrmAbout::NotFoundText(messages_.Language()) : identification.text;

    window_.AboutWindow().FillTexts(messages_.Language(), version, kob);
    messages_.PlaceCentred(&window_.AboutWindow());
    window_.AboutWindow().ShowModal();
}

// ---------------------------------------------------------------------------
// Help Save communication trace

void DeviceCommands::SaveTrace() {
    if (!lastTrace_.hasStarted()) {
        messages_.ShowLocalizedDialog(
            messages_.LookupText(Communication, QStringLiteral("MESSAGE-NO_TRACE_YET")),
            Dialog::KindInformation, Dialog::ButtonOk);
        return;
    }
    FileDialogRequest request;
    request.title = messages_.LookupText(Communication, QStringLiteral("TITLE-SAVE_TRACE"));
    request.filterName = messages_.LookupText(Communication, QStringLiteral("FILTER-TRACE_FILE"));
    request.filterPattern = QStringLiteral("*.txt");
    request.folder = files_.OpenSaveDirectory();
    request.fileName = QStringLiteral("detvik-trace-%1.txt")
                           .arg(lastTrace_.startedAt().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    const QString chosen = messages_.Dialogs().getSaveFileName(request, messages_.DialogParent());
    if (chosen.isEmpty())
        return;
    const QString target = QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".txt") : chosen;
    // A file that may not be written is not asked about: the save tells why.
    if (QFileInfo(target).isFile() && !IsReadOnlyFile(target) &&
        !messages_.ConfirmReplaceFile(QFileInfo(target).fileName()))
        return;
    const QString shown = QDir::toNativeSeparators(target);
    FileProblem problem;
    if (lastTrace_.save(target, VersionResource::Embedded().nameAndVersion(), &problem)) {
        messages_.SetStatusText(FormatText(
            messages_.LookupText(Communication, QStringLiteral("STATUS-TRACE_SAVED_NN")), {shown}));
        return;
    }
    ShowCommandError(
        FormatText(messages_.LookupText(Communication, QStringLiteral("MESSAGE-TRACE_NOT_SAVED_NN")),
                   {shown}),
        problem.reason(KobTraceLog::ReadOnlyKey).text(messages_.Language()));
}
