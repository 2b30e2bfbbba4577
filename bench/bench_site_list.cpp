// A site list of 100,000 detectors as a spreadsheet exports it: read, every line
// taken apart, and every row checked against every other for a detector named
// twice, as detvik-cli site and the site window do before anything runs. The rows
// share a handful of configuration files. Serial numbers are numbers, whose low 16
// bits address a detector, so past 65,536 lines every further one names a detector
// again and is found. A check that compares each row with each other would take
// minutes here; the whole list should take well under a second.
#include "site/SiteList.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Detectors = 100000;

constexpr int Configurations = 4;

// The list's text; its configuration files are made in `folder`.
QByteArray largeList(const QString& folder) {
    for (int c = 0; c < Configurations; ++c) {
        QFile file(folder + QStringLiteral("/floor%1.pir").arg(c));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QByteArray(ProgData::ImageSize, '\0')) != ProgData::ImageSize)
            return {};
    }
    QByteArray text("Serial;Location;Configuration\n");
    text.reserve(Detectors * 50);
    for (int i = 0; i < Detectors; ++i)
        text += QByteArray::number(i + 1) + ";\"Floor " + QByteArray::number(i / 100) + ", room " +
                QByteArray::number(i % 100) + "\";floor" + QByteArray::number(i % Configurations) + ".pir\n";
    return text;
}

void BM_CheckLargeSiteList(benchmark::State& state) {
    QTemporaryDir folder;
    const QByteArray text = largeList(folder.path());
    qint64 rows = 0;
    qint64 problems = 0;
    for (auto _ : state) {
        QList<SiteListProblem> found;
        const SiteList list = SiteList::parse(text, folder.path(), found);
        rows = list.rows.size();
        problems = found.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.counters["problems"] = double(problems);
    if (problems != Detectors - 65536)
        state.SkipWithError("not every line that names a detector again was found");
}

} // namespace

BENCHMARK(BM_CheckLargeSiteList)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
