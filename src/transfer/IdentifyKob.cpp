/*
 * Opens the KOB, asks it for its identification text and closes it again. It then traces one of
 * three outcomes: not opened, opened with no answer, or identified.
 */
#include "Workflows.h"

#include "comm/KobFrames.h"
#include "comm/KobLink.h"
#include "comm/KobTrace.h"
#include "comm/KobTraceLog.h"

KobIdentification IdentifyKob(KobLink& link) {
    NoteKobTransfer(QStringLiteral("Identification of the KOB"));
    KobTrace(QStringLiteral("== Identification of the KOB"));
    KobIdentification identification;
    identification.opened = link.OpenKob() == KobOpenOk;
    if (identification.opened)
        identification.text = QueryInfo(link);
    link.CloseKob();
    KobTrace(!identification.opened ? QStringLiteral("== Outcome: KOB not opened")
             : identification.text.isEmpty()
                 ? QStringLiteral("== Outcome: no KOB answers")
                 : QStringLiteral("== Outcome: identified as ") + identification.text);
    return identification;
}
