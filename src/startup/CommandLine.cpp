/*
 * Turns the program's arguments into a CommandLineSwitches value and supplies the fixed usage
 * text. ParseCommandLine walks the arguments once, from left to right, and compares each
 * lower-cased argument with the switch words. "--register" takes its URL from the next argument or
 * from after "=". Arguments that do not begin with "-" become absolute file paths, resolved
 * against the current folder.
 */
#include "CommandLine.h"

#include <QFileInfo>

namespace {

// Its size also gives where the URL starts in "--register=URL". The name is 10 characters, so the
// URL starts at index 11.
const QLatin1String RegisterSwitch("--register");

} // namespace

CommandLineSwitches ParseCommandLine(const QStringList& arguments) {
    CommandLineSwitches switches;
    // The loop can also advance `i` when --register takes the next argument, so that argument is
    // never read as a switch or a file.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Only the comparison uses the lower-cased copy. The URL and the file paths keep the
        // original letter case, so "--Register=File.DB" gives "File.DB".
        const QString word = argument.toLower();
        // The URL is the switch's own: it is never taken for a file to open, even
        // where it does not begin with "-".
        if (word == RegisterSwitch)
            switches.registerUrl = i + 1 < arguments.size() ? arguments.at(++i) : QString();
        else if (word.startsWith(RegisterSwitch + u'='))
            switches.registerUrl = argument.mid(RegisterSwitch.size() + 1);
        else if (word == QLatin1String("-externaltransmitter"))
            switches.externalTransmitter = true;
        else if (word == QLatin1String("-svcdetails"))
            switches.serviceView = true;
        else if (word == QLatin1String("-simulatekob"))
            switches.simulateKob = true;
        else if (!argument.startsWith(u'-') && !argument.isEmpty())
            switches.files.append(QFileInfo(argument).absoluteFilePath());
    }
    // A repeated --register keeps the last URL. A file named twice is listed twice.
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
        "  --register URL        For this run, the register at URL instead of RegisterUrl\n"
        "                        of Detvik.ini (which stays as it is): an SQLite file, or\n"
        "                        postgresql://user@host/database?sslmode=verify-full\n"
        "                        (the password comes from ~/.pgpass, PGPASSWORD or a\n"
        "                        service file, never from the URL).\n"
        "  --help                Show this help and exit.\n"
        "  --version             Show the version and exit.\n"
        "\n"
        "FILE.pir is a configuration file to open at start, as a file dropped on the\n"
        "window is opened.\n");
}
