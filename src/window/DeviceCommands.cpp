// The commands that talk to the KOB: Read from device, Write to device, Help About
// and Save communication trace, and the KOB's presence as the window shows it.
#include "Edit.h"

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
#include "params/ParamCodec.h"
#include "params/ParamMap.h"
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
// The link and the two small windows

void TfrmEdit::SetUpKobLink() {
    link_.setDriver(MakeKobDriver({switches_.simulateKob, Settings().kobPort()}));
}

void TfrmEdit::PrepareSelectDevice(bool writing) {
    TfrmSelectDevice& dialog = *frmSelectDevice_;
    dialog.setWindowTitle(LookupText(Communication, writing ? QStringLiteral("TITLE-WRITE_TO_DEVICE")
                                                            : QStringLiteral("TITLE-READ_FROM_DEVICE")));
    dialog.gbSelectDeviceInfo->setTitle(
        LookupText(Communication, QStringLiteral("GROUP-DEVICE_INFORMATION")));
    dialog.lblSerialNumber->setText(LookupText(Communication, QStringLiteral("LABEL-DEVICE_SERIAL_NUMBER")));

    const QString button =
        LookupText(Communication, writing ? QStringLiteral("BUTTON-WRITE") : QStringLiteral("BUTTON-READ"));
    dialog.mmoInstructions->clear();
    const QString instructions =
        FormatText(LookupText(Communication, QStringLiteral("MEMO-INSTRUCTIONS")), {button});
    for (const QString& line : ListIni::SplitLines(instructions))
        dialog.mmoInstructions->appendPlainText(line);

    dialog.lblFrequencyBand->setVisible(serviceView_);
    dialog.cbbxFrequencyBand->setVisible(serviceView_);
    // The band chosen once stays chosen; the first use starts on the first band.
    const int position = qMax(dialog.cbbxFrequencyBand->currentIndex(), 0);
    dialog.cbbxFrequencyBand->clear();
    dialog.cbbxFrequencyBand->addItems(ListIni::ListTexts(document_.Lists.FrequencyBands));
    dialog.cbbxFrequencyBand->setCurrentIndex(position);

    dialog.btnWriteOrRead->setText(button);
    dialog.btnCancel->setText(LookupText(Common, QStringLiteral("BUTTON-CANCEL")));
    // What the last look found, and a fresh look whose answer the dialog shows as
    // soon as it comes.
    ShowKobPresence();
    kobWatch_->lookNow();
    dialog.FitInto(RoomInside(AvailableArea(this), WindowFrame(&dialog, this)));
    PlaceCentred(&dialog);
}

void TfrmEdit::ShowKobPresence() {
    if (!kobWatch_)
        return;
    const KobPresence presence = kobWatch_->presence();
    QString text;
    switch (presence.state) {
    case KobPresence::State::Unknown:
        break;
    case KobPresence::State::Absent:
        text = LookupText(Communication, QStringLiteral("STATUS-NO_KOB_CONNECTED"));
        break;
    case KobPresence::State::Present:
        // The training KOB is always there; the label says what it is.
        text = switches_.simulateKob ? LookupText(Communication, QStringLiteral("STATUS-KOB_SIMULATED"))
               : presence.port.isEmpty()
                   ? LookupText(Communication, QStringLiteral("STATUS-KOB_CONNECTED"))
                   : FormatText(LookupText(Communication, QStringLiteral("STATUS-KOB_CONNECTED_AT_NN")),
                                {QDir::toNativeSeparators(presence.port)});
        break;
    }
    kobPresence_->setText(text);
    kobPresence_->setVisible(!text.isEmpty());
    if (frmSelectDevice_) {
        frmSelectDevice_->lblNoKob->setText(
            LookupText(Communication, QStringLiteral("LABEL-NO_KOB_CONNECTED")));
        frmSelectDevice_->lblNoKob->setVisible(presence.state == KobPresence::State::Absent);
    }
}

void TfrmEdit::EnterBusyState() {
    if (!cursorBusy_)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    cursorBusy_ = true;
    busy_ = true;
    setEnabled(false);
    // Disabling the main window disables its child windows too; the wait window
    // keeps its normal look.
    frmWait_->setEnabled(true);
    frmWait_->lblInformation->setText(StatusText());
    frmWait_->FitWidth(AvailableArea(this).width());
    PlaceCentred(frmWait_);
    frmWait_->show();
    // Over the main window also after a question dialog between two sessions.
    frmWait_->raise();
    frmWait_->AnnounceInformation();
}

