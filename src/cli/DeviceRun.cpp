#include "DeviceRun.h"

#include "Command.h"
#include "CommonOptions.h"
#include "ExitStatus.h"
#include "RegisterRecording.h"
#include "comm/KobDrivers.h"
#include "comm/SimulatedKob.h"
#include "files/FileAccess.h"
#include "params/ParamMap.h"
#include "params/SerialNumber.h"
#include "startup/DetvikSettings.h"
#include "startup/Folders.h"
#include "startup/VersionResource.h"
#include "transfer/SessionMessages.h"

#include <QLoggingCategory>
#include <cstdio>
#include <unistd.h>

void DeviceRun::configure(QCommandLineParser& parser, Use use) {
    if (use == Use::Transfer)
        parser.addOption(CommonOptions::serial());
    if (use != Use::Identify) {
        parser.addOption(CommonOptions::band());
        parser.addOption(CommonOptions::noHistory());
        parser.addOption(CommonOptions::historyDir());
        parser.addOption(RegisterRecording::option());
    }
    parser.addOption(CommonOptions::port());
    parser.addOption(CommonOptions::simulate());
    parser.addOption(CommonOptions::trace());
    parser.addOption(CommonOptions::traceFile());
    parser.addOption(CommonOptions::lang());
}

QString DeviceRun::simulationHelp() {
    return QStringLiteral("With --simulate: ") + SimulatedKob::defaultSetHelp();
}

namespace {

QLoggingCategory::CategoryFilter previousFilter = nullptr;

// --trace wins over logging rules from the environment, so it is a filter.
void traceFilter(QLoggingCategory* category) {
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), "detvik.comm") == 0)
        category->setEnabled(QtDebugMsg, true);
}

void enableTraces() {
    if (!previousFilter)
        previousFilter = QLoggingCategory::installFilter(traceFilter);
}

QString kobPortSetting() {
    return DetvikSettings(GetDataFolder()).kobPort();
}

} // namespace

QString DeviceRun::setUp(const QCommandLineParser& parser, Use use) {
    const bool simulate = parser.isSet(CommonOptions::simulate());
    const QString port = parser.value(CommonOptions::port());
    if (simulate && parser.isSet(CommonOptions::port()))
        return QStringLiteral("--port and --simulate exclude each other");
    if (parser.isSet(CommonOptions::port()) && port.isEmpty())
        return QStringLiteral("--port needs a device");
    if (use == Use::Transfer) {
        if (!parser.isSet(CommonOptions::serial()))
            return QStringLiteral("--serial is required");
        serialEntry = parser.value(CommonOptions::serial());
        if (!SerialEntryAccepted(serialEntry))
            return QStringLiteral("invalid serial number '%1'").arg(serialEntry);
    }
    if (use != Use::Identify) {
        const QString bandText = parser.value(CommonOptions::band());
        bool ok = false;
        const int code = bandText.toInt(&ok);
        const QList<int> codes = FrequencyBandCodes();
        if (!ok || !codes.contains(code)) {
            QStringList shown;
            for (const int known : codes)
                shown << QString::number(known);
            return QStringLiteral("--band must be one of the band codes ") + shown.join(QStringLiteral(", "));
        }
        band = quint8(code);
        const bool noHistory = parser.isSet(CommonOptions::noHistory());
        if (noHistory && parser.isSet(CommonOptions::historyDir()))
            return QStringLiteral("--no-history and --history-dir exclude each other");
        if (const QString problem = CommonOptions::historyDirProblem(parser); !problem.isEmpty())
            return problem;
        if (!noHistory)
            history_.emplace(CommonOptions::historyFolder(parser, simulate));
        writeMarks_.emplace(CommonOptions::historyFolder(parser, simulate));
    }
    if (parser.isSet(CommonOptions::traceFile())) {
        traceFile_ = parser.value(CommonOptions::traceFile());
        if (traceFile_.isEmpty() || traceFile_ == QLatin1String("-"))
            return QStringLiteral("--trace-file needs a file (--trace writes the traces to standard error)");
    }
    if (parser.isSet(CommonOptions::trace()))
        enableTraces();
    // What a program killed while it wrote a file left in the program's folders goes first.
    RemoveStaleTemporaryFilesOf(GetDataFolder(), GetConfigFolder());
    // Without --port the KOB is where the window finds it: the KobPort setting, else
    // searched for; the driver factory decides what --simulate makes of a port.
    const QString endpointPort = parser.isSet(CommonOptions::port()) ? port : kobPortSetting();
    link.setDriver(MakeKobDriver({simulate, endpointPort}));
    simulated_ = simulate;
    return QString();
}

namespace {

// The program as the trace's header names it.
QString traceProgram() {
    return VersionResource::Embedded().nameAndVersion() + QStringLiteral(" (detvik-cli)");
}

} // namespace

