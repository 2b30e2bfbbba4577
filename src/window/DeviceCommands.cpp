// The commands that talk to the KOB: Read from device, Write to device and Help About.
#include "Edit.h"

#include "about/About.h"
#include "dialogs/ComWait.h"
#include "comm/KobDrivers.h"
#include "comm/KobFrames.h"
#include "comm/KobTrace.h"
#include "dialogs/SelectDevice.h"
#include "comm/SerialNumber.h"
#include "comm/Session.h"
#include "transfer/Workflow.h"
#include "lang/TextFormat.h"
#include "params/ConversionReport.h"
#include "params/ParamCodec.h"
#include "params/ParamMap.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstring>
#include <utility>

namespace {

const QString Common = QStringLiteral("COMMON");
const QString Communication = QStringLiteral("COMMUNICATION");

// Where a window of outer size `size` goes to sit over the middle of `anchor`'s
// outer frame; the divisions truncate toward zero.
QPoint CentredOver(const QRect& anchor, const QSize& size) {
    return {anchor.left() + (anchor.width() - size.width()) / 2,
            anchor.top() + (anchor.height() - size.height()) / 2};
}

// The band of the request: the band chosen in the dialog when it offers the
// choice (service view), else 0, with which every transaction asks the KOB.
quint8 ChosenBand(const TfrmSelectDevice& dialog, const QStringList& bands) {
    if (dialog.cbbxFrequencyBand->isHidden())
        return 0;
    return quint8(ListIni::TextToListCode(bands, dialog.cbbxFrequencyBand->currentText()));
}

// Copies the bytes a complete read brought, and their marks, into the window's image.
void TakeReadBytes(const ProgData& received, ProgData& image) {
    for (int i = 0; i < ProgData::ImageSize; ++i) {
        if (received.Marks[i] == ProgData::MarkRead)
            image.Image[i] = received.Image[i];
    }
    std::memcpy(image.Marks, received.Marks, ProgData::ImageSize);
}

} // namespace

// ---------------------------------------------------------------------------
// The link and the two small windows

void TfrmEdit::SetUpKobLink() {
    if (Switches.simulateKob)
        Link.setDriver(MakeTrainingKobDriver());
    else
        Link.setDriver(MakeSerialKobDriver(ReadSetting(QString::fromLatin1(DetvikSettings::KobPort))));
    // While the link waits for the KOB the windows keep painting.
    Link.setEventProcessing([] { QCoreApplication::processEvents(); });
}

void TfrmEdit::PrepareSelectDevice(bool writing) {
    TfrmSelectDevice& dialog = *frmSelectDevice;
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

    dialog.lblFrequencyBand->setVisible(ServiceView);
    dialog.cbbxFrequencyBand->setVisible(ServiceView);
    // The band chosen once stays chosen; the first use starts on the first band.
    const int position = qMax(dialog.cbbxFrequencyBand->currentIndex(), 0);
    dialog.cbbxFrequencyBand->clear();
    dialog.cbbxFrequencyBand->addItems(ListIni::ListTexts(Lists.FrequencyBands));
    dialog.cbbxFrequencyBand->setCurrentIndex(position);

    dialog.btnWriteOrRead->setText(button);
    dialog.btnCancel->setText(LookupText(Common, QStringLiteral("BUTTON-CANCEL")));
    dialog.move(CentredOver(frameGeometry(), dialog.frameGeometry().size()));
}

void TfrmEdit::EnterBusyState() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    // Disabling the main window disables its child windows too; the wait window
    // keeps its normal look.
    frmWait->setEnabled(true);
    frmWait->lblInformation->setText(StatusText());
    frmWait->move(CentredOver(frameGeometry(), frmWait->frameGeometry().size()));
    frmWait->show();
}

void TfrmEdit::CloseBusyWindows() {
    frmWait->close();
    setEnabled(true);
}

void TfrmEdit::LeaveBusyState() {
    CloseBusyWindows();
    QApplication::restoreOverrideCursor();
    activateWindow();
}

// ---------------------------------------------------------------------------
// Read from device and Write to device

