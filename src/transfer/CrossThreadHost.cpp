/*
 * Each host call reaches the face through CallOnThreadOf, which returns the face's answer once it
 * has run on the face's thread; progress goes through PostToThreadOf and returns at once.
 */
#include "CrossThreadHost.h"

#include "WorkerThread.h"

std::optional<DeviceChoice> CrossThreadTransferHost::chooseDevice(bool writing) {
    return CallOnThreadOf(faceThread_, [this, writing] { return face_.chooseDevice(writing); });
}

UnitIdAnswer CrossThreadTransferHost::confirmUnitIdChange(const LanguageMessage& question) {
    return CallOnThreadOf(faceThread_, [this, &question] { return face_.confirmUnitIdChange(question); });
}

void CrossThreadTransferHost::sessionStarting(SessionKind kind, const LanguageMessage& status,
                                              const ProgData& data) {
    // Capturing everything by reference holds only because this call waits until the face has
    // finished.
    CallOnThreadOf(faceThread_, [&] { face_.sessionStarting(kind, status, data); });
}

void CrossThreadTransferHost::sessionEnded(SessionKind kind) {
    CallOnThreadOf(faceThread_, [this, kind] { face_.sessionEnded(kind); });
}

void CrossThreadTransferHost::progressed(const TransferProgress& progress) {
    // The posted call may run after this one returns, so it keeps a copy of the progress and a
    // pointer to the face.
    TransferHost* face = &face_;
    PostToThreadOf(faceThread_, [face, progress] { face->progressed(progress); });
}
