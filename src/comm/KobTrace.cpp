#include "KobTrace.h"

Q_LOGGING_CATEGORY(lcKobComm, "detvik.comm", QtWarningMsg)

void KobTrace(const QString& text) {
    qCDebug(lcKobComm).noquote() << text;
}
