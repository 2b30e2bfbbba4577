/*
 * Reads a detector's configuration into a file through a DeviceRun. execute keeps a fixed order:
 * set up the run, demand -o, load the language, load the optional base image, check that the
 * target can be written, and start the trace. Only then does it copy the image into ProgData, run
 * the read workflow, record a register event and save the file. Each status returned after the
 * trace has started passes through run.finish.
 */
#include "ReadCommand.h"

#include "CommonOptions.h"
#include "DeviceRun.h"
#include "ExitStatus.h"
#include "RegisterRecording.h"
#include "register/RegisterRecorder.h"
#include "transfer/Workflows.h"

#include <cstring>

namespace {

// Without it the read starts from the form's own image, which the help describes as 256 zero
// bytes.
const QCommandLineOption& baseOption() {
    static const QCommandLineOption option(
        QStringLiteral("base"),
        QStringLiteral("Start from this configuration file instead of 256 zero bytes."),
        QStringLiteral("FILE"));
    return option;
}

} // namespace

void ReadCommand::configure(QCommandLineParser& parser) {
    parser.setApplicationDescription(description() + QStringLiteral(" -o - writes standard output.\n\n") +
                                     DeviceRun::simulationHelp());
    DeviceRun::configure(parser, DeviceRun::Use::Transfer);
    parser.addOption(CommonOptions::output());
    parser.addOption(baseOption());
}

int ReadCommand::execute(const QCommandLineParser& parser) {
    DeviceRun run;
    if (const QString problem = run.setUp(parser, DeviceRun::Use::Transfer); !problem.isEmpty())
        return usageError(problem);
    const QString target = parser.value(CommonOptions::output());
    // -o is declared as an option but is required here. An empty value counts as missing.
    if (target.isEmpty())
        return usageError(QStringLiteral("-o OUT is required"));
    if (const int status = run.config.loadLanguage(parser); status != ExitStatus::Success)
        return status;
    // Loaded before the target check, so a base file that cannot be read stops the run without
    // touching the port.
    if (parser.isSet(baseOption())) {
        if (const int status = run.config.loadImage(parser.value(baseOption()));
            status != ExitStatus::Success)
            return status;
    }
    // A target that cannot be written is told before the detector is woken for nothing.
    if (const int status = run.config.checkTarget(target); status != ExitStatus::Success)
        return status;
    if (const int status = run.startTrace(); status != ExitStatus::Success)
        return status;

    ProgData data;
    // Exactly ImageSize bytes are copied from the form, so bytes the read does not cover keep the
    // base file's values.
    std::memcpy(data.Image, run.config.image, ProgData::ImageSize);
    const TransferResult result = RunReadWorkflow(data, run.config.form, run.config.lists, run.context());
    // A register event is recorded only when TransferRegisterEvent returns one for this result.
    // The simulated flag goes along with it.
    if (const auto event =
            TransferRegisterEvent(RegisterEventKind::Read, result, run.serialEntry, data.Image))
        RegisterRecording::record(parser, run.simulated(), {*event}, run.config);
    // A complete read is kept even when the program cannot show it (an unknown
    // product type): the file is what the detector holds.
    if (result.imageReplaced) {
        // A save failure still goes through run.finish, so the trace is closed with that status.
        if (const int status = run.config.saveImage(target, data.Image); status != ExitStatus::Success)
            return run.finish(status);
    }
    // report turns the transfer result into the exit status and tells the user what happened.
    return run.finish(run.report(result));
}

DETVIK_CLI_COMMAND(ReadCommand)
