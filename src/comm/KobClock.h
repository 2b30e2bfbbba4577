#pragma once

#include <QtGlobal>

// The time source of a KOB driver. Every sleep and every wait of the link goes
// through it, so a driver on a virtual clock lets a test run a 13-second time-out
// without spending real time.
class KobClock {
public:
    virtual ~KobClock() = default;
    // Microseconds since an arbitrary fixed point; never goes backwards.
    virtual qint64 nowUs() const = 0;
    // Returns once nowUs() has reached `us` (at once when it already has).
    virtual void sleepUntilUs(qint64 us) = 0;

    void sleepMs(int ms) { sleepUntilUs(nowUs() + qint64(ms) * 1000); }
    qint64 nowMs() const { return nowUs() / 1000; }
};

// Real time: the thread sleeps in the system.
class SystemKobClock : public KobClock {
public:
    qint64 nowUs() const override;
    void sleepUntilUs(qint64 us) override;
    // One shared instance; it has no state of its own.
    static SystemKobClock& instance();
};