QString TfrmEdit::SessionFailureText(int result, const QString& entry, const char* nothingText) const {
    switch (result) {
    case SessionNothingToTransfer:
        return QString::fromLatin1(nothingText);
    case SessionKobNotFound:
        return LookupText(Common, QStringLiteral("MESSAGE-KOB_NOT_FOUND"));
    case SessionKobFirmwareTooOld:
        return LookupText(Common, QStringLiteral("MESSAGE-PLEASE_UPGRADE_KOB_FIRMWARE"));
    case SessionTimeout:
        return CommunicationText("MESSAGE-READ_WRITE_TIMEOUT", entry);
    default:
        return QString();
    }
}

QString TfrmEdit::CommunicationText(const char* key, const QString& argument) const {
    return FormatText(LookupText(Communication, QLatin1String(key)), {argument});
}

void TfrmEdit::ShowCommandError(const QString& text) {
    if (text.isEmpty())
        return;
    SetStatusText(text);
    ShowLocalizedDialog(text, Dialog::KindError, Dialog::ButtonOk);
}

void TfrmEdit::mnuCommReadFromDeviceClick() {
    if (ParamMap::IsKnownProductType(Data.Image[ParamMap::ProductType]))
        ReadFromDevice();
}

void TfrmEdit::mnuCommWriteToDeviceClick() {
    if (ParamMap::IsKnownProductType(Data.Image[ParamMap::ProductType]))
        WriteToDevice();
    else
        KobTrace(QStringLiteral("mnuCommWriteToDevice(): Invalid product type"));
}

void TfrmEdit::ReadFromDevice() {
    // The detector's bytes are collected apart and reach the window's image only
    // when every one of them has arrived: an interrupted read leaves the image as
    // it was, so a later save never stores bytes of two detectors side by side.
    ProgData received;
    MarkReadArea(received);

    PrepareSelectDevice(false);
    if (frmSelectDevice->ShowModal() != QDialog::Accepted)
        return;
    const QString entry = frmSelectDevice->edtSerialNumber->text();
    FillTransferRequest(Request, ChosenBand(*frmSelectDevice, Lists.FrequencyBands), SerialFromEntry(entry),
                        false);

    SetStatusText(CommunicationText("STATUS-READING_FROM_DEVICE_WITH_SERIAL_NUMBER_NN", entry));
    EnterBusyState();
    const int result = RunSession(received, Request, Link);
    LeaveBusyState();

    QString message = SessionFailureText(result, entry, NothingReadText);
    if (result == SessionDone) {
        const int notRead = received.CountMarks(ProgData::MarkToRead);
        if (notRead != 0) {
            message = CommunicationText("MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_READ",
                                        QString::number(notRead));
            UpdateCaption();
        } else {
            TakeReadBytes(received, Data);
            message = ShowReadImage(entry);
            // No snapshot: a configuration read from a detector counts as unsaved.
            ConfigOrigin = OriginDevice;
            UpdateCaption();
        }
    }
    ShowCommandError(message);
}

QString TfrmEdit::ShowReadImage(const QString& entry) {
    const int result = ConvertMemoryToForm(Data.Image, Form, Lists);
    Form.cbbxPIR_ActiveMode_ReadChange();
    Form.cbbxPIR_ActiveModeChange();
    if (result == ConvertSuccess) {
        SetStatusText(CommunicationText("STATUS-DEVICE_NNNN_READ_OK", entry));
        return QString();
    }
    const std::optional<ConversionMessage> report =
        ConversionReport(result, Data.Image, Conversion::Decoding);
    const QString text = report ? report->text(Language) : QString();
    if (result == ConvertInvalidProductType) {
        // Shown at once; the status bar keeps the reading text.
        ShowLocalizedDialog(text, Dialog::KindError, Dialog::ButtonOk);
        return QString();
    }
    return text;
}

void TfrmEdit::WriteToDevice() {
    const int encoded = ConvertFormToMemory(Data.Image, Form, Lists);
    if (encoded != ConvertSuccess) {
        const std::optional<ConversionMessage> report =
            ConversionReport(encoded, Data.Image, Conversion::Encoding);
        ShowCommandError(report ? report->text(Language) : QString());
        return;
    }
    PrepareSelectDevice(true);
    if (frmSelectDevice->ShowModal() != QDialog::Accepted)
        return;
    ShowCommandError(WriteToSelectedDevice(frmSelectDevice->edtSerialNumber->text()));
}

