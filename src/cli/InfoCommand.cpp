/*
 * Asks the KOB for its identification and prints it. execute sets up a DeviceRun for
 * identification, loads the language, starts the trace and then passes identify's status through
 * run.finish. identify tells a port that could not be opened apart from a port that opened but
 * gave no text; both end in KobNotFound, each with its own message.
 */
#include "InfoCommand.h"

#include "DeviceRun.h"
#include "ExitStatus.h"
#include "transfer/SessionMessages.h"
#include "transfer/Workflows.h"

void InfoCommand::configure(QCommandLineParser& parser) {
    parser.setApplicationDescription(description() + QStringLiteral("\n\n") + DeviceRun::simulationHelp());
    DeviceRun::configure(parser, DeviceRun::Use::Identify);
}

int InfoCommand::execute(const QCommandLineParser& parser) {
    DeviceRun run;
    if (const QString problem = run.setUp(parser, DeviceRun::Use::Identify); !problem.isEmpty())
        return usageError(problem);
    if (const int status = run.config.loadLanguage(parser); status != ExitStatus::Success)
        return status;
    if (const int status = run.startTrace(); status != ExitStatus::Success)
        return status;
    // identify runs only after the language is loaded, so its messages can be printed in that
    // language.
    return run.finish(identify(run));
}

int InfoCommand::identify(DeviceRun& run) const {
    const KobIdentification identification = IdentifyKob(run.link);
    if (!identification.opened) {
        run.config.printMessage(KobNotFoundMessage(run.link));
        return ExitStatus::KobNotFound;
    }
    // An opened port with an empty identification text counts as no KOB.
    if (identification.text.isEmpty()) {
        // The port opened, but nothing there answers as a KOB does: most likely the
        // wrong port, as a transfer would say.
        run.config.printMessage(NoKobAnswerMessage(run.link));
        return ExitStatus::KobNotFound;
    }
    out() << identification.text << "\n";
    return ExitStatus::Success;
}

DETVIK_CLI_COMMAND(InfoCommand)
