// Start-up of Detvik to the end of its first show (language applied, band lists
// filled, default configuration loaded, window painted) against a bare
// QMainWindow of the same size shown the same way, in the same run. Two pairs:
//
//  - from process start: the benchmark starts itself again as a fresh process
//    that builds the application object and the windows as the program does and
//    reports the time from its main() to the end of the first show;
//  - window only: the window built and shown again and again inside this warm
//    process, where everything the program sets up once is already done; with a
//    third window for comparison, a plain copy of Detvik's widgets (the same
//    kinds, numbers, texts and items on each page, at fixed places, without the
//    program's logic), which shows what the widgets alone cost.
//
// The ratios are printed at the end; start-up should cost at most about one and
// a half bare windows.
#include "BenchWindow.h"
#include "ScriptedDialogs.h"
#include "about/About.h"
#include "dialogs/ComWait.h"
#include "dialogs/SelectDevice.h"
#include "window/Edit.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr QSize kWindowSize(1144, 562);
const char kFirstShowSwitch[] = "--first-show=";

// The first show ends when the window is on the screen and painted: events are
// processed until the window system has exposed it, which paints it.
bool FinishFirstShow(QWidget& window) {
    QCoreApplication::processEvents();
    const QDeadlineTimer deadline(10000);
    while (!window.windowHandle()->isExposed()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    QCoreApplication::processEvents();
    return true;
}

// --- from process start -----------------------------------------------------

// The fresh process: "--first-show=detvik <data folder> <config folder>" builds
// the four windows as the program does; "--first-show=bare" a bare main window.
// Prints the nanoseconds from main() to the end of the first show and leaves
// without tearing anything down, which is not part of start-up.
[[noreturn]] void RunFirstShowProcess(const QElapsedTimer& sinceMain, int argc, char** argv) {
    const QByteArray mode = QByteArray(argv[1]).mid(int(std::strlen(kFirstShowSwitch)));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Detvik"));
    bool quiet = true;
    std::unique_ptr<QMainWindow> window;
    ScriptedDialogs dialogs;
    if (mode == "detvik" && argc >= 4) {
        auto edit = std::make_unique<TfrmEdit>(
            BenchOptions(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), dialogs));
        // Owned by the main window, as the program's are by main().
        auto* selectDevice = new TfrmSelectDevice(edit.get());
        auto* wait = new TfrmWait(edit.get());
        auto* about = new TfrmAbout(edit.get());
        edit->SetCompanionWindows(selectDevice, wait, about);
        edit->show();
        quiet = FinishFirstShow(*edit) && edit->HasBeenShown() && dialogs.messages.isEmpty();
        window = std::move(edit);
    } else if (mode == "bare") {
        window = std::make_unique<QMainWindow>();
        window->setFixedSize(kWindowSize);
        window->show();
        quiet = FinishFirstShow(*window);
    } else {
        std::fprintf(stderr, "unknown first show: %s\n", argv[1]);
        std::_Exit(2);
    }
    const qint64 elapsed = sinceMain.nsecsElapsed();
    if (!quiet) {
        std::fprintf(stderr, "the first show did not end quietly\n");
        std::_Exit(1);
    }
    std::printf("%lld\n", static_cast<long long>(elapsed));
    std::fflush(stdout);
    std::_Exit(0);
}

// Starts this program as a fresh first-show process per iteration and takes the
// time it reports.
void TimeFirstShowProcesses(benchmark::State& state, const QStringList& arguments) {
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0) {
            state.SkipWithError("the first-show process failed");
            return;
        }
        bool ok = false;
        const double nanoseconds = child.readAllStandardOutput().trimmed().toDouble(&ok);
        if (!ok) {
            state.SkipWithError("the first-show process reported no time");
            return;
        }
        state.SetIterationTime(nanoseconds / 1e9);
    }
}