int DeviceRun::startTrace() {
    if (traceFile_.isEmpty())
        return ExitStatus::Success;
    FileProblem problem;
    if (!CanWriteFile(traceFile_, &problem)) {
        config.printMessage(CommunicationMessage("MESSAGE-TRACE_NOT_SAVED_NN", traceFile_));
        config.printMessage(problem.reason(KobTraceLog::ReadOnlyKey));
        return ExitStatus::FileError;
    }
    recording_.emplace(trace_, link.clock());
    return ExitStatus::Success;
}

int DeviceRun::finish(int status) {
    if (!recording_)
        return status;
    recording_.reset();
    FileProblem problem;
    if (trace_.save(traceFile_, traceProgram(), &problem)) {
        config.printMessage(CommunicationMessage("STATUS-TRACE_SAVED_NN", traceFile_));
        return status;
    }
    config.printMessage(CommunicationMessage("MESSAGE-TRACE_NOT_SAVED_NN", traceFile_));
    config.printMessage(problem.reason(KobTraceLog::ReadOnlyKey));
    return status == ExitStatus::Success ? ExitStatus::FileError : status;
}

std::optional<DeviceChoice> DeviceRun::chooseDevice(bool) {
    return DeviceChoice{serialEntry, band};
}

// Nobody can answer the window's question here: without --unit-id the detector
// keeps its code, and the message says so and how to write the file's.
UnitIdAnswer DeviceRun::confirmUnitIdChange(const LanguageMessage& question) {
    if (unitIdAnswer != UnitIdAnswer::Yes) {
        // A detector without a code has none to keep.
        const bool none = question.arguments.value(0).isEmpty();
        config.printMessage({QStringLiteral("COMMUNICATION"),
                             none ? QStringLiteral("MESSAGE-NO_UNIT_ID_CODE_KEPT_NOT_YYYY")
                                  : QStringLiteral("MESSAGE-UNIT_ID_CODE_XXXX_KEPT_NOT_YYYY"),
                             none ? question.arguments.mid(1) : question.arguments,
                             {}});
    }
    return unitIdAnswer;
}

TransferContext DeviceRun::context() {
    // Any fresh read of the detector kept in the history stands for the read before
    // a write: the file written may well come from it.
    TransferContext context(link, request, *this, history(), ReadReuse::NewestRead);
    context.writeMarks = writeMarks();
    return context;
}

void DeviceRun::sessionStarting(SessionKind, const LanguageMessage& status, const ProgData&) {
    // A status is told once: the write's was told before its unit id check.
    const QString text = status.text(config.language);
    if (text != lastStatus_)
        config.printMessage(status);
    lastStatus_ = text;
}

// A progress line under each session's status, over the whole transfer: the
// transactions done of those planned, redrawn as each completes.
void DeviceRun::progressed(const TransferProgress& progress) {
    if (::isatty(STDERR_FILENO) != 1)
        return;
    const int width = 30;
    const int filled = progress.planned > 0 ? progress.done * width / progress.planned : width;
    std::fprintf(stderr, "\r[%s%s] %d/%d", QByteArray(filled, '#').constData(),
                 QByteArray(width - filled, '.').constData(), progress.done, progress.planned);
    std::fflush(stderr);
    progressShown_ = true;
}

void DeviceRun::sessionEnded(SessionKind) {
    if (progressShown_)
        std::fputs("\n", stderr);
    progressShown_ = false;
}

int DeviceRun::exitStatus(TransferOutcome outcome) {
    switch (outcome) {
    case TransferOutcome::Done:
    case TransferOutcome::Cancelled:
        return ExitStatus::Success;
    case TransferOutcome::KobNotFound:
        return ExitStatus::KobNotFound;
    case TransferOutcome::KobFirmwareRefused:
        return ExitStatus::KobFirmwareRefused;
    // An answer that is not the detector's is no answer from it.
    case TransferOutcome::TimedOut:
    case TransferOutcome::AnsweredByAnother:
        return ExitStatus::TimeOut;
    case TransferOutcome::NothingToTransfer:
    case TransferOutcome::NotAllTransferred:
    case TransferOutcome::BackupFailed:
        return ExitStatus::NotAllTransferred;
    case TransferOutcome::InvalidData:
        return ExitStatus::InvalidData;
    case TransferOutcome::VerifyFailed:
        return ExitStatus::VerifyFailed;
    case TransferOutcome::WrittenNotVerified:
        return ExitStatus::WrittenNotVerified;
    case TransferOutcome::HistoryNotSaved:
        return ExitStatus::FileError;
    }
    return ExitStatus::InvalidData;
}

int DeviceRun::report(const TransferResult& result) const {
    if (result.status && !result.status->text(config.language).isEmpty())
        config.printMessage(*result.status);
    if (result.error)
        config.printMessage(*result.error);
    for (const LanguageMessage& detail : result.details)
        config.printMessage(detail);
    return exitStatus(result.outcome);
}
