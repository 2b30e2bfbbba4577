#include "KobDrivers.h"

#include "SerialKobDriver.h"
#include "SimulatedKob.h"
#include "SimulatedKobDriver.h"

namespace {

std::shared_ptr<KobDriver> makeTrainingDriver() {
    auto kob = std::make_shared<SimulatedKob>();
    kob->loadDefaultDetectors();
    // The training KOB is at no port of this machine: none is named for it.
    kob->port.clear();
    return std::make_shared<SimulatedKobDriver>(kob, SystemKobClock::instance());
}

} // namespace

std::shared_ptr<KobDriver> MakeKobDriver(const KobEndpoint& endpoint) {
    if (endpoint.training)
        return makeTrainingDriver();
    return std::make_shared<SerialKobDriver>(endpoint.port);
}
