// A full read and a default write against the simulated KOB in real time, and a
// write as the programs run it by default: the detector's configuration read and
// kept in the history, the write, and the read-back that verifies it. The
// protocol's own floor is the 400 ms DTR pulse of every transaction plus the line
// time of every byte sent and received (57600 baud, 11 bits a byte); the link and
// the workflow should add next to nothing to it, and sleep rather than spin while
// they wait.
#include "comm/KobLink.h"
#include "comm/Session.h"
#include "comm/SimulatedKob.h"
#include "comm/SimulatedKobDriver.h"
#include "lang/Listini.h"
#include "params/ParamCodec.h"
#include "params/ParamForm.h"
#include "params/ParamLists.h"
#include "transfer/ConfigHistory.h"
#include "transfer/TransferAreas.h"
#include "transfer/Workflows.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

// Processor time of the whole process, all threads.
double processCpuSeconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

enum class Transfer { Read, Write };

void runTransfer(benchmark::State& state, Transfer transfer) {
    auto kob = std::make_shared<SimulatedKob>();
    kob->loadDefaultDetectors();
    auto driver = std::make_shared<SimulatedKobDriver>(kob, SystemKobClock::instance());
    KobLink link(driver);
    TransferRequest request;
    const auto typical = SimulatedKob::typicalMemory(0x1234, 25);

    double elapsed = 0;
    double cpu = 0;
    double floor = 0;
    for (auto _ : state) {
        ProgData data;
        std::memcpy(data.Image, typical.data(), ProgData::ImageSize);
        const bool writing = transfer == Transfer::Write;
        if (writing)
            MarkWriteArea(data, false, false);
        else
            MarkReadArea(data);
        FillTransferRequest(request, 0, 0x1234, writing);

        const int opensBefore = kob->opens;
        const qint64 bytesBefore = driver->bytesSent + driver->bytesReceived;
        const double cpuStart = processCpuSeconds();
        const double start = steadySeconds();
        const int result = RunSession(data, request, link);
        elapsed += steadySeconds() - start;
        cpu += processCpuSeconds() - cpuStart;
        if (result != SessionDone) {
            state.SkipWithError("the session did not complete");
            return;
        }
        const int transactions = kob->opens - opensBefore;
        const qint64 lineBytes = driver->bytesSent + driver->bytesReceived - bytesBefore;
        floor += transactions * (KobLink::DtrHighMs + KobLink::DtrLowMs) / 1000.0 +
                 double(SimulatedKobDriver::lineTimeUs(lineBytes)) / 1e6;
        state.counters["transactions"] = transactions;
        state.counters["line_bytes"] = double(lineBytes);
    }
    const double n = double(state.iterations());
    state.counters["elapsed_ms"] = elapsed / n * 1000;
    state.counters["floor_ms"] = floor / n * 1000;
    state.counters["elapsed_over_floor_pct"] = (elapsed / floor - 1) * 100;
    state.counters["cpu_ms"] = cpu / n * 1000;
    state.counters["cpu_of_elapsed_pct"] = cpu / elapsed * 100;
}

// What the protocol cannot do faster: the reset pulse of every transaction and
// the line time of every byte that went either way since the counts were taken.
struct ProtocolFloor {
    const SimulatedKob& kob;
    const SimulatedKobDriver& driver;
    int opens = kob.opens;
    qint64 bytes = driver.bytesSent + driver.bytesReceived;

    int transactions() const { return kob.opens - opens; }
    qint64 lineBytes() const { return driver.bytesSent + driver.bytesReceived - bytes; }
    double seconds() const {
        return transactions() * (KobLink::DtrHighMs + KobLink::DtrLowMs) / 1000.0 +
               double(SimulatedKobDriver::lineTimeUs(lineBytes())) / 1e6;
    }
};

// The user's answers given in advance: detector 4660, the unit id code left alone.
class QuietHost : public TransferHost {
public:
    std::optional<DeviceChoice> chooseDevice(bool) override {
        return DeviceChoice{QStringLiteral("4660"), 0};
    }
    UnitIdAnswer confirmUnitIdChange(const LanguageMessage&) override { return UnitIdAnswer::No; }
    void sessionStarting(SessionKind, const LanguageMessage&, const ProgData&) override {}
    void sessionEnded(SessionKind) override {}
};

void BM_WriteWithVerifyAndHistory(benchmark::State& state) {
    auto kob = std::make_shared<SimulatedKob>();
    kob->loadDefaultDetectors();
    auto driver = std::make_shared<SimulatedKobDriver>(kob, SystemKobClock::instance());
    KobLink link(driver);
    TransferRequest request;
    QuietHost host;
    const QTemporaryDir folder;
    ConfigHistory history(folder.path());
    ListIni language;
    language.LoadLanguageFile(QStringLiteral(DETVIK_DATA_DIR "/lang/English-1033.lang"));
    ParamLists lists;
    lists.FillAll(language);
    ParamForm form;
    FillParamCombos(form, lists, language);
    const auto typical = SimulatedKob::typicalMemory(0x1234, 25);

    double elapsed = 0;
    double cpu = 0;
    double floor = 0;
    for (auto _ : state) {
        // Shown as a file is shown; not part of the write.
        ProgData data;
        std::memcpy(data.Image, typical.data(), ProgData::ImageSize);
        ConvertMemoryToForm(data.Image, form, lists);

        const ProtocolFloor counts{*kob, *driver};
        const double cpuStart = processCpuSeconds();
        const double start = steadySeconds();
        const TransferResult result =
            RunWriteWorkflow(data, form, lists, WriteOptions(), {link, request, host, &history});
        elapsed += steadySeconds() - start;
        cpu += processCpuSeconds() - cpuStart;
        if (result.outcome != TransferOutcome::Done) {
            state.SkipWithError("the write did not complete");
            return;
        }
        floor += counts.seconds();
        state.counters["transactions"] = counts.transactions();
        state.counters["line_bytes"] = double(counts.lineBytes());
    }
    const double n = double(state.iterations());
    state.counters["elapsed_ms"] = elapsed / n * 1000;
    state.counters["floor_ms"] = floor / n * 1000;
    state.counters["elapsed_over_floor_pct"] = (elapsed / floor - 1) * 100;
    state.counters["cpu_ms"] = cpu / n * 1000;
    state.counters["cpu_of_elapsed_pct"] = cpu / elapsed * 100;
}

void BM_FullRead(benchmark::State& state) {
    runTransfer(state, Transfer::Read);
}

void BM_DefaultWrite(benchmark::State& state) {
    runTransfer(state, Transfer::Write);
}

} // namespace

BENCHMARK(BM_FullRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DefaultWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WriteWithVerifyAndHistory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK_MAIN();
