#include "DeviceRun.h"

#include "Command.h"
#include "CommonOptions.h"
#include "ExitStatus.h"
#include "comm/KobDrivers.h"
#include "comm/SerialNumber.h"
#include "comm/Session.h"
#include "comm/SimulatedKob.h"
#include "transfer/Workflow.h"
#include "params/ParamMap.h"

#include <QLoggingCategory>
#include <cstdio>
#include <unistd.h>

void DeviceRun::configure(QCommandLineParser& parser, bool transfer) {
    if (transfer) {
        parser.addOption(CommonOptions::serial());
        parser.addOption(CommonOptions::band());
    }
    parser.addOption(CommonOptions::port());
    parser.addOption(CommonOptions::simulate());
    parser.addOption(CommonOptions::trace());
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

} // namespace

QString DeviceRun::setUp(const QCommandLineParser& parser, bool transfer) {
    const bool simulate = parser.isSet(CommonOptions::simulate());
    const QString port = parser.value(CommonOptions::port());
    if (simulate && parser.isSet(CommonOptions::port()))
        return QStringLiteral("--port and --simulate exclude each other");
    if (parser.isSet(CommonOptions::port()) && port.isEmpty())
        return QStringLiteral("--port needs a device");
    if (transfer) {
        if (!parser.isSet(CommonOptions::serial()))
            return QStringLiteral("--serial is required");
        serialEntry = parser.value(CommonOptions::serial());
        if (!SerialEntryAccepted(serialEntry))
            return QStringLiteral("invalid serial number '%1'").arg(serialEntry);
        const QString bandText = parser.value(CommonOptions::band());
        bool ok = false;
        const int code = bandText.toInt(&ok);
        const QStringList bands = FrequencyBandList();
        if (!ok || ListIni::CodeToListIndex(bands, code) < 0)
            return QStringLiteral("--band must be one of the band codes 0, 1, 3, 7, 8, 12, 14");
        band = quint8(code);
    }
    if (parser.isSet(CommonOptions::trace()))
        enableTraces();
    link.setDriver(simulate ? MakeTrainingKobDriver() : MakeSerialKobDriver(port));
    return QString();
}

namespace {

// A text progress line, redrawn after every wait for the KOB while the count changes.
class Progress {
public:
    Progress(const ProgData& data, quint8 doneMark, int total)
        : data_(data), doneMark_(doneMark), total_(total) {}
    void update() {
        int done = 0;
        for (int i = 0; i < ProgData::ImageSize; ++i)
            done += data_.Marks[i] == doneMark_;
        if (done == shown_)
            return;
        shown_ = done;
        const int width = 30;
        const int filled = total_ ? done * width / total_ : width;
        std::fprintf(stderr, "\r[%s%s] %d/%d", QByteArray(filled, '#').constData(),
                     QByteArray(width - filled, '.').constData(), done, total_);
        std::fflush(stderr);
    }
    void finish() {
        if (shown_ >= 0)
            std::fputs("\n", stderr);
    }

private:
    const ProgData& data_;
    quint8 doneMark_;
    int total_;
    int shown_ = -1;
};

} // namespace

int DeviceRun::runSession(ProgData& data, bool isWrite) {
    FillTransferRequest(request, band, SerialFromEntry(serialEntry), isWrite);
    const quint8 todo = isWrite ? ProgData::MarkToWrite : ProgData::MarkToRead;
    int total = 0;
    for (int i = 0; i < ProgData::ImageSize; ++i)
        total += data.Marks[i] == todo;
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    Progress progress(data, isWrite ? ProgData::MarkWritten : ProgData::MarkRead, total);
    if (terminal)
        link.setEventProcessing([&progress] { progress.update(); });
    const int result = RunSession(data, request, link);
    if (terminal) {
        progress.update();
        progress.finish();
    }
    link.setEventProcessing({});
    return result;
}

void DeviceRun::printStatus(const QString& key) const {
    config.printMessage(QStringLiteral("COMMUNICATION"), key, {serialEntry});
}

int DeviceRun::reportFailure(int sessionResult, const char* nothingText) const {
    switch (sessionResult) {
    case SessionNothingToTransfer:
        Command::err() << nothingText << "\n";
        Command::err().flush();
        return ExitStatus::NotAllTransferred;
    case SessionKobNotFound:
        config.printMessage(QStringLiteral("COMMON"), QStringLiteral("MESSAGE-KOB_NOT_FOUND"));
        return ExitStatus::KobNotFound;
    case SessionKobFirmwareTooOld:
        config.printMessage(QStringLiteral("COMMON"), QStringLiteral("MESSAGE-PLEASE_UPGRADE_KOB_FIRMWARE"));
        return ExitStatus::KobFirmwareRefused;
    case SessionTimeout:
        config.printMessage(QStringLiteral("COMMUNICATION"), QStringLiteral("MESSAGE-READ_WRITE_TIMEOUT"),
                            {serialEntry});
        return ExitStatus::TimeOut;
    default:
        return ExitStatus::Success;
    }
}
