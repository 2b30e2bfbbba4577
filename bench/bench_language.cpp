// What `detvik-cli show` does with a language file just under the size limit, made
// of about 1.5 million empty sections with the English texts last: load it, fill
// the lists and combo boxes, decode Default_PIR.pir and word the decoder's report.
// Every lookup names a section near the end of the file, so a lookup that searches
// the sections in order pays for the whole file each time. The loader keeps an empty
// section only while it hides an earlier one, so a second file gives each filler
// section one entry: there every section goes into the index.
#include "config/Progdata.h"
#include "lang/Listini.h"
#include "params/ConversionReport.h"
#include "params/ParamCodec.h"
#include "params/ParamForm.h"
#include "params/ParamLists.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 SizeLimit = 16 * 1024 * 1024;

enum class Filler { EmptySections, SectionsWithOneEntry };

struct LargeLanguageFile {
    QTemporaryDir folder;
    QString path;
    qint64 sections = 0;
    qint64 size = 0;

    explicit LargeLanguageFile(Filler filler) {
        QFile english(QStringLiteral(DETVIK_DATA_DIR "/lang/English-1033.lang"));
        if (!english.open(QIODevice::ReadOnly))
            return;
        const QByteArray texts = english.readAll();
        QByteArray bytes;
        bytes.reserve(SizeLimit);
        // A section line of an 8-character name takes 11 bytes, its entry 4 more.
        const QByteArray entry = filler == Filler::SectionsWithOneEntry ? QByteArray("k=v\n") : QByteArray();
        while (bytes.size() + 11 + entry.size() + texts.size() + 1 <= SizeLimit) {
            bytes += '[' + QByteArray::number(Q_INT64_C(36) * 36 * 36 * 36 * 36 * 36 * 36 + sections, 36) +
                     "]\n" + entry;
            ++sections;
        }
        bytes += '\n' + texts;
        path = folder.filePath(QStringLiteral("Large-1033.lang"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            size = bytes.size();
    }
};

const LargeLanguageFile& largeFile(Filler filler) {
    static const LargeLanguageFile empty(Filler::EmptySections);
    static const LargeLanguageFile full(Filler::SectionsWithOneEntry);
    return filler == Filler::EmptySections ? empty : full;
}

void BM_ShowWithLargeLanguageFile(benchmark::State& state, Filler filler) {
    const LargeLanguageFile& file = largeFile(filler);
    quint8 image[ProgData::ImageSize];
    if (file.size == 0 ||
        !ProgData::ReadConfigFile(QStringLiteral(DETVIK_DATA_DIR "/config/Default_PIR.pir"), image)) {
        state.SkipWithError("no language file or no default configuration");
        return;
    }
    for (auto _ : state) {
        ListIni language;
        language.LoadLanguageFile(file.path);
        ParamLists lists;
        lists.FillAll(language);
        ParamForm form;
        form.setLanguage(&language);
        FillParamCombos(form, lists, language);
        const int result = ShowImageInForm(image, form, lists);
        const auto report = ConversionReport(result, image, Conversion::Decoding);
        benchmark::DoNotOptimize(report);
        if (result != ConvertSuccess || form.index(Ctl::cbbxPIR_LedAfterAlarm) < 0) {
            state.SkipWithError("the English lists were not found");
            return;
        }
    }
    state.counters["sections"] = double(file.sections);
    state.counters["MiB"] = double(file.size) / (1024 * 1024);
}
BENCHMARK_CAPTURE(BM_ShowWithLargeLanguageFile, empty_sections, Filler::EmptySections)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ShowWithLargeLanguageFile, sections_with_one_entry, Filler::SectionsWithOneEntry)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One text lookup in the loaded file, of a key in its last section.
void BM_LookupInLargeLanguageFile(benchmark::State& state, Filler filler) {
    const LargeLanguageFile& file = largeFile(filler);
    ListIni language;
    language.LoadLanguageFile(file.path);
    const QString section = QStringLiteral("AlarmTypes");
    const QString key = QStringLiteral("5");
    if (language.LookupText(section, key) != QLatin1String("Information")) {
        state.SkipWithError("the English texts were not found");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(language.LookupText(section, key));
}
BENCHMARK_CAPTURE(BM_LookupInLargeLanguageFile, empty_sections, Filler::EmptySections)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LookupInLargeLanguageFile, sections_with_one_entry, Filler::SectionsWithOneEntry)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
