// A full read and a default write against the simulated KOB in real time, a
// write as the programs run it by default: the detector's configuration read and
// kept in the history, the write, and the read-back that verifies it; and the
// write that follows a read of the same detector, for which that read stands for
// the detector's configuration (the unit id check, the write, the read-back). The
// protocol's own floor is the 400 ms DTR pulse of every transaction plus the line
// time of every byte sent and received (57600 baud, 11 bits a byte); the link and
// the workflow should add next to nothing to it, and sleep rather than spin while
// they wait.
//
// A real KOB sits behind a USB-serial adapter that holds every reply until its
// latency timer runs out (16 ms unless set lower; the package's udev rule and the
// serial driver set 1 ms). The rows with an adapter latency run the full read and the
// default write through such an adapter: their floor adds one timer per reply, and
// elapsed over it is again what the program itself adds.
//
// A whole site written is the training site of twelve detectors as its example list
// has it, on a virtual clock: a real-time run would take minutes an iteration. Its
// elapsed time is the virtual time the run took, against the sum of its detectors'
// floors; what the program adds there are waits of its own between transactions.
// The processor time is real, measured against that virtual elapsed time, which is
// what the run would take against a real KOB.
#include "VirtualKobClock.h"
#include "comm/KobLink.h"
#include "comm/Session.h"
#include "comm/SimulatedKob.h"
#include "comm/SimulatedKobDriver.h"
#include "lang/Listini.h"
#include "params/ParamCodec.h"
#include "params/ParamControls.h"
#include "params/ParamForm.h"
#include "params/ParamLists.h"
#include "site/SiteList.h"
#include "site/SiteRun.h"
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

// What the protocol cannot do faster: the reset pulse of every transaction and
// the line time of every byte that went either way since the counts were taken.
// With an adapter's latency timer, every reply waits for it once on top.
struct ProtocolFloor {
    const SimulatedKob& kob;
    const SimulatedKobDriver& driver;
    int pulses = driver.dtrPulses;
    qint64 bytes = driver.bytesSent + driver.bytesReceived;
    qsizetype commands = kob.payloads.size();

    // Each starts with the reset pulse.
    int transactions() const { return driver.dtrPulses - pulses; }
    qint64 lineBytes() const { return driver.bytesSent + driver.bytesReceived - bytes; }
    qsizetype replies() const { return kob.payloads.size() - commands; }
    double adapterSeconds() const { return double(replies()) * driver.latencyMs / 1000.0; }
    double seconds() const {
        return transactions() * (KobLink::DtrHighMs + KobLink::DtrLowMs) / 1000.0 +
               double(SimulatedKobDriver::lineTimeUs(lineBytes())) / 1e6 + adapterSeconds();
    }
};

// Wall and processor time of each transfer against the protocol's floor, summed over the
// iterations and reported per transfer.
class TransferTimes {
public:
    TransferTimes(const SimulatedKob& kob, const SimulatedKobDriver& driver) : kob_(kob), driver_(driver) {}

    // Times one transfer; false when it did not complete.
    template <typename Run> bool time(benchmark::State& state, Run run) {
        const ProtocolFloor counts{kob_, driver_};
        const double cpuStart = processCpuSeconds();
        const double start = steadySeconds();
        const bool done = run();
        elapsed_ += steadySeconds() - start;
        cpu_ += processCpuSeconds() - cpuStart;
        floor_ += counts.seconds();
        adapter_ += counts.adapterSeconds();
        state.counters["transactions"] = counts.transactions();
        state.counters["line_bytes"] = double(counts.lineBytes());
        state.counters["replies"] = double(counts.replies());
        return done;
    }

    void report(benchmark::State& state) const {
        const double n = double(state.iterations());
        state.counters["elapsed_ms"] = elapsed_ / n * 1000;
        state.counters["floor_ms"] = floor_ / n * 1000;
        state.counters["adapter_ms"] = adapter_ / n * 1000;
        state.counters["elapsed_over_floor_pct"] = (elapsed_ / floor_ - 1) * 100;
        state.counters["cpu_ms"] = cpu_ / n * 1000;
        state.counters["cpu_of_elapsed_pct"] = cpu_ / elapsed_ * 100;
    }

private:
    const SimulatedKob& kob_;
    const SimulatedKobDriver& driver_;
    double elapsed_ = 0;
    double cpu_ = 0;
    double floor_ = 0;
    double adapter_ = 0;
};

