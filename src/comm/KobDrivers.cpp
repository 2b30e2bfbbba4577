#include "KobDrivers.h"

#include "SerialKobDriver.h"
#include "SimulatedKobDriver.h"

std::shared_ptr<KobDriver> MakeSerialKobDriver(const QString& portName) {
    return std::make_shared<SerialKobDriver>(portName);
}

std::shared_ptr<KobDriver> MakeTrainingKobDriver() {
    auto kob = std::make_shared<SimulatedKob>();
    kob->loadDefaultDetectors();
    // The training KOB is at no port of this machine: none is named for it.
    kob->port.clear();
    return std::make_shared<SimulatedKobDriver>(kob, SystemKobClock::instance());
}
