#include "CommandLine.h"

CommandLineSwitches ParseCommandLine(const QStringList& arguments) {
    CommandLineSwitches switches;
    for (const QString& argument : arguments) {
        const QString word = argument.toLower();
        if (word == QLatin1String("-externaltransmitter"))
            switches.externalTransmitter = true;
        else if (word == QLatin1String("-svcdetails"))
            switches.serviceView = true;
        else if (word == QLatin1String("-simulatekob"))
            switches.simulateKob = true;
    }
    return switches;
}