void BM_StartUpDetvik(benchmark::State& state) {
    BenchFolders folders;
    TimeFirstShowProcesses(state, {QString::fromLatin1(kFirstShowSwitch) + QStringLiteral("detvik"),
                                   folders.data(), folders.config()});
}

void BM_StartUpBareWindow(benchmark::State& state) {
    TimeFirstShowProcesses(state, {QString::fromLatin1(kFirstShowSwitch) + QStringLiteral("bare")});
}

// --- window only, in a warm process ------------------------------------------

// Closing and destroying the window, and the events that follow, are left out of
// the time.
template <typename Window> void CloseUntimed(benchmark::State& state, std::unique_ptr<Window> window) {
    state.PauseTiming();
    window.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

void BM_WindowDetvik(benchmark::State& state) {
    BenchFolders folders;
    for (auto _ : state) {
        ScriptedDialogs dialogs;
        auto window = std::make_unique<TfrmEdit>(BenchOptions(folders.data(), folders.config(), dialogs));
        window->show();
        if (!FinishFirstShow(*window) || !window->HasBeenShown() || !dialogs.messages.isEmpty()) {
            state.SkipWithError("the first show did not end quietly");
            return;
        }
        CloseUntimed(state, std::move(window));
    }
}

void BM_WindowBare(benchmark::State& state) {
    for (auto _ : state) {
        auto window = std::make_unique<QMainWindow>();
        window->setFixedSize(kWindowSize);
        window->show();
        if (!FinishFirstShow(*window)) {
            state.SkipWithError("the window was never shown");
            return;
        }
        CloseUntimed(state, std::move(window));
    }
}

// --- a plain copy of the window's widgets ------------------------------------

// A label, edit or drop-down list of the window, as the plain copy rebuilds it.
struct PlainControl {
    enum Kind { Label, Edit, Combo } kind;
    QString text;      // a label's or an edit's
    QStringList items; // a drop-down list's
    int current = -1;
    bool hidden = false;
};

// What one page of the window holds, widget by widget.
struct PageCensus {
    QString title;
    int groups = 0;
    int separators = 0;
    std::vector<PlainControl> controls;
};

std::vector<PageCensus> TakeCensus(const TfrmEdit& window) {
    std::vector<PageCensus> pages;
    const auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("pgcEdit"));
    for (int i = 0; i < tabs->count(); ++i) {
        const QWidget* page = tabs->widget(i);
        PageCensus census;
        census.title = tabs->tabText(i);
        census.groups = int(page->findChildren<QGroupBox*>().size());
        for (const QLabel* label : page->findChildren<QLabel*>())
            census.controls.push_back({PlainControl::Label, label->text(), {}, -1, label->isHidden()});
        for (const QLineEdit* edit : page->findChildren<QLineEdit*>())
            census.controls.push_back({PlainControl::Edit, edit->text(), {}, -1, edit->isHidden()});
        for (const QComboBox* combo : page->findChildren<QComboBox*>()) {
            QStringList items;
            for (int k = 0; k < combo->count(); ++k)
                items.append(combo->itemText(k));
            census.controls.push_back(
                {PlainControl::Combo, {}, items, combo->currentIndex(), combo->isHidden()});
        }
        for (const QFrame* frame : page->findChildren<QFrame*>())
            census.separators += frame->metaObject() == &QFrame::staticMetaObject ? 1 : 0;
        pages.push_back(census);
    }
    return pages;
}

QWidget* PlainWidget(const PlainControl& control) {
    switch (control.kind) {
    case PlainControl::Label:
        return new QLabel(control.text);
    case PlainControl::Edit:
        return new QLineEdit(control.text);
    case PlainControl::Combo: {
        auto* combo = new QComboBox;
        combo->addItems(control.items);
        combo->setCurrentIndex(control.current);
        return combo;
    }
    }
    return nullptr;
}