void TfrmEdit::ShowTransferProgress(const TransferProgress& progress) {
    frmWait_->ShowProgress(TransferProgressText(progress, language_), progress.done, progress.planned);
}

void TfrmEdit::RunOffWindowThread(const std::function<void()>& work) {
    // Disabled rather than blocked by a modal window: a key pressed meanwhile is
    // dropped, not run once the transfer has ended. The questions enable it while
    // they are asked (see WindowTransferHost::chooseDevice).
    setEnabled(false);
    RunOnWorkerThread(work);
    if (busy_)
        LeaveBusyState();
    else
        setEnabled(true);
}

std::function<void(const std::function<void()>&)> TfrmEdit::OnWindowThread() {
    return [this](const std::function<void()>& step) { CallOnThreadOf(this, step); };
}

void TfrmEdit::RestoreCursor() {
    if (cursorBusy_)
        QApplication::restoreOverrideCursor();
    cursorBusy_ = false;
}

void TfrmEdit::LeaveBusyState() {
    frmWait_->close();
    setEnabled(true);
    RestoreCursor();
    busy_ = false;
    activateWindow();
}

void TfrmEdit::RememberFocusBeforeTransfer() {
    focusBeforeTransfer_ = focusWidget();
    pageBeforeTransfer_ = pgcEdit_->currentIndex();
}

// Disabling the window for the transfer took the focus from its control; without
// this it would land on the page tab, or after a question on nothing at all. A
// control that the read switched off hands it to the first control of its page.
void TfrmEdit::RestoreFocusAfterTransfer() {
    pgcEdit_->setCurrentIndex(pageBeforeTransfer_);
    QWidget* control = focusBeforeTransfer_;
    if (control && control->isEnabled() && control->isVisibleTo(this))
        control->setFocus(Qt::OtherFocusReason);
    else
        FocusFirstControlOf(pgcEdit_->currentWidget());
}

// ---------------------------------------------------------------------------
// Read from device and Write to device: the workflows of the transfer library,
// with the window answering their questions.

namespace {

// The window's side of a transfer: the select-device dialog and the id-code
// question answer the workflow, and every session runs in the busy state.
class WindowTransferHost : public TransferHost {
public:
    // `verifyFollows`: a read-back follows the write session.
    explicit WindowTransferHost(TfrmEdit& window) : window_(window) { window_.WaitWindow()->ClearProgress(); }

    std::optional<DeviceChoice> chooseDevice(bool writing) override {
        window_.PrepareSelectDevice(writing);
        TfrmSelectDevice& dialog = *window_.SelectDeviceWindow();
        // The window behind the dialog looks as it does without a transfer; the
        // dialog is modal, and the window holds input again once it has closed.
        window_.setEnabled(true);
        const bool accepted = dialog.ShowModal() == QDialog::Accepted;
        window_.setEnabled(false);
        if (!accepted)
            return std::nullopt;
        entry_ = dialog.edtSerialNumber->text();
        return DeviceChoice{entry_, ChosenBand(dialog, window_.Document().Lists.FrequencyBands)};
    }

    UnitIdAnswer confirmUnitIdChange(const LanguageMessage& question) override {
        // While the question waits, the status bar and the wait window behind it
        // name what it is about rather than the reading that came before.
        const QString waiting = FormatText(
            window_.LookupText(Communication, QStringLiteral("STATUS-UNIT_ID_CODE_QUESTION_NN")), {entry_});
        window_.SetStatusText(waiting);
        window_.WaitWindow()->lblInformation->setText(waiting);
        const int answer =
            window_.ShowLocalizedDialog(question.text(window_.Language()), Dialog::KindConfirmation,
                                        Dialog::ButtonYes | Dialog::ButtonNo | Dialog::ButtonCancel);
        if (answer == Dialog::ResultYes)
            return UnitIdAnswer::Yes;
        if (answer == Dialog::ResultNo)
            return UnitIdAnswer::No;
        return UnitIdAnswer::Cancel;
    }

