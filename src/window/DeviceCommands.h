#pragma once

#include "comm/KobLink.h"
#include "comm/KobTraceLog.h"
#include "comm/Transaction.h"
#include "config/Progdata.h"
#include "register/RegisterEvent.h"

#include <QString>
#include <array>
#include <functional>

class ConfigDocument;
class FileCommands;
class HistoryCommands;
class TfrmAbout;
class TransferHost;
class TransferRunner;
class WindowMessages;
struct TransferResult;

// Read from device, Write to device, Help About and Save communication trace: the
// transfer library's workflows on the window's link, with the window answering
// their questions and showing what they brought.
class DeviceCommands {
public:
    // What the device commands ask of the window beyond its messages and its side
    // of a transfer.
    class Window {
    public:
        virtual void UpdateCaption() = 0;
        // A read ends a comparison.
        virtual void ClearCompareMarks() = 0;
        // Whether a control is shown: a byte behind a hidden row is not written.
        virtual bool IsControlShown(const QString& name) const = 0;
        // The two settings of the Communication menu.
        virtual bool VerifyAfterWrite() const = 0;
        virtual bool KeepHistory() const = 0;
        // Records the transfer's event in the register.
        virtual void RecordTransfer(RegisterEventKind kind, const TransferResult& result,
                                    const quint8* image) = 0;
        virtual TfrmAbout& AboutWindow() = 0;

    protected:
        ~Window() = default;
    };

    DeviceCommands(ConfigDocument& document, WindowMessages& messages, TransferRunner& runner,
                   FileCommands& files, HistoryCommands& history, Window& window);

    KobLink& Link() { return link_; }
    TransferRequest& Request() { return request_; }
    // Training mode's simulated KOB, or the serial driver (on `port` when given).
    void SetUpLink(bool training, const QString& port);
    // The trace of the last transfer, for support.
    KobTraceLog& LastTrace() { return lastTrace_; }
    const KobTraceLog& LastTrace() const { return lastTrace_; }

    // Communication > Read from device: changes typed into the window are offered
    // for saving first.
    void Read();
    void ReadFromDevice();
    // Communication > Write to device.
    void Write();
    void WriteToDevice();
    // Help > About: the version and what the KOB says it is.
    void About();
    // Help > Save communication trace...: the trace of the last transfer to a file.
    void SaveTrace();

    // A transfer run off the window's thread: `work` talks to the host it is given,
    // whose calls reach `host` on the window's thread; its first session starts the
    // transfer's trace.
    TransferResult RunTransfer(TransferHost& host, const std::function<TransferResult(TransferHost&)>& work);

private:
    // Whether the window shows the last read's configuration with nothing changed.
    bool ShowsReadAsItCame();
    void ShowTransferResult(const TransferResult& result);
    void ShowCommandError(const QString& text, const QString& details = QString());

    ConfigDocument& document_;
    WindowMessages& messages_;
    TransferRunner& runner_;
    FileCommands& files_;
    HistoryCommands& history_;
    Window& window_;
    KobLink link_;
    TransferRequest request_;
    KobTraceLog lastTrace_;
    // The history entry the last complete read kept; empty when it kept none.
    QString lastReadEntry_;
    // The last read's configuration as the encoder stores it from the window.
    std::array<quint8, ProgData::ImageSize> readAsShown_{};
};