// One page: its groups side by side, each with rows of a label and a value
// control, the labels, edits and drop-down lists dealt out over the groups.
QWidget* PlainPage(const PageCensus& census) {
    auto* page = new QWidget;
    page->setMinimumSize(1136, 486);
    const int groups = qMax(1, census.groups);
    const int width = 1136 / groups;
    std::vector<QGroupBox*> boxes;
    for (int g = 0; g < groups; ++g) {
        auto* box = new QGroupBox(QStringLiteral("Group %1").arg(g + 1), page);
        box->setGeometry(g * width, 0, width - 4, 486);
        boxes.push_back(box);
    }
    std::vector<int> rows(boxes.size(), 0);
    for (std::size_t i = 0; i < census.controls.size(); ++i) {
        const PlainControl& control = census.controls[i];
        QWidget* widget = PlainWidget(control);
        const std::size_t g = i % boxes.size();
        widget->setParent(boxes[g]);
        const int left = control.kind == PlainControl::Label ? 10 : width / 2;
        widget->setGeometry(left, 30 + 30 * (rows[g]++ / 2), width / 2 - 20, 22);
        widget->setHidden(control.hidden);
    }
    for (int i = 0; i < census.separators; ++i) {
        auto* line = new QFrame(boxes[i % groups]);
        line->setFrameShape(QFrame::HLine);
        line->setGeometry(10, 470 - 4 * i, width - 30, 2);
    }
    return page;
}

std::unique_ptr<QMainWindow> PlainWindow(const std::vector<PageCensus>& pages) {
    auto window = std::make_unique<QMainWindow>();
    for (const char* menu : {"File", "Communication", "Help"})
        window->menuBar()->addMenu(QString::fromLatin1(menu))->addAction(QStringLiteral("Item"));
    auto* tabs = new QTabWidget;
    for (const PageCensus& census : pages)
        tabs->addTab(PlainPage(census), census.title);
    window->setCentralWidget(tabs);
    window->statusBar()->addWidget(new QLabel(QStringLiteral("Configuration loaded.")), 1);
    window->setFixedSize(kWindowSize);
    return window;
}

void BM_WindowPlainWidgets(benchmark::State& state) {
    BenchFolders folders;
    std::vector<PageCensus> pages;
    {
        ScriptedDialogs dialogs;
        TfrmEdit window(BenchOptions(folders.data(), folders.config(), dialogs));
        window.show();
        FinishFirstShow(window);
        pages = TakeCensus(window);
    }
    for (auto _ : state) {
        auto window = PlainWindow(pages);
        window->show();
        if (!FinishFirstShow(*window)) {
            state.SkipWithError("the window was never shown");
            return;
        }
        CloseUntimed(state, std::move(window));
    }
}

BENCHMARK(BM_StartUpDetvik)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_StartUpBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_WindowDetvik)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WindowBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WindowPlainWidgets)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints as usual and remembers the time per iteration of each benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.iterations > 0)
                seconds[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
    }
    void PrintRatio(const char* what, const std::string& detvik, const std::string& bare) const {
        const auto d = seconds.find(detvik);
        const auto b = seconds.find(bare);
        if (d != seconds.end() && b != seconds.end() && b->second > 0)
            std::printf("%s: %.2f (%.1f ms against %.1f ms)\n", what, d->second / b->second, d->second * 1e3,
                        b->second * 1e3);
    }
};

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strncmp(argv[1], kFirstShowSwitch, std::strlen(kFirstShowSwitch)) == 0)
        RunFirstShowProcess(sinceMain, argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Detvik"));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("start-up ratio from process start (Detvik / bare window)", "BM_StartUpDetvik",
                        "BM_StartUpBareWindow");
    reporter.PrintRatio("window-only ratio in a warm process (Detvik / bare window)", "BM_WindowDetvik",
                        "BM_WindowBare");
    reporter.PrintRatio("plain copy of the widgets in a warm process (plain widgets / bare window)",
                        "BM_WindowPlainWidgets", "BM_WindowBare");
    benchmark::Shutdown();
    return 0;
}
