#pragma once

#include <QStringList>

// The switches of the command line. Each argument is compared in lower case with
// the switch words; anything else is ignored and no switch takes a value.
struct CommandLineSwitches {
    bool externalTransmitter = false; // "-externaltransmitter"
    bool serviceView = false;         // "-svcdetails"
    bool simulateKob = false;         // "-simulatekob": training mode with the simulated KOB

    // Whether the external-transmitter row is shown.
    bool showsExternalTransmitter() const { return externalTransmitter || serviceView; }
};

// `arguments` excludes the program name.
CommandLineSwitches ParseCommandLine(const QStringList& arguments);
