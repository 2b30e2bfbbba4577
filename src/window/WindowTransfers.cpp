// The main window's side of a transfer: the busy state, the worker thread, the
// select-device dialog and the wait window, and the KOB's presence as the window
// shows it.
#include "Edit.h"

#include "dialogs/ComWait.h"
#include "dialogs/SelectDevice.h"
#include "dialogs/WindowPlacement.h"
#include "lang/TextFormat.h"
#include "transfer/SessionMessages.h"
#include "transfer/WorkerThread.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

const QString Common = QStringLiteral("COMMON");
const QString Communication = QStringLiteral("COMMUNICATION");

} // namespace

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

void TfrmEdit::BeginTransfer() {
    transferring_ = true;
    RememberFocusBeforeTransfer();
}

void TfrmEdit::HoldInput(bool hold) {
    setEnabled(!hold);
}
