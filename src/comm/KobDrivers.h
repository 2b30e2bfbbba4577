#pragma once

#include "KobDriver.h"
#include "SimulatedKob.h"

#include <QString>
#include <memory>

// The drivers a face can give KobLink:
// - the serial driver, searching for the KOB by its USB description (portName empty)
//   or opening the named port (the "KobPort" setting, `detvik-cli --port`);
// - the simulated KOB with its default detectors, in real time (training mode,
//   `detvik-cli --simulate`); always connected, at no port.
std::shared_ptr<KobDriver> MakeSerialKobDriver(const QString& portName = QString());
std::shared_ptr<KobDriver> MakeTrainingKobDriver();
