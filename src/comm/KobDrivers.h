#pragma once

#include "KobDriver.h"

#include <QString>
#include <memory>

// Where a face finds its KOB: the simulated KOB with its default detectors, in
// real time (training mode, `detvik-cli --simulate`), always connected and at no
// port; else the serial port named (the "KobPort" setting, `detvik-cli --port`);
// else the serial KOB searched for by its USB description (port empty).
struct KobEndpoint {
    bool training = false;
    QString port;
};

// The one place that chooses the driver of an endpoint.
std::shared_ptr<KobDriver> MakeKobDriver(const KobEndpoint& endpoint);
