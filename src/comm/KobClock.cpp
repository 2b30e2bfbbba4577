/*
 * Real-time KobClock built on steady_clock. nowUs() counts microseconds since steady_clock's
 * epoch, and sleepUntilUs() turns that same count back into a time point, so deadlines computed
 * from nowUs() line up.
 */
#include "KobClock.h"

#include <chrono>
#include <thread>

qint64 SystemKobClock::nowUs() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemKobClock::sleepUntilUs(qint64 us) {
    using namespace std::chrono;
    const auto until = steady_clock::time_point(duration_cast<steady_clock::duration>(microseconds(us)));
    // A deadline already past only yields the thread instead of sleeping.
    if (until > steady_clock::now())
        std::this_thread::sleep_until(until);
    else
        std::this_thread::yield();
}

SystemKobClock& SystemKobClock::instance() {
    static SystemKobClock clock;
    return clock;
}
