/*
 * Holds one shared KobDriver and exposes it through `handle` only while the link is open.
 * OpenKob() opens by description and sets up the serial line and the receive event. CloseKob()
 * purges, closes and disarms. While closed, each I/O helper does nothing and returns 0 or false.
 * All delays go through the driver's clock, so a virtual clock skips them.
 */
#include "KobLink.h"

#include "KobTrace.h"
#include "SerialKobDriver.h"

#include <cstring>

KobLink::KobLink() : KobLink(std::make_shared<SerialKobDriver>()) {
}

KobLink::KobLink(std::shared_ptr<KobDriver> driver) : driver_(std::move(driver)) {
}

KobLink::~KobLink() {
    CloseKob();
}

void KobLink::setDriver(std::shared_ptr<KobDriver> driver) {
    CloseKob();
    driver_ = std::move(driver);
}

int KobLink::OpenKob() {
    // Opening again closes the previous open first, so at most one open is held at a time.
    if (handle) {
        handle->close();
        handle = nullptr;
        open_ = false;
    }
    if (!driver_->openByDescription(QByteArray(Description)))
        return KobOpenFailed;
    handle = driver_.get();
    open_ = true;
    // Counted as soon as the driver opens, even if a later set-up step fails.
    ++timesOpened_;

    // Every step is tried even after a failure; the caller closes a partly set-up link.
    int failures = 0;
    failures += !handle->setBaudRate(BaudRate);
    failures += !handle->setDataCharacteristics(WordLength, StopBitsCode, ParityCode);
    failures += !handle->setFlowControl(FlowControlCode, 0, 0);
    failures += !handle->lowerDtr();
    rxEvent = true;
    failures += !handle->enableReceiveEvent();
    // On failure the link stays open with `handle` set; only CloseKob() releases it.
    return failures ? KobOpenFailed : KobOpenOk;
}

void KobLink::CloseKob() {
    if (handle) {
        // Unread bytes are drained before closing.
        PurgeReceived();
        handle->close();
        handle = nullptr;
    }
    open_ = false;
    rxEvent = false;
}

void KobLink::PulseDtr() {
    if (!handle)
        return;
    handle->raiseDtr();
    // Raises DTR for 100 ms, then holds it low for 300 ms before returning.
    clock().sleepMs(DtrHighMs);
    handle->lowerDtr();
    clock().sleepMs(DtrLowMs);
}

bool KobLink::PurgeReceived() {
    if (!handle)
        return true;
    char scratch[PurgeChunk];
    // Reads in chunks of at most 256 bytes and stops at an empty queue, a failed call or 64 reads.
    // It returns true in every case.
    for (int reads = 0; reads < MaxPurgeReads; ++reads) {
        quint32 queued = 0;
        if (!handle->queueCount(queued) || queued == 0)
            break;
        quint32 got = 0;
        const bool ok = handle->read(scratch, qMin<quint32>(queued, PurgeChunk), got);
        KobTrace(QStringLiteral("Purging %1 bytes.").arg(queued));
        if (!ok)
            break;
    }
    return true;
}

quint32 KobLink::WriteText(const char* text) {
    if (!handle)
        return 0;
    quint32 written = 0;
    return handle->write(text, quint32(std::strlen(text)), written) ? written : 0;
}

quint32 KobLink::ReadAvailable(char* buffer, quint32 maximum) {
    if (!handle)
        return 0;
    // Asks only for what is already queued, so the read never waits on the driver's read timeout;
    // nothing queued returns 0 without a read.
    const quint32 count = qMin(maximum, BytesQueued());
    if (count == 0)
        return 0;
    quint32 got = 0;
    return handle->read(buffer, count, got) ? got : 0;
}

quint32 KobLink::BytesQueued() {
    quint32 queued = 0;
    if (!handle || !handle->queueCount(queued))
        return 0;
    return queued;
}

void KobLink::SetTimeouts(quint32 readMs, quint32 writeMs) {
    if (handle)
        handle->setTimeouts(readMs, writeMs);
}

bool KobLink::WaitForData(int timeoutMs) {
    if (!handle || !rxEvent)
        return false;
    const bool signalled = handle->waitForReceived(timeoutMs);
    // A zero sleep sets a deadline of "now"; on SystemKobClock that yields the thread.
    clock().sleepMs(0);
    return signalled;
}

bool KobLink::KobLost() const {
    // A closed link reports no loss.
    return handle && handle->deviceLost();
}
