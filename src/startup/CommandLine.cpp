#include "CommandLine.h"

#include <QFileInfo>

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
        else if (!argument.startsWith(u'-') && !argument.isEmpty())
            switches.files.append(QFileInfo(argument).absoluteFilePath());
    }
    return switches;
}

QString CommandLineHelp() {
    return QStringLiteral(
        "Usage: detvik [SWITCH...] [FILE.pir]\n"
        "\n"
        "Configure PIR motion detectors through the KOB, the USB programming interface.\n"
        "\n"
        "Switches (in any letter case):\n"
        "  -externaltransmitter  Show the external-transmitter row.\n"
        "  -svcdetails           Service view: show the radio, battery and diagnostic rows\n"
        "                        and the band choice of the select-device dialog.\n"
        "  -simulatekob          Training mode: a simulated KOB with simulated detectors.\n"
        "  --help                Show this help and exit.\n"
        "  --version             Show the version and exit.\n"
        "\n"
        "FILE.pir is a configuration file to open at start, as a file dropped on the\n"
        "window is opened.\n");
}