QString TfrmEdit::WriteToSelectedDevice(const QString& entry) {
    const quint8 band = ChosenBand(*frmSelectDevice, Lists.FrequencyBands);
    const quint32 serial = SerialFromEntry(entry);
    const QString writingText = CommunicationText("STATUS-WRITING_TO_DEVICE_WITH_SERIAL_NUMBER_NN", entry);

    // The detector's unit id code first: nothing is written when it cannot be read.
    ProgData detector;
    MarkUnitIdCheckArea(detector);
    FillTransferRequest(Request, band, serial, false);
    SetStatusText(writingText);
    EnterBusyState();
    int result = RunSession(detector, Request, Link);
    QApplication::restoreOverrideCursor();
    QString message = SessionFailureText(result, entry, NothingCheckedText);
    if (result == SessionDone) {
        const int notRead = detector.CountMarks(ProgData::MarkToRead);
        if (notRead != 0)
            message = CommunicationText("MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_READ",
                                        QString::number(notRead));
    }
    if (!message.isEmpty()) {
        CloseBusyWindows();
        return message;
    }

    // Each byte behind an optional row is written only while its row is shown; a
    // hidden row leaves the detector's byte as it is.
    MarkWriteArea(Data, false, IsControlShown(QStringLiteral("cbbxPIR_ExternalTransmitter")));
    const std::pair<int, const char*> thresholds[] = {
        {ParamMap::LowBatteryThreshold, "edtPIR_LowBatteryThreshold"},
        {ParamMap::EmptyBatteryThreshold, "edtPIR_EmptyBatteryThreshold"},
        {ParamMap::PirDisableBatteryThreshold, "edtPIR_PirDisableBatteryThreshold"},
    };
    for (const auto& [offset, control] : thresholds) {
        if (IsControlShown(QLatin1String(control)))
            Data.SetMark(offset, ProgData::MarkToWrite);
    }

    const QString newCode = WordToHex(Data.Image + ParamMap::UnitIdCode);
    const QString oldCode = WordToHex(detector.Image + ParamMap::UnitIdCode);
    if (!newCode.isEmpty() && newCode != oldCode) {
        const QString question =
            FormatText(LookupText(Communication,
                                  QStringLiteral("MESSAGE-DO_YOU_WANT_TO_CHANGE_ID_CODE_FROM_XXXX_TO_YYYY")),
                       {oldCode, newCode});
        const int answer = ShowLocalizedDialog(question, Dialog::KindConfirmation,
                                               Dialog::ButtonYes | Dialog::ButtonNo | Dialog::ButtonCancel);
        if (answer == Dialog::ResultCancel) {
            SetStatusText(QString());
            CloseBusyWindows();
            return QString();
        }
        if (answer == Dialog::ResultYes)
            Data.SetMarks(ParamMap::UnitIdCode, ParamMap::UnitIdCode + 1, ProgData::MarkToWrite);
    }

    FillTransferRequest(Request, band, serial, true);
    SetStatusText(writingText);
    EnterBusyState();
    result = RunSession(Data, Request, Link);
    LeaveBusyState();

    message = SessionFailureText(result, entry, NothingWrittenText);
    if (result == SessionDone) {
        const int notWritten = Data.CountMarks(ProgData::MarkToWrite);
        if (notWritten != 0)
            message = CommunicationText("MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_WRITTEN",
                                        QString::number(notWritten));
        else
            SetStatusText(CommunicationText("STATUS-DEVICE_NNNN_WRITE_OK", entry));
    }
    return message;
}

// ---------------------------------------------------------------------------
// Help About

void TfrmEdit::mnuHelpAboutClick() {
    const VersionResource resource = VersionResource::Embedded();
    const AboutVersion version = TfrmAbout::VersionTexts(&resource, Language);

    // One question to the KOB, without the reset pulse a transfer starts with.
    QString kob = TfrmAbout::NotFoundText(Language);
    if (Link.OpenKob() == KobOpenOk) {
        char text[KobInfoLength + 1] = {};
        if (QueryInfo(Link, text) == CommandOk)
            kob = QString::fromLatin1(text);
    }
    Link.CloseKob();

    frmAbout->FillTexts(Language, version, kob);
    frmAbout->move(CentredOver(frameGeometry(), frmAbout->frameGeometry().size()));
    frmAbout->ShowModal();
}
