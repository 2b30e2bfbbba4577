#include "Workflows.h"

#include "comm/KobFrames.h"
#include "comm/KobLink.h"

KobIdentification IdentifyKob(KobLink& link) {
    KobIdentification identification;
    identification.opened = link.OpenKob() == KobOpenOk;
    if (identification.opened)
        identification.text = QueryInfo(link);
    link.CloseKob();
    return identification;
}
