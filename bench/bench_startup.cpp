// Start-up of the main window to the end of its first show (language applied, band
// lists filled, default configuration loaded) against a bare QMainWindow of the
// same size shown the same way, in the same run. The ratio of the two is printed
// at the end; the window should cost at most about one and a half bare windows.
#include "app/Edit.h"
#include "app/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace {

// The shipped language files and default configuration in temporary folders.
struct BenchFolders {
    QTemporaryDir root;
    QString data() const { return root.path() + QStringLiteral("/data/"); }
    QString config() const { return root.path() + QStringLiteral("/config/"); }
    BenchFolders() {
        QDir(root.path()).mkpath(QStringLiteral("data"));
        QDir(root.path()).mkpath(QStringLiteral("config"));
        const QDir lang(QStringLiteral(DETVIK_DATA_DIR "/lang"));
        for (const QString& file : lang.entryList({QStringLiteral("*.lang")}, QDir::Files))
            QFile::copy(lang.filePath(file), data() + file);
        QFile::copy(QStringLiteral(DETVIK_DATA_DIR "/config/Default_PIR.pir"),
                    config() + QStringLiteral("Default_PIR.pir"));
        QFile ini(data() + QStringLiteral("Detvik.ini"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Detvik]\nLanguage=English-1033.lang\n");
    }
};

void BM_DetvikWindowFirstShow(benchmark::State& state) {
    BenchFolders folders;
    for (auto _ : state) {
        ScriptedDialogs dialogs;
        StartOptions options;
        options.dataFolder = folders.data();
        options.configFolder = folders.config();
        options.dialogs = &dialogs;
        options.readInstallCode = [] { return QString(); };
        TfrmEdit window(options);
        window.show();
        QCoreApplication::processEvents();
        if (!window.HasBeenShown() || !dialogs.messages.isEmpty())
            state.SkipWithError("the first show did not end quietly");
        benchmark::DoNotOptimize(window.windowTitle());
    }
}

void BM_BareMainWindowShow(benchmark::State& state) {
    for (auto _ : state) {
        QMainWindow window;
        window.setFixedSize(1144, 562);
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.windowTitle());
    }
}

BENCHMARK(BM_DetvikWindowFirstShow)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareMainWindowShow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints as usual and remembers the time per iteration of each benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Detvik"));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto detvik = reporter.seconds.find("BM_DetvikWindowFirstShow/min_time:2.000");
    const auto bare = reporter.seconds.find("BM_BareMainWindowShow/min_time:2.000");
    if (detvik != reporter.seconds.end() && bare != reporter.seconds.end() && bare->second > 0)
        std::printf("start-up ratio (Detvik window / bare window): %.2f\n", detvik->second / bare->second);
    benchmark::Shutdown();
    return 0;
}
