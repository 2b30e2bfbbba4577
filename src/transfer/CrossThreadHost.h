#pragma once

#include "TransferHost.h"

class QObject;

// The host of a workflow that runs on a worker thread, for a face whose host lives
// on another thread (a window's): each call reaches the face's host on the face's
// thread. Questions and the words around a session wait for the face, since the
// face may look at the transfer's state while the worker stands still; progress is
// handed over without waiting.
class CrossThreadTransferHost : public TransferHost {
public:
    // `face` is called on the thread `faceThread` lives on, and outlives the
    // worker and every progress call handed to that thread.
    CrossThreadTransferHost(TransferHost& face, QObject* faceThread) : face_(face), faceThread_(faceThread) {}

    std::optional<DeviceChoice> chooseDevice(bool writing) override;
    UnitIdAnswer confirmUnitIdChange(const LanguageMessage& question) override;
    void sessionStarting(SessionKind kind, const LanguageMessage& status, const ProgData& data) override;
    void sessionEnded(SessionKind kind) override;
    void progressed(const TransferProgress& progress) override;

private:
    TransferHost& face_;
    QObject* faceThread_;
};
