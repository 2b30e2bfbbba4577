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
    return run.finish(identify(run));
}

int InfoCommand::identify(DeviceRun& run) const {
    const KobIdentification identification = IdentifyKob(run.link);
    if (!identification.opened) {
        run.config.printMessage(KobNotFoundMessage(run.link));
        return ExitStatus::KobNotFound;
    }
    if (identification.text.isEmpty()) {
        // The KOB is there but gave no identification: said as the About box says it.
        err() << run.config.language.LookupText(QStringLiteral("HELP-ABOUT"), QStringLiteral("TEXT-KOB_INFO"))
              << ' '
              << run.config.language.LookupText(QStringLiteral("HELP-ABOUT"),
                                                QStringLiteral("TEXT-NOT_FOUND"))
              << "\n";
        return ExitStatus::TimeOut;
    }
    out() << identification.text << "\n";
    return ExitStatus::Success;
}

DETVIK_CLI_COMMAND(InfoCommand)
