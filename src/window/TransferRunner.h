#pragma once

#include <QString>
#include <functional>

class QObject;
class TfrmSelectDevice;
class TfrmWait;
struct TransferProgress;

// The main window's side of a transfer, as the device, site and register
// commands use it: the work runs on a worker thread while the window keeps
// painting and speaking but takes no input; the select-device dialog and the wait
// window ask and show over it.
class TransferRunner {
public:
    // Runs `work` on a worker thread, which owns the link for its length: the
    // window takes no input other than the answers to the questions the work asks
    // (its dialogs are windows of their own). The window's thread never calls the
    // KOB's driver.
    virtual void RunOffWindowThread(const std::function<void()>& work) = 0;
    // How a workflow on the worker runs a step that touches the form.
    virtual std::function<void(const std::function<void()>&)> OnWindowThread() = 0;
    // The object whose thread the worker's calls to the window are queued to.
    virtual QObject* WindowThreadObject() = 0;

    // The busy state around a transfer's sessions: hourglass, main window
    // disabled, the wait window showing the status text over it.
    virtual void EnterBusyState() = 0;
    virtual void LeaveBusyState() = 0;
    virtual bool IsBusy() const = 0;
    // The cursor is the user's again while a question may be asked between sessions.
    virtual void RestoreCursor() = 0;
    // Whether the main window takes input: not during a transfer, but while the
    // select-device dialog asks over it.
    virtual void HoldInput(bool hold) = 0;
    // Shows the phase of a transfer and how far it has come in the wait window.
    virtual void ShowTransferProgress(const TransferProgress& progress) = 0;

    // Sets the select-device dialog's texts for reading or writing and places it.
    virtual void PrepareSelectDevice(bool writing) = 0;
    virtual TfrmSelectDevice& SelectDeviceWindow() = 0;
    virtual TfrmWait& WaitWindow() = 0;

    // A transfer from its start to its end: close and quit wait for its end, and
    // the focus goes back where it was.
    virtual void BeginTransfer() = 0;
    virtual void EndTransfer() = 0;

    // Marks a transfer for as long as it lives.
    class Guard {
    public:
        explicit Guard(TransferRunner& runner) : runner_(runner) { runner_.BeginTransfer(); }
        ~Guard() { runner_.EndTransfer(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        TransferRunner& runner_;
    };

protected:
    ~TransferRunner() = default;
};