    void sessionStarting(SessionKind, const LanguageMessage& status, const ProgData&) override {
        window_.SetStatusText(status.text(window_.Language()));
        window_.EnterBusyState();
    }

    void progressed(const TransferProgress& progress) override { window_.ShowTransferProgress(progress); }

    // After the reads that precede a write the wait window stays and the main
    // window stays disabled: only the cursor is the user's again while the unit id
    // question may be asked. The busy state ends with the transfer, once what it
    // brought is shown (RunOffWindowThread).
    void sessionEnded(SessionKind kind) override {
        if (kind == SessionKind::BackupRead || kind == SessionKind::UnitIdCheck)
            window_.RestoreCursor();
    }

private:
    TfrmEdit& window_;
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

TransferResult TfrmEdit::RunTransfer(TransferHost& host,
                                     const std::function<TransferResult(TransferHost&)>& work) {
    CrossThreadTransferHost toWindow(host, this);
    const ConfigHistory history = History();
    TransferResult result;
    RunOffWindowThread([&] {
        TraceRecordingHost recorded(toWindow, lastTrace_, link_.clock(), history);
        result = work(recorded);
    });
    return result;
}

void TfrmEdit::ShowCommandError(const QString& text, const QString& details) {
    if (text.isEmpty())
        return;
    SetStatusText(text);
    ShowLocalizedDialog(WithDetails(text, details), Dialog::KindError, Dialog::ButtonOk);
}

void TfrmEdit::ShowTransferResult(const TransferResult& result) {
    // A write that ended early leaves the window as every other ending does.
    if (busy_)
        LeaveBusyState();
    if (result.status)
        SetStatusText(result.status->text(language_));
    if (result.error) {
        QStringList details;
        for (const LanguageMessage& detail : result.details)
            details.append(detail.text(language_));
        ShowCommandError(result.error->text(language_), details.join(u'\n'));
    } else if (result.status) {
        // An error is spoken with its message box; a success only shows in the status bar.
        AnnounceStatusText();
    }
}

// A read replaces the image, so it runs whatever the image holds now.
void TfrmEdit::mnuCommReadFromDeviceClick() {
    // Changes typed into the window are offered for saving first; a read shown as
    // it came asks nothing, so that detector after detector can be read.
    if (!ShowsReadAsItCame() && !files_.UnsavedChangesSettled())
        return;
    ReadFromDevice();
}

bool TfrmEdit::ShowsReadAsItCame() {
    if (document_.Origin != OriginDevice)
        return false;
    std::array<quint8, ProgData::ImageSize> now = readAsShown_;
    ConvertFormToMemory(now.data(), document_.Form, document_.Lists);
    return now == readAsShown_;
}

void TfrmEdit::mnuCommWriteToDeviceClick() {
    if (!ParamMap::IsKnownProductType(document_.Data.Image[ParamMap::ProductType]))
        KobTrace(QStringLiteral("mnuCommWriteToDevice(): Invalid product type"));
    WriteToDevice();
}

void TfrmEdit::ReadFromDevice() {
    const TransferGuard guard(*this);
    WindowTransferHost host(*this);
    ConfigHistory history = History();
    ConfigHistory* kept = KeepHistory() ? &history : nullptr;
    // Read beside the image: a configuration the window cannot show (a product type
    // it does not know) leaves the window wholly as it was; the history keeps it.
    ProgData read;
    std::memcpy(read.Image, document_.Data.Image, ProgData::ImageSize);
    const TransferResult result = RunTransfer(host, [&](TransferHost& workerHost) {
        TransferContext context(link_, request_, workerHost, kept);
        context.writeMarks = &history;
        context.onFaceThread = OnWindowThread();
        return RunReadWorkflow(read, document_.Form, document_.Lists, context);
    });
    RecordTransfer(RegisterEventKind::Read, result, read.Image);
    // No snapshot: a configuration read from a detector counts as unsaved.
    if (result.imageShown) {
        std::memcpy(document_.Data.Image, read.Image, ProgData::ImageSize);
        std::memcpy(document_.Data.Marks, read.Marks, ProgData::ImageSize);
        document_.Origin = OriginDevice;
        lastReadEntry_ = result.keptEntry;
        // The read as the window stores it back, to tell later edits from it.
        std::memcpy(readAsShown_.data(), read.Image, ProgData::ImageSize);
        ConvertFormToMemory(readAsShown_.data(), document_.Form, document_.Lists);
        ClearCompareMarks();
    }
    if (result.outcome != TransferOutcome::Cancelled)
        UpdateCaption();
    ShowTransferResult(result);
}

void TfrmEdit::WriteToDevice() {
    if (!files_.EntriesAccepted())
        return;
    const TransferGuard guard(*this);
    // Each byte behind an optional row is written only while its row is shown; a
    // hidden row leaves the detector's byte as it is.
    WriteOptions options;
    options.batteryThresholds = IsControlShown(QStringLiteral("edtPIR_LowBatteryThreshold"));
    options.externalTransmitter = IsControlShown(QStringLiteral("cbbxPIR_ExternalTransmitter"));
    options.verify = VerifyAfterWrite();
    WindowTransferHost host(*this);
    ConfigHistory history = History();
    ConfigHistory* kept = KeepHistory() ? &history : nullptr;
    // The window's own last read stands for the read before the write while the
    // configuration shown is the one that read brought.
    const ReadReuse reuse = document_.Origin == OriginDevice ? ReadReuse::OwnRead : ReadReuse::None;
    const TransferResult result = RunTransfer(host, [&](TransferHost& workerHost) {
        // Also without keeping the history, a write ends what the reads kept there stand for.
        TransferContext context(link_, request_, workerHost, kept, reuse, lastReadEntry_);
        context.writeMarks = &history;
        context.onFaceThread = OnWindowThread();
        return RunWriteWorkflow(document_.Data, document_.Form, document_.Lists, options, context);
    });
    RecordTransfer(RegisterEventKind::Write, result, document_.Data.Image);
    ShowTransferResult(result);
}

// ---------------------------------------------------------------------------
// Help About

void TfrmEdit::mnuHelpAboutClick() {
    const VersionResource resource = VersionResource::Embedded();
    const AboutVersion version = TfrmAbout::VersionTexts(&resource, language_);

    KobIdentification identification;
    {
        const TransferGuard guard(*this);
        RunOffWindowThread([&] { identification = IdentifyKob(link_); });
    }
    const QString kob =
        identification.text.isEmpty() ? TfrmAbout::NotFoundText(language_) : identification.text;

    frmAbout_->FillTexts(language_, version, kob);
    PlaceCentred(frmAbout_);
    frmAbout_->ShowModal();
}

// ---------------------------------------------------------------------------
// Help Save communication trace

void TfrmEdit::mnuHelpSaveTraceClick() {
    if (!lastTrace_.hasStarted()) {
        ShowLocalizedDialog(LookupText(Communication, QStringLiteral("MESSAGE-NO_TRACE_YET")),
                            Dialog::KindInformation, Dialog::ButtonOk);
        return;
    }
    FileDialogRequest request;
    request.title = LookupText(Communication, QStringLiteral("TITLE-SAVE_TRACE"));
    request.filterName = LookupText(Communication, QStringLiteral("FILTER-TRACE_FILE"));
    request.filterPattern = QStringLiteral("*.txt");
    request.folder = files_.OpenSaveDirectory();
    request.fileName = QStringLiteral("detvik-trace-%1.txt")
                           .arg(lastTrace_.startedAt().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    const QString chosen = dialogs_->getSaveFileName(request, this);
    if (chosen.isEmpty())
        return;
    const QString target = QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".txt") : chosen;
    // A file that may not be written is not asked about: the save tells why.
    if (QFileInfo(target).isFile() && !IsReadOnlyFile(target) &&
        !ConfirmReplaceFile(QFileInfo(target).fileName()))
        return;
    const QString shown = QDir::toNativeSeparators(target);
    FileProblem problem;
    if (lastTrace_.save(target, VersionResource::Embedded().nameAndVersion(), &problem)) {
        SetStatusText(
            FormatText(LookupText(Communication, QStringLiteral("STATUS-TRACE_SAVED_NN")), {shown}));
        return;
    }
    ShowCommandError(
        FormatText(LookupText(Communication, QStringLiteral("MESSAGE-TRACE_NOT_SAVED_NN")), {shown}),
        problem.reason(KobTraceLog::ReadOnlyKey).text(language_));
}
