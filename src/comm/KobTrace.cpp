/*
 * Sends each trace line to the detvik.comm debug log and to this thread's current recording, when
 * it has one.
 */
#include "KobTrace.h"

#include "KobTraceLog.h"

Q_LOGGING_CATEGORY(lcKobComm, "detvik.comm", QtWarningMsg)

void KobTrace(const QString& text) {
    qCDebug(lcKobComm).noquote() << text;
    if (KobTraceRecording* recording = KobTraceRecording::current())
        recording->record(text);
}

bool KobTraceWanted() {
    return lcKobComm().isDebugEnabled() || KobTraceRecording::current() != nullptr;
}
