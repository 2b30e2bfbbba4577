#pragma once

#include "comm/KobClock.h"

#include <atomic>

// Virtual time: sleeping only moves the clock forward. A transfer moves it on its
// worker thread while the window reads it on its own.
class VirtualKobClock : public KobClock {
public:
    qint64 nowUs() const override { return now_; }
    void sleepUntilUs(qint64 us) override {
        qint64 now = now_;
        while (us > now && !now_.compare_exchange_weak(now, us)) {
        }
    }

private:
    std::atomic<qint64> now_{0};
};