enum class Transfer { Read, Write };

void runTransfer(benchmark::State& state, Transfer transfer, int adapterLatencyMs = 0) {
    auto kob = std::make_shared<SimulatedKob>();
    kob->loadDefaultDetectors();
    auto driver = std::make_shared<SimulatedKobDriver>(kob, SystemKobClock::instance());
    driver->latencyMs = adapterLatencyMs;
    KobLink link(driver);
    TransferRequest request;
    const auto typical = SimulatedKob::typicalMemory(0x1234, 25);

    TransferTimes times(*kob, *driver);
    for (auto _ : state) {
        ProgData data;
        std::memcpy(data.Image, typical.data(), ProgData::ImageSize);
        const bool writing = transfer == Transfer::Write;
        if (writing)
            MarkWriteArea(data, false, false);
        else
            MarkReadArea(data);
        FillTransferRequest(request, 0, 0x1234, writing);
        if (!times.time(state, [&] { return RunSession(data, request, link) == SessionDone; })) {
            state.SkipWithError("the session did not complete");
            return;
        }
    }
    times.report(state);
}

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

// What the write workflows run with in both programs: the simulated KOB in real
// time, a history in a folder of its own, and the English lists and form.
struct WorkflowBench {
    std::shared_ptr<SimulatedKob> kob = std::make_shared<SimulatedKob>();
    std::shared_ptr<SimulatedKobDriver> driver =
        std::make_shared<SimulatedKobDriver>(kob, SystemKobClock::instance());
    KobLink link{driver};
    TransferRequest request;
    QuietHost host;
    const QTemporaryDir folder;
    ConfigHistory history{folder.path()};
    ListIni language;
    ParamLists lists;
    ParamForm form;

    WorkflowBench() {
        kob->loadDefaultDetectors();
        language.LoadLanguageFile(QStringLiteral(DETVIK_DATA_DIR "/lang/English-1033.lang"));
        lists.FillAll(language);
        FillParamCombos(form, lists, language);
    }
};

void BM_WriteWithVerifyAndHistory(benchmark::State& state) {
    WorkflowBench b;
    const auto typical = SimulatedKob::typicalMemory(0x1234, 25);
    TransferTimes times(*b.kob, *b.driver);
    for (auto _ : state) {
        // Shown as a file is shown; not part of the write.
        ProgData data;
        std::memcpy(data.Image, typical.data(), ProgData::ImageSize);
        ConvertMemoryToForm(data.Image, b.form, b.lists);
        const bool done = times.time(state, [&] {
            return RunWriteWorkflow(data, b.form, b.lists, WriteOptions(),
                                    {b.link, b.request, b.host, &b.history})
                       .outcome == TransferOutcome::Done;
        });
        if (!done) {
            state.SkipWithError("the write did not complete");
            return;
        }
    }
    times.report(state);
}

// Read, edit, write in the window: the read is the technician's own step and not
// timed; the write that it makes cheaper is.
void BM_ReadEditWrite(benchmark::State& state) {
    WorkflowBench b;
    TransferTimes times(*b.kob, *b.driver);
    for (auto _ : state) {
        ProgData data;
        const TransferResult read =
            RunReadWorkflow(data, b.form, b.lists, {b.link, b.request, b.host, &b.history});
        if (read.outcome != TransferOutcome::Done) {
            state.SkipWithError("the read did not complete");
            return;
        }
        b.form.setText(Ctl::edtPIR_MaxBursts, b.form.text(Ctl::edtPIR_MaxBursts) == "4" ? "5" : "4");
        const bool done = times.time(state, [&] {
            return RunWriteWorkflow(
                       data, b.form, b.lists, WriteOptions(),
                       {b.link, b.request, b.host, &b.history, ReadReuse::OwnRead, read.keptEntry})
                       .outcome == TransferOutcome::Done;
        });
        if (!done) {
            state.SkipWithError("the write did not complete");
            return;
        }
    }
    times.report(state);
}

void BM_FullRead(benchmark::State& state) {
    runTransfer(state, Transfer::Read);
}

