#include "WriteCommand.h"

#include "DeviceRun.h"
#include "ExitStatus.h"
#include "comm/Session.h"
#include "transfer/Workflow.h"
#include "params/ParamMap.h"

#include <cstring>

namespace {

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

} // namespace

void WriteCommand::configure(QCommandLineParser& parser) {
    parser.setApplicationDescription(description() + QStringLiteral("\n\n") + DeviceRun::simulationHelp());
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The configuration file (.pir)."));
    DeviceRun::configure(parser, true);
    parser.addOption(unitIdOption());
    parser.addOption(batteryOption());
    parser.addOption(externalTransmitterOption());
}

int WriteCommand::execute(const QCommandLineParser& parser) {
    DeviceRun run;
    if (const QString problem = run.setUp(parser, true); !problem.isEmpty())
        return usageError(problem);
    if (const int status = run.config.loadLanguage(parser); status != ExitStatus::Success)
        return status;
    if (const int status = run.config.loadImage(parser.positionalArguments().at(0));
        status != ExitStatus::Success)
        return status;
    const quint8 productType = run.config.image[ParamMap::ProductType];
    if (!ParamMap::IsKnownProductType(productType)) {
        run.config.printMessage(QStringLiteral("COMMON"), QStringLiteral("MESSAGE-INVALID_PRODUCT_TYPE_NN"),
                                {QString::number(productType)});
        return ExitStatus::InvalidData;
    }

    // The detector's unit id code, read into a scratch image before anything is written.
    ProgData scratch;
    MarkUnitIdCheckArea(scratch);
    run.printStatus(QStringLiteral("STATUS-WRITING_TO_DEVICE_WITH_SERIAL_NUMBER_NN"));
    const int checked = run.runSession(scratch, false);
    if (checked != SessionDone)
        return run.reportFailure(checked, NothingCheckedText);
    if (const int notRead = scratch.CountMarks(ProgData::MarkToRead); notRead != 0) {
        run.config.printMessage(QStringLiteral("COMMUNICATION"),
                                QStringLiteral("MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_READ"),
                                {QString::number(notRead)});
        return ExitStatus::NotAllTransferred;
    }

    ProgData data;
    std::memcpy(data.Image, run.config.image, ProgData::ImageSize);
    MarkWriteArea(data, parser.isSet(batteryOption()), parser.isSet(externalTransmitterOption()));
    const QString newCode = WordToHex(data.Image + ParamMap::UnitIdCode);
    const QString oldCode = WordToHex(scratch.Image + ParamMap::UnitIdCode);
    if (!newCode.isEmpty() && newCode != oldCode) {
        if (parser.isSet(unitIdOption())) {
            data.SetMarks(ParamMap::UnitIdCode, ParamMap::UnitIdCode + 1, ProgData::MarkToWrite);
        } else {
            run.config.printMessage(QStringLiteral("COMMUNICATION"),
                                    QStringLiteral("MESSAGE-DO_YOU_WANT_TO_CHANGE_ID_CODE_FROM_XXXX_TO_YYYY"),
                                    {oldCode, newCode});
        }
    }

    run.printStatus(QStringLiteral("STATUS-WRITING_TO_DEVICE_WITH_SERIAL_NUMBER_NN"));
    const int written = run.runSession(data, true);
    if (written != SessionDone)
        return run.reportFailure(written, NothingWrittenText);
    if (const int notWritten = data.CountMarks(ProgData::MarkToWrite); notWritten != 0) {
        run.config.printMessage(QStringLiteral("COMMUNICATION"),
                                QStringLiteral("MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_WRITTEN"),
                                {QString::number(notWritten)});
        return ExitStatus::NotAllTransferred;
    }
    run.printStatus(QStringLiteral("STATUS-DEVICE_NNNN_WRITE_OK"));
    return ExitStatus::Success;
}

DETVIK_CLI_COMMAND(WriteCommand)
