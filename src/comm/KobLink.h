#pragma once

#include "KobDriver.h"

#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <memory>

// The program's single link to the KOB. It opens the KOB, sets the serial line
// up, writes byte strings, collects received bytes with an event-driven wait and
// closes the KOB again. It knows nothing of frames; the frame codec assembles its
// frames in txBuffer.
class KobLink {
public:
    static constexpr const char* Description = "Tarv KOB - Active USB Interface";
    static constexpr quint32 BaudRate = 57600;
    static constexpr quint8 WordLength = 8;
    static constexpr quint8 StopBitsCode = 2;
    static constexpr quint8 ParityCode = 0;
    static constexpr quint16 FlowControlCode = 0;
    static constexpr int ReadTimeoutMs = 10;
    static constexpr int WriteTimeoutMs = 100;
    static constexpr int DtrHighMs = 100;
    static constexpr int DtrLowMs = 300;
    static constexpr int PurgeChunk = 256;
    // A device that keeps sending would keep the purge reading forever; after this
    // many reads the purge gives up and the next exchange copes with what is left.
    static constexpr int MaxPurgeReads = 64;
    static constexpr int TxBufferSize = 200;

    // The driver while the link is open; null while it is closed.
    KobDriver* handle = nullptr;
    quint8 txBuffer[TxBufferSize] = {};
    quint8 txLength = 0;
    quint8 txSum = 0;
    // Set while the driver's receive event is armed for this open.
    bool rxEvent = false;

    // Without a driver of its own the link uses the serial driver that searches
    // for the KOB by its description.
    KobLink();
    explicit KobLink(std::shared_ptr<KobDriver> driver);
    ~KobLink();
    KobLink(const KobLink&) = delete;
    KobLink& operator=(const KobLink&) = delete;

    // Takes effect at the next OpenKob; closes the link first when it is open.
    void setDriver(std::shared_ptr<KobDriver> driver);
    KobDriver& driver() const { return *driver_; }
    std::shared_ptr<KobDriver> sharedDriver() const { return driver_; }
    KobClock& clock() const { return driver_->clock(); }

    int OpenKob();
    void CloseKob();
    void PulseDtr();
    bool PurgeReceived();
    quint32 WriteText(const char* text);
    quint32 ReadAvailable(char* buffer, quint32 maximum);
    quint32 BytesQueued();
    void SetTimeouts(quint32 readMs, quint32 writeMs);
    bool WaitForData(int timeoutMs);
    // The open KOB went away (it was unplugged): nothing more will come from it.
    bool KobLost() const;
    // Whether the KOB is open through this link. Unlike `handle`, which belongs to
    // the thread that runs the transfer, any thread may ask.
    bool isOpen() const { return open_; }
    // How often the driver opened the KOB through this link: a caller that compares
    // it before and after a transfer knows whether anything can have reached the KOB.
    quint64 timesOpened() const { return timesOpened_; }

private:
    std::shared_ptr<KobDriver> driver_;
    std::atomic<bool> open_{false};
    quint64 timesOpened_ = 0;
};

// OpenKob results.
constexpr int KobOpenOk = 0;
constexpr int KobOpenFailed = 1;