void BM_DefaultWrite(benchmark::State& state) {
    runTransfer(state, Transfer::Write);
}

// The argument is the adapter's latency timer in milliseconds.
void BM_FullReadThroughAdapter(benchmark::State& state) {
    runTransfer(state, Transfer::Read, int(state.range(0)));
}

void BM_DefaultWriteThroughAdapter(benchmark::State& state) {
    runTransfer(state, Transfer::Write, int(state.range(0)));
}

// The default latency of an FTDI adapter, and the one the udev rule sets.
void throughAdapter(benchmark::internal::Benchmark* b) {
    b->ArgName("latency_ms")->Arg(16)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
}

// Goes through every detector of the list and stops for none.
class SiteBenchHost : public SiteRunHost {
public:
    bool stopRequested() override { return false; }
    void detectorStarting(const SiteProgress&) override {}
    void detectorProgressed(const SiteProgress&) override {}
    void detectorDone(const SiteProgress&, const SiteRow&) override {}
};

void BM_WriteTrainingSite(benchmark::State& state) {
    ListIni language;
    language.LoadLanguageFile(QStringLiteral(DETVIK_DATA_DIR "/lang/English-1033.lang"));
    ParamLists lists;
    lists.FillAll(language);
    ParamForm form;
    FillParamCombos(form, lists, language);
    const auto typical = SimulatedKob::typicalMemory(0x1234, 25);
    ConvertMemoryToForm(typical.data(), form, lists);

    QList<SiteListProblem> problems;
    FileProblem fileProblem;
    SiteList list =
        SiteList::load(QStringLiteral(DETVIK_DATA_DIR "/examples/training-site.txt"), problems, &fileProblem);
    if (!problems.isEmpty() || list.rows.size() != 12) {
        state.SkipWithError("the training site's list was not read");
        return;
    }
    const QList<int> all = SiteRun::allRows(list.rows);

    VirtualKobClock clock;
    auto kob = std::make_shared<SimulatedKob>();
    kob->loadDefaultDetectors();
    auto driver = std::make_shared<SimulatedKobDriver>(kob, clock);
    KobLink link(driver);
    TransferRequest request;
    const QTemporaryDir folder;
    ConfigHistory history(folder.path());
    SiteBenchHost host;
    SiteRunOptions options;
    options.action = SiteAction::Write;

    double elapsed = 0;
    double cpu = 0;
    double floor = 0;
    int succeeded = 0;
    for (auto _ : state) {
        SiteRun run({link, request, &history, language, lists, {}});
        if (!run.prepareWrite(list.rows, all,
                              {typical.data(), &form, {}, QStringLiteral("Typical configuration")})
                 .isEmpty()) {
            state.SkipWithError("the site's configurations were refused");
            return;
        }
        const ProtocolFloor counts{*kob, *driver};
        const qint64 startUs = clock.nowUs();
        const double cpuStart = processCpuSeconds();
        const SiteRunSummary summary = run.run(list.rows, all, options, host);
        cpu += processCpuSeconds() - cpuStart;
        elapsed += double(clock.nowUs() - startUs) / 1e6;
        floor += counts.seconds();
        if (summary.end != SiteRunEnd::Completed) {
            state.SkipWithError("the run did not reach every detector");
            return;
        }
        succeeded = SiteTotalsOf(list.rows).succeeded;
        state.counters["transactions"] = counts.transactions();
    }
    const double n = double(state.iterations());
    state.counters["detectors"] = double(list.rows.size());
    state.counters["succeeded"] = succeeded;
    state.counters["elapsed_ms"] = elapsed / n * 1000;
    state.counters["floor_ms"] = floor / n * 1000;
    state.counters["elapsed_over_floor_pct"] = (elapsed / floor - 1) * 100;
    state.counters["cpu_ms"] = cpu / n * 1000;
    state.counters["cpu_of_elapsed_pct"] = cpu / elapsed * 100;
}

} // namespace

BENCHMARK(BM_FullRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DefaultWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WriteWithVerifyAndHistory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ReadEditWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FullReadThroughAdapter)->Apply(throughAdapter);
BENCHMARK(BM_DefaultWriteThroughAdapter)->Apply(throughAdapter);

BENCHMARK(BM_WriteTrainingSite)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
