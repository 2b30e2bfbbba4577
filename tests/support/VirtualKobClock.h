#pragma once

#include "comm/KobClock.h"

// Virtual time: sleeping only moves the clock forward.
class VirtualKobClock : public KobClock {
public:
    qint64 nowUs() const override { return now_; }
    void sleepUntilUs(qint64 us) override {
        if (us > now_)
            now_ = us;
    }

private:
    qint64 now_ = 0;
};
