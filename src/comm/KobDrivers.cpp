#include "KobDrivers.h"

#include "SerialKobDriver.h"
#include "SimulatedKobDriver.h"

std::shared_ptr<KobDriver> MakeSerialKobDriver(const QString& portName) {
    return std::make_shared<SerialKobDriver>(portName);
}

std::shared_ptr<KobDriver> MakeTrainingKobDriver() {
    auto kob = std::make_shared<SimulatedKob>();
    kob->loadDefaultDetectors();
    return std::make_shared<SimulatedKobDriver>(kob, SystemKobClock::instance());
}
