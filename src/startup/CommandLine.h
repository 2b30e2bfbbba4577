#pragma once

#include <QStringList>
#include <optional>

// The switches of the command line. Each argument is compared in lower case with
// the switch words; only --register takes a value, other arguments beginning with
// "-" are ignored, and the rest are files to open.
struct CommandLineSwitches {
    bool externalTransmitter = false; // "-externaltransmitter"
    bool serviceView = false;         // "-svcdetails"
    bool simulateKob = false;         // "-simulatekob": training mode with the simulated KOB
    // "--register URL" or "--register=URL": the register of this run, in place of the
    // RegisterUrl setting, which it leaves as it is. The switch as the last argument
    // names an empty URL, which the window refuses rather than guess at one.
    std::optional<QString> registerUrl;
    // The other arguments that are no switch (do not begin with "-"): files to
    // open at start, as the desktop passes a double-clicked .pir file. Absolute.
    QStringList files;

    // Whether the external-transmitter row is shown.
    bool showsExternalTransmitter() const { return externalTransmitter || serviceView; }
};

// `arguments` excludes the program name.
CommandLineSwitches ParseCommandLine(const QStringList& arguments);

// What `detvik --help` prints.
QString CommandLineHelp();
