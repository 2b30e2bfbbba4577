/*
 * Implements the "write" command, which sends a .pir configuration to a detector. configure() adds
 * the FILE argument, the device-run options and four switches. execute() runs a fixed chain whose
 * first failing step ends it with that step's status: set up the run, load the language, load and
 * decode the image, copy it into a ProgData, map the switches onto WriteOptions and the unit id
 * answer, start the trace, run the write workflow, record a register event when one results, and
 * finish with the report. Each switch is a function-local static, so configure() registers the
 * same object that execute() later asks isSet() about.
 */
#include "WriteCommand.h"

#include "DeviceRun.h"
#include "ExitStatus.h"
#include "RegisterRecording.h"
#include "register/RegisterRecorder.h"
#include "transfer/Workflows.h"

#include <cstring>

namespace {

// Without --unit-id, execute() answers No, so a differing unit id code is reported and not
// written.
const QCommandLineOption& unitIdOption() {
    static const QCommandLineOption option(
        QStringLiteral("unit-id"),
        QStringLiteral("Also write the unit id code (bytes 16-17) when FILE has one and it differs from the "
                       "detector's. Without it a differing code is reported and not written."));
    return option;
}

const QCommandLineOption& batteryOption() {
    static const QCommandLineOption option(
        QStringLiteral("battery"), QStringLiteral("Also write the battery thresholds (bytes 29-31)."));
    return option;
}

const QCommandLineOption& externalTransmitterOption() {
    static const QCommandLineOption option(QStringLiteral("external-transmitter"),
                                           QStringLiteral("Also write the external transmitter (byte 62)."));
    return option;
}

const QCommandLineOption& noVerifyOption() {
    static const QCommandLineOption option(
        QStringLiteral("no-verify"),
        QStringLiteral("Do not read the bytes written back to compare them with what was sent."));
    return option;
}

} // namespace

void WriteCommand::configure(QCommandLineParser& parser) {
    parser.setApplicationDescription(description() + QStringLiteral("\n\n") + DeviceRun::simulationHelp());
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The configuration file (.pir)."));
    DeviceRun::configure(parser, DeviceRun::Use::Transfer);
    parser.addOption(unitIdOption());
    parser.addOption(batteryOption());
    parser.addOption(externalTransmitterOption());
    parser.addOption(noVerifyOption());
}

// The trace starts only after the image has loaded and decoded, so a bad file ends the run before
// anything is traced or sent.
int WriteCommand::execute(const QCommandLineParser& parser) {
    DeviceRun run;
    if (const QString problem = run.setUp(parser, DeviceRun::Use::Transfer); !problem.isEmpty())
        return usageError(problem);
    if (const int status = run.config.loadLanguage(parser); status != ExitStatus::Success)
        return status;
    if (const int status = run.config.loadImage(parser.positionalArguments().at(0));
        status != ExitStatus::Success)
        return status;
    // The file is shown and encoded again as the window would before writing, so
    // both refuse the same files and send the same bytes.
    run.config.decode();
    ProgData data;
    // The copy is taken after decode(), so the bytes sent are the ones re-encoded from the decoded
    // values, not the raw file bytes.
    std::memcpy(data.Image, run.config.image, ProgData::ImageSize);
    WriteOptions options;
    options.batteryThresholds = parser.isSet(batteryOption());
    options.externalTransmitter = parser.isSet(externalTransmitterOption());
    // Verifying is the default; only --no-verify turns off the read-back comparison.
    options.verify = !parser.isSet(noVerifyOption());
    run.unitIdAnswer = parser.isSet(unitIdOption()) ? UnitIdAnswer::Yes : UnitIdAnswer::No;
    if (const int status = run.startTrace(); status != ExitStatus::Success)
        return status;
    const TransferResult result =
        RunWriteWorkflow(data, run.config.form, run.config.lists, options, run.context());
    // The event is recorded only when TransferRegisterEvent yields one, with the image that was
    // sent and the serial entry from the run.
    if (const auto event =
            TransferRegisterEvent(RegisterEventKind::Write, result, run.serialEntry, data.Image))
        RegisterRecording::record(parser, run.simulated(), {*event}, run.config);
    // The process exit status is what finish() makes of the transfer report.
    return run.finish(run.report(result));
}

DETVIK_CLI_COMMAND(WriteCommand)
