#pragma once

#include "lang/LanguageMessage.h"
#include "register/RegisterEvent.h"
#include "register/RegisterLocation.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class CompareCommands;
class FileCommands;
class RegisterRecorder;
class TransferRunner;
class WindowMessages;
struct RegisterRecordOutcome;
struct SiteRow;
struct TransferResult;

// The window's part in the register: each transfer's event recorded once the
// transfer has returned, and the events waiting in the outbox sent at start and
// after each transfer; File > Register..., which opens or compares a recorded
// configuration. Recording and sending run on a worker thread with a recorder of
// their own, made and dropped there (Qt's SQL connections belong to the thread
// that opened them): a server that cannot be reached takes its connection time-out
// there, while the window keeps painting and speaking.
class RegisterCommands {
public:
    // What the register asks of the window beyond its messages and its side of a
    // transfer.
    class Window {
    public:
        // The notice in the status bar while events wait in the outbox (`text`),
        // with why the register could not take them; an empty text hides it.
        virtual void ShowRegisterNotice(const QString& text, const QString& why) = 0;
        // The serial number the select-device dialog was given; empty when none.
        virtual QString AskedSerial() const = 0;

    protected:
        ~Window() = default;
    };

    RegisterCommands(WindowMessages& messages, TransferRunner& runner, FileCommands& files,
                     CompareCommands& compare, Window& window);
    ~RegisterCommands();

    // What decides the register, known once the window has read its folders and
    // command line: --register (`switchUrl`); else, in training mode, training's
    // own file; else the URL the setting names now (`settingUrl`), or the file in
    // the configuration folder.
    void SetPlace(const QString& configFolder, bool training, const std::optional<QString>& switchUrl,
                  std::function<QString()> settingUrl);
    // The register this run of the window uses, wherever the window reaches it; when
    // it cannot be used, why: a URL holding a password, one that names no register,
    // --register without a URL.
    std::variant<RegisterLocation, LanguageMessage> Location() const;

    // Records a transfer's event from what it returned (`image`: the bytes read, or
    // written), or a site run's; a register that cannot take them keeps them in
    // the outbox, and the status bar says how many wait. Never changes the result.
    void RecordTransfer(RegisterEventKind kind, const TransferResult& result, const quint8* image);
    void RecordSiteRun(const QList<SiteRow>& rows, const QString& site);
    // At start, once the window is up: tells why a register --register names cannot
    // be used, and sends the events waiting in the outbox (when there are any).
    void SendWaitingEvents();
    // Runs `use` with a recorder made, used and dropped on a worker thread; with
    // `holdInput` the main window takes no input meanwhile.
    RegisterRecordOutcome
    RecordOffWindowThread(const std::function<RegisterRecordOutcome(RegisterRecorder&)>& use,
                          bool holdInput = true);
    // File > Register...: search the register; open or compare a recorded configuration.
    void ShowRegister();

private:
    QString Url() const;
    QString OutboxFile() const;
    RegisterRecorder& Recorder();
    void TellRefusedSwitch();
    bool Reachable(std::optional<LanguageMessage>& problem);
    void ShowNotice(const RegisterRecordOutcome& outcome);

    WindowMessages& messages_;
    TransferRunner& runner_;
    FileCommands& files_;
    CompareCommands& compare_;
    Window& window_;
    QString configFolder_;
    bool training_ = false;
    std::optional<QString> switchUrl_;
    std::function<QString()> settingUrl_;
    std::unique_ptr<RegisterRecorder> recorder_;
};
