#pragma once

#include "KobDriver.h"
#include "SimulatedKob.h"

#include <deque>
#include <memory>
#include <vector>

// The driver of the simulated KOB. The bytes travel at the line rate (57600 baud,
// 11 bits a byte: start, 8 data, 2 stop) in both directions on the driver's clock;
// the KOB answers each command as soon as its last byte has arrived. On a
// VirtualKobClock this costs no real time; on the SystemKobClock the simulation
// runs in real time (training mode, demonstrations, the benchmark).
//
// With a latency the driver models the USB-serial adapter's latency timer: the
// adapter hands received bytes to the host in packets of AdapterPacketData bytes,
// a full packet at once and the rest of a burst only once the line has been quiet
// for the latency, as an FTDI adapter does (16 ms unless set lower).
class SimulatedKobDriver : public KobDriverBase {
public:
    static constexpr int LineBaud = 57600;
    static constexpr int BitsPerByte = 11;
    // The receive event fires per packet, like a USB-serial adapter's.
    static constexpr int PacketSize = 64;
    // The data bytes of one USB packet of the adapter (64 less two status bytes).
    static constexpr int AdapterPacketData = 62;

    SimulatedKobDriver(std::shared_ptr<SimulatedKob> kob, KobClock& clock);

    bool openByDescription(const QByteArray& description) override;
    void close() override;
    KobOpenProblem lastOpenProblem() const override { return openProblem_; }
    KobPresence lookForKob(const QByteArray& description) const override;
    bool setBaudRate(quint32 baud) override;
    bool setDataCharacteristics(quint8 wordLength, quint8 stopBits, quint8 parity) override;
    bool setFlowControl(quint16 flowControl, char xon, char xoff) override;
    bool raiseDtr() override;
    bool lowerDtr() override;
    bool setTimeouts(quint32 readMs, quint32 writeMs) override;
    bool queueCount(quint32& count) override;
    bool enableReceiveEvent() override;
    bool waitForReceived(int timeoutMs) override;
    bool read(char* buffer, quint32 count, quint32& countRead) override;
    bool write(const char* bytes, quint32 count, quint32& countWritten) override;
    KobClock& clock() override { return clock_; }

    SimulatedKob& kob() { return *kob_; }
    // Line time of `bytes` bytes, in microseconds.
    static qint64 lineTimeUs(qint64 bytes);

    // What went over the line since construction (for the benchmark's floor).
    qint64 bytesSent = 0;
    qint64 bytesReceived = 0;
    // Reset pulses: every transaction starts with one; finding out which KOB is
    // there does not.
    int dtrPulses = 0;
    // Driver calls that failed because a setting was not the KOB's.
    int settingErrors = 0;
    // Every byte the host wrote, when recordTraffic is set (tests look at frames byte for byte).
    bool recordTraffic = false;
    QByteArray sentBytes;
    bool dtr = false;
    // The adapter's latency timer in milliseconds; 0: every byte reaches the host
    // as it arrives.
    int latencyMs = 0;

private:
    void schedule(const SimulatedKob::Reply& reply, qint64 readyUs);
    void handOverAsArrived(const QByteArray& bytes, const std::vector<qint64>& arrivals,
                           const std::vector<bool>& signalled);
    void handOverInPackets(const QByteArray& bytes, const std::vector<qint64>& arrivals);
    void dropPast();

    std::shared_ptr<SimulatedKob> kob_;
    KobClock& clock_;
    bool open_ = false;
    KobOpenProblem openProblem_;
    bool eventArmed_ = false;
    qint64 txFreeUs_ = 0;
    qint64 rxFreeUs_ = 0;
    // When the adapter last handed bytes over: it keeps their order.
    qint64 handedOverUs_ = 0;
    struct Byte {
        qint64 atUs;
        char value;
    };
    std::deque<Byte> rx_;
    std::deque<qint64> signals_;
};
