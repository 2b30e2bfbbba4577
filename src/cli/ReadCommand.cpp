#include "ReadCommand.h"

#include "CommonOptions.h"
#include "DeviceRun.h"
#include "ExitStatus.h"
#include "comm/Session.h"
#include "comm/Workflow.h"

#include <cstring>

namespace {

const QCommandLineOption& baseOption() {
    static const QCommandLineOption option(
        QStringLiteral("base"),
        QStringLiteral("Start from this configuration file instead of 256 zero bytes."),
        QStringLiteral("FILE"));
    return option;
}

} // namespace

void ReadCommand::configure(QCommandLineParser& parser) {
    parser.setApplicationDescription(description() + QStringLiteral("\n\n") + DeviceRun::simulationHelp());
    DeviceRun::configure(parser, true);
    parser.addOption(CommonOptions::output());
    parser.addOption(baseOption());
}

int ReadCommand::execute(const QCommandLineParser& parser) {
    DeviceRun run;
    if (const QString problem = run.setUp(parser, true); !problem.isEmpty())
        return usageError(problem);
    const QString target = parser.value(CommonOptions::output());
    if (target.isEmpty())
        return usageError(QStringLiteral("-o OUT is required"));
    if (const int status = run.config.loadLanguage(parser); status != ExitStatus::Success)
        return status;
    if (parser.isSet(baseOption())) {
        if (const int status = run.config.loadImage(parser.value(baseOption()));
            status != ExitStatus::Success)
            return status;
    }

    ProgData data;
    std::memcpy(data.Image, run.config.image, ProgData::ImageSize);
    MarkReadArea(data);
    run.printStatus(QStringLiteral("STATUS-READING_FROM_DEVICE_WITH_SERIAL_NUMBER_NN"));
    const int result = run.runSession(data, false);
    if (result != SessionDone)
        return run.reportFailure(result, NothingReadText);

    const int notRead = data.CountMarks(ProgData::MarkToRead);
    if (notRead != 0) {
        run.config.printMessage(QStringLiteral("COMMUNICATION"),
                                QStringLiteral("MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_READ"),
                                {QString::number(notRead)});
        return ExitStatus::NotAllTransferred;
    }
    if (const int status = run.config.saveImage(target, data.Image); status != ExitStatus::Success)
        return status;
    run.printStatus(QStringLiteral("STATUS-DEVICE_NNNN_READ_OK"));
    return ExitStatus::Success;
}

DETVIK_CLI_COMMAND(ReadCommand)
