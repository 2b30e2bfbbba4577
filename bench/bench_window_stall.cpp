// How long the window's event loop goes without turning while a transfer runs
// with the training KOB in real time (its DTR pulse, the radio's answer times and
// the time-outs of detectors that do not answer all take their real time): a read
// of a whole detector, a write of one, and a write of the training site. The
// window paints, answers a screen reader and takes a Stop only while its loop
// turns; the longest stall should stay under 20 ms.
#include "BenchWindow.h"
#include "about/About.h"
#include "dialogs/ComWait.h"
#include "dialogs/DialogCodes.h"
#include "dialogs/SelectDevice.h"
#include "window/Site.h"
#include "window/SiteCommands.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Notes the longest time between two turns of the event loop, as seen by a timer
// that asks to run every millisecond, from start() to stop().
class StallMeter {
public:
    StallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { turn(); });
    }
    void start() {
        clock_.start();
        lastNs_ = 0;
        timer_.start();
    }
    void stop() {
        turn();
        timer_.stop();
    }
    double longestMs() const { return double(longestNs_) / 1e6; }

private:
    void turn() {
        const qint64 now = clock_.nsecsElapsed();
        longestNs_ = std::max(longestNs_, now - lastNs_);
        lastNs_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 longestNs_ = 0;
};

// The program's window in training mode with its companions, the select-device
// dialog answered with a detector of the training site.
struct TrainingWindow {
    BenchFolders folders;
    ScriptedDialogs dialogs;
    std::unique_ptr<TfrmEdit> window;

    TrainingWindow() {
        window = std::make_unique<TfrmEdit>(
            BenchOptions(folders.data(), folders.config(), dialogs, {QStringLiteral("-simulatekob")}));
        auto* selectDevice = new TfrmSelectDevice(window.get());
        window->SetCompanionWindows(selectDevice, new TfrmWait(window.get()), new TfrmAbout(window.get()));
        selectDevice->setModalHook([](TfrmSelectDevice& dialog) {
            dialog.edtSerialNumber->setText(QStringLiteral("1900001234"));
            dialog.btnWriteOrReadClick();
            return dialog.result();
        });
        window->show();
        QCoreApplication::processEvents();
    }
};

void reportStall(benchmark::State& state, const StallMeter& meter, bool succeeded) {
    state.counters["longest_stall_ms"] = meter.longestMs();
    if (!succeeded)
        state.SkipWithError("the transfer did not succeed");
}

void BM_ReadStall(benchmark::State& state) {
    TrainingWindow training;
    StallMeter meter;
    bool succeeded = true;
    for (auto _ : state) {
        meter.start();
        training.window->mnuCommReadFromDeviceClick();
        meter.stop();
        succeeded = succeeded && training.window->StatusText().contains(QStringLiteral("read"));
    }
    reportStall(state, meter, succeeded);
}
BENCHMARK(BM_ReadStall)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_WriteStall(benchmark::State& state) {
    TrainingWindow training;
    training.window->mnuCommReadFromDeviceClick();
    StallMeter meter;
    bool succeeded = true;
    for (auto _ : state) {
        meter.start();
        training.window->mnuCommWriteToDeviceClick();
        meter.stop();
        succeeded = succeeded && training.window->StatusText().contains(QStringLiteral("written"));
    }
    reportStall(state, meter, succeeded);
}
BENCHMARK(BM_WriteStall)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_TrainingSiteWriteStall(benchmark::State& state) {
    TrainingWindow training;
    const QString list = training.folders.root.filePath(QStringLiteral("training-site.txt"));
    for (const char* name : {"training-site.txt", "corridor.pir"})
        QFile::copy(QStringLiteral(DETVIK_DATA_DIR "/examples/") + name,
                    training.folders.root.filePath(QString::fromLatin1(name)));
    StallMeter meter;
    bool succeeded = true;
    TfrmSite& site = training.window->Site().SiteWindow();
    site.setModalHook([&](TfrmSite& shown) {
        shown.show();
        training.dialogs.answerFile(list);
        shown.btnOpenList->click();
        for (auto _ : state) {
            training.dialogs.answerMessage(Dialog::ResultNo); // each detector keeps its unit id code
            meter.start();
            shown.btnWriteAll->click();
            meter.stop();
            succeeded = succeeded && shown.tblSite->rowCount() == 12;
        }
        return int(QDialog::Rejected);
    });
    training.window->MenuAction(QStringLiteral("mnuCommSite"))->trigger();
    reportStall(state, meter, succeeded);
}
BENCHMARK(BM_TrainingSiteWriteStall)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Detvik"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
